// The first window of the game: asks for the player's Latin given and family
// names when none are stored, and otherwise shows the stored name for
// confirmation. Its creation decides, once per run, whether a Japanese font is
// installed. Run modally before the main window exists; wxID_OK lets start-up
// go on, wxID_CANCEL ends the program.
#pragma once

#include <functional>
#include <string>

#include <wx/font.h>

#include "panels/PanelDlg.h"

class wxTextCtrl;

// A stored or typed name part is usable when it is 1 to 10 bytes, all ASCII.
bool IsValidUserName(const std::string& name);
// The name itself when usable, else "" (a part of the rule: too long or
// non-ASCII counts as absent).
std::string SanitizeUserName(const std::string& name);

class CUserNameDlg : public CPanelDlg {
public:
    // Control ids of the two boxes.
    static constexpr int IDC_LEFT = 1002;  // "surname": the given name
    static constexpr int IDC_RIGHT = 1004; // "firstname": the family name

    // Hit rectangles of the buttons, taller than their 77 x 32 images.
    static const wxRect kOkHit;
    static const wxRect kCancelHit;

    CUserNameDlg();
    ~CUserNameDlg() override;

    // Creates the window (centred, no owner) after the font check.
    bool Create();

    // The question "is a font family of the Shift-JIS character set
    // installed"; the platform's fontconfig query unless a test replaces it.
    using FontQuery = std::function<bool()>;
    static void SetFontQuery(FontQuery query);

    bool IsDisplayMode() const { return m_bDisplayMode; }
    wxTextCtrl* GetLeftBox() const { return m_pLeft; }
    wxTextCtrl* GetRightBox() const { return m_pRight; }

    // Runs the alert box; replaced by tests that must not block.
    using AlertRunner = std::function<void()>;
    void SetAlertRunner(AlertRunner runner) { m_alert = std::move(runner); }

    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void CreateFonts() override;
    void DrawInitialImage() override;

private:
    void InitFromProfile();
    void InitDisplayMode(const std::string& given, const std::string& family);
    void InitEntryMode(const std::string& given, const std::string& family);
    void DrawButtons(bool okPressed, bool cancelPressed);
    void Accept();
    void DrawText(const wxString& text, const wxFont& font, const wxColour& colour, int x, int y);

    wxTextCtrl* m_pLeft = nullptr;
    wxTextCtrl* m_pRight = nullptr;
    wxFont m_fontLarge;
    wxFont m_fontSmall;
    bool m_bDisplayMode = false;
    AlertRunner m_alert;
};
