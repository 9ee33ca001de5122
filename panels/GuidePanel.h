// The city guide: one object's picture, its title, an English description
// with italic runs (written in parentheses in the object text) and, in an
// extension below, the Japanese text. An object is a picture below "Bmp\"
// and its text "Script\OBJTX" + three digits + ".txt", the number taken from
// the picture's file name.
#pragma once

#include <array>
#include <string>
#include <utility>

#include <wx/font.h>

#include "panels/PanelDlg.h"

// The four fields of an object text and the italic runs of its description.
struct GuideObjectText {
    std::string first;    // stored, never shown
    std::string japanese; // the Japanese text
    std::string title;
    std::string text; // the description, brackets removed
    // Up to 10 runs (start inclusive, end exclusive) into text; -1 marks a
    // free pair or a run without an end.
    std::array<std::pair<int, int>, 10> italic;
};

namespace guide_text {

// Splits an object text into its fields and italic runs. False when the text
// holds no field at all (the caller keeps its previous fields).
bool Parse(const std::string& bytes, GuideObjectText& out);

// The object text belonging to a picture path: "Script\OBJTX" + the last three
// digits of the number formed by the file name's digits + ".txt" (below the
// data folder given).
std::string ObjectTextPath(const std::string& dataFolder, const std::string& picturePath);

// The picture path for a name below "Bmp\": ".bmp" appended unless the last
// "." is the fourth character from the end.
std::string PicturePath(const std::string& dataFolder, const std::string& name);

} // namespace guide_text

class CGuidePanel : public CPanelDlg {
public:
    CGuidePanel();

    // Loads and draws the object named (a picture name below "Bmp\", with or
    // without its extension) and invalidates the window; shows nothing.
    void ShowObject(const std::string& name);
    // Reads the object text of a picture into the four fields and the runs;
    // shows "no file" and keeps the fields when there is no text.
    void LoadObjectText(const std::string& picturePath);
    // Draws the title and the description; invalidates the window.
    void DrawTexts();
    // Draws the Japanese text into the (already drawn) extension.
    void DrawJapanese();
    void SetJapaneseOption(bool on) override;
    // No press state: a press does nothing; a release on the glyph area
    // toggles the extension while the Translation option is on.
    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;

    const std::string& GetFirstField() const { return m_strFirst; }
    const std::string& GetJapaneseField() const { return m_strJapanese; }
    const std::string& GetTitleField() const { return m_strTitle; }
    const std::string& GetTextField() const { return m_strText; }
    const std::array<std::pair<int, int>, 10>& GetItalicRuns() const { return m_aItalic; }

protected:
    void CreateFonts() override;
    // Nothing is drawn at creation: the panel is filled before it is shown.
    void DrawInitialImage() override {}

private:
    void DrawToggleGlyph() override;
    // Opens or closes the extension (the glyph's click).
    void ToggleGuideExtension();

    wxFont m_fontText;
    wxFont m_fontItalic;
    wxFont m_fontTitle;
    wxFont m_fontJapanese;
    std::string m_strFirst;
    std::string m_strJapanese;
    std::string m_strTitle;
    std::string m_strText;
    std::array<std::pair<int, int>, 10> m_aItalic;
};
