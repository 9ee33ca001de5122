// The Configuration dialog: music and voice levels and the voice language,
// each taking effect the moment its radio is clicked, and, where a Japanese
// font is installed, the player's Japanese name, taken only by OK. Modal, run
// by the document's "Settings..." command, which ignores its result. It
// edits the document's settings; the only values it writes to the profile
// itself are the two name parts.
#pragma once

#include <string>

#include <wx/font.h>

#include "panels/PanelDlg.h"

class CVoskDoc;
class wxTextCtrl;

// A Japanese name part is accepted when it is 2 to 10 bytes of code page 932,
// an even count, and every byte at an even offset (the first byte of each
// two-byte character) is 0x80 or above.
bool IsValidJapaneseName(const std::string& cp932);

// The two layouts, chosen by whether a Japanese font exists.
namespace config_layout {

// Client area: 324 x 322 with the name area, 324 x 250 without it.
wxSize ClientSize(bool japaneseFont);
// The OK button's rectangle (80 x 22).
wxRect OkRect(bool japaneseFont);

} // namespace config_layout

class CConfigDlg : public CPanelDlg {
public:
    // Control ids of the two name boxes.
    static constexpr int IDC_FAMILY = 1018; // "si": the family name
    static constexpr int IDC_GIVEN = 1019;  // "mei": the given name

    // The radios: what a click sets, and where.
    enum class Group { MusicLevel, VoiceLevel, VoiceLanguage };
    struct Radio {
        Group group;
        int value; // the level 1..3, or the voice type (1 English, 0 Japanese)
        wxRect hit;
    };
    static const Radio kRadios[8];

    explicit CConfigDlg(CVoskDoc& doc);
    ~CConfigDlg() override;

    // Creates the hidden window owned by the main window (the application's
    // top window when owner is null) in the layout of the installed fonts,
    // centred over its owner and kept on screen.
    bool Create(wxWindow* owner = nullptr);

    bool HasNameArea() const { return m_bJapanese; }
    wxTextCtrl* GetFamilyBox() const { return m_pFamily; }
    wxTextCtrl* GetGivenBox() const { return m_pGiven; }

    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void CreateFonts() override;
    void DrawInitialImage() override;

private:
    void InitNameBoxes();
    void DrawRadios();
    void DrawRadio(int x, int y, bool selected);
    void DrawOkButton(bool pressed);
    // Sets the radio's value in the document and applies a level at once to
    // the sound of its group when that sound exists and is switched on.
    void Choose(const Radio& radio);
    void TakeName();

    CVoskDoc& m_doc;
    wxTextCtrl* m_pGiven = nullptr;
    wxTextCtrl* m_pFamily = nullptr;
    wxFont m_font;
    bool m_bJapanese = false;
};
