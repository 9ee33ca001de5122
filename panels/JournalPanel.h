// The activity diary: one heroine on one of the 28 days. A page holds the
// date and weekday, arrows to the previous and next day, four week tabs, the
// day's three sign icons and fortune text, and the day record when the
// heroine was open (in the index panel's table) on that day or a later one up
// to today. The Japanese fortune and record appear in an extension below.
#pragma once

#include <functional>
#include <string>

#include <wx/font.h>

#include "panels/PanelDlg.h"

class CVoskDoc;
struct CGameSettings;

namespace journal {

// Whether the record of heroine h's day d is shown when today is `today`:
// d <= today and the heroine open on some day from d to today.
// `isOpen(h, e)` answers the index panel's availability rule.
bool IsRecordDay(int heroine, int day, int today, const std::function<bool(int, int)>& isOpen);

// The parts of a day record as shown, with the player's names put in for the
// placeholders and the character names of the chosen edition: the English
// part follows the first "：" (none without one), the Japanese part precedes
// it (the whole record without one).
std::string EnglishRecord(std::string record, const CGameSettings& settings);
std::string JapaneseRecord(std::string record, const CGameSettings& settings);

// "Mon., May 19" .. "Sun., June15": the weekday prefix and the date label.
std::string DateLabel(int day);

} // namespace journal

class CJournalPanel : public CPanelDlg {
public:
    // Button numbers of m_nPressed.
    static constexpr int kPrevDay = 1;
    static constexpr int kNextDay = 2;
    static constexpr int kWeekTab1 = 3; // 3..6: week tabs 1..4

    CJournalPanel();

    // Clamps and stores the page, draws it and, with the Translation option on
    // and the extension closed, the toggle glyph. Does not repaint.
    void SetPage(int heroine, int day);
    // Draws the whole collapsed page (and the Japanese text while the
    // extension is open and the option on). Does not repaint.
    void DrawPage();
    // Draws the extension and the Japanese texts.
    void DrawJapanese();
    // Opens or closes the extension (only while the option is on); repaints.
    void ToggleExpanded();
    void SetJapaneseOption(bool on) override;
    void OnLButtonUp(const wxPoint& point) override;
    // Fast clicks count: the second press of a double click is a press.
    void OnLButtonDblClk(const wxPoint& point) override { PressAgain(point); }

    int GetPageDay() const { return m_nPageDay; }
    int GetPageHeroine() const { return m_nPageHeroine; }

protected:
    void CreateFonts() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void OnButtonReleased(int number) override;

private:
    // The document whose day signs, records and settings are read; null
    // before it exists.
    const CVoskDoc* Doc() const;
    bool JapOn() const;
    void DrawToggleGlyph() override;
    // The record text of the page, or empty when none is shown.
    std::string PageRecord() const;
    // One English text wrapped at `limit` bytes, drawn from y0.
    void DrawEnglish(const std::string& text, int limit, int y0);
    // A Japanese text in two lines at y0 and y0 + 16.
    void DrawJapaneseLines(const std::string& text, int y0);

    wxFont m_fontText;
    wxFont m_fontLabel;
    wxFont m_fontJapanese;
    int m_nPageDay = 0;
    int m_nPageHeroine = 0;
};
