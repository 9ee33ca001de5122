// The night bell scene as a card: the heroine's portrait, name plate and
// today's date, the scene's English lines one page at a time with arrows to
// page back and forth, an OK button, and, while the translation setting is
// on, a toggle that opens a box with the Japanese line of the same page.
// The two line lists are paged together: page i shows English line i and
// Japanese line i.
#pragma once

#include <string>

#include <wx/font.h>

#include "core/script/ScriptList.h"
#include "panels/PanelDlg.h"

class CBellPanel : public CPanelDlg {
public:
    // Button numbers of the pressed state.
    enum Button { kNone = 0, kPrevious = 1, kNext = 2, kOk = 3 };

    CBellPanel();

    void AddJapaneseLine(const std::string& line);
    void AddEnglishLine(const std::string& line);
    // Draws the first page for the heroine (0..11), centres the panel and
    // returns true; false, doing nothing but storing the heroine and closing
    // the Japanese box, when there is no English line. Does not show it.
    bool Show(int heroine);
    // The scene has been finished with OK or Enter.
    bool IsDone() const { return m_bDone; }
    // Back to no scene: empty lists, nothing pressed, not done.
    void Reset();

    void SetJapaneseOption(bool on) override;
    // Enter ends the scene like OK; Escape does nothing.
    void OnOK() override;
    void OnCancel() override {}
    void OnLButtonUp(const wxPoint& point) override;
    // Fast clicks count: the second press of a double click is a press.
    void OnLButtonDblClk(const wxPoint& point) override { PressAgain(point); }

    const CScriptList& GetJapaneseLines() const { return m_japLines; }
    const CScriptList& GetEnglishLines() const { return m_engLines; }
    int GetHeroine() const { return m_nWho; }

    using CPanelDlg::Show;

protected:
    void CreateFonts() override;
    void InitMembers() override { m_nWho = 0; }
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;

private:
    int OkTop() const;
    void Finish();
    void DrawCard(int plateTop);
    void DrawArrows();
    void DrawOkButton(bool pressed);
    void DrawToggleGlyph() override;
    void DrawEnglish(const std::string& line, int x);
    void DrawJapanese(const std::string& line);
    void DrawLine(const std::string& line, int x, int y);
    bool TranslationOn() const;

    wxFont m_font;
    CScriptList m_japLines;
    CScriptList m_engLines;
    bool m_bDone = false;
    int m_nWho = 0;
};
