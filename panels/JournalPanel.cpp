/*
 * Draws a diary page for one heroine and one day and handles the clicks that change the day or
 * open the Japanese extension. SetPage and OnButtonReleased set m_nPageDay, then DrawPage rebuilds
 * the back buffer from the background up. PageRecord fetches the raw record if the index panel's
 * table allows it, and the journal functions cut out the English or the Japanese part. m_bExpanded
 * decides whether DrawPage adds the extension; the toggle glyph is not part of DrawPage, so
 * callers add it afterwards while the extension is closed.
 */
#include "panels/JournalPanel.h"

#include <algorithm>
#include <iterator>

#include "core/VoskDoc.h"
#include "media/TextUtil.h"
#include "panels/IndexPanel.h"
#include "panels/PanelText.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

namespace {

constexpr int kWidth = 348;
constexpr int kCollapsedHeight = 167;
constexpr int kExpandedHeight = 259;
constexpr int kLastDay = kDays - 1;
constexpr int kWeeks = 4;

// Arrows: normal, pressed and disabled images side by side in the sheet.
const wxPoint kPrevAt(12, 28);
const wxPoint kNextAt(136, 28);
constexpr int kPrevSrcX = 144;
constexpr int kNextSrcX = 204;
constexpr int kArrowSrcY = 283;
constexpr int kArrowSize = 20;
// Added to an arrow's source x: the previous-day arrow has its images at 144, 164 and 184, the
// next-day arrow at 204, 224 and 244.
constexpr int kPressedOffset = 20;
constexpr int kDisabledOffset = 40;
const wxRect kPrevClick(12, 28, 16, 19);
const wxRect kNextClick(136, 28, 16, 19);

const wxPoint kSelectedTabSrc(8, 4);
// This is the place of the second tab on the page picture itself, so that picture already shows
// the first tab selected and the others not.
const wxPoint kUnselectedTabSrc(69, 4);
const wxSize kTabSize(61, 21);
const int kTabX[kWeeks] = {8, 69, 130, 191};
constexpr int kTabY = 4;
const wxRect kTabClick[kWeeks] = {
    {4, 6, 60, 19}, {65, 6, 60, 19}, {127, 6, 59, 19}, {187, 6, 60, 19}};
const char* const kTabLabel[kWeeks] = {"1st Week", "2nd Week", "3rd Week", "4th Week"};
const int kTabLabelX[kWeeks] = {14, 75, 136, 197};
const wxColour kTabLabelColour(244, 127, 102);

const wxPoint kDateAt(49, 32);
const wxColour kWeekdayColour(0, 0, 255);
const wxColour kSundayColour(255, 0, 0);

const wxSize kSignSize(48, 18);
constexpr int kSignSrcY = 283;

const wxPoint kGlyphSrc(264, 283);
const wxSize kGlyphSize(15, 10);
const wxPoint kGlyphAt(23, 148);
const wxRect kGlyphClick(20, 140, 20, 20);
const wxRect kExtensionSrc(0, 167, 348, 116);
// The extension starts 24 pixels above the collapsed page's bottom edge (167) and ends at 143 +
// 116 = 259, the expanded height. It therefore covers the strip that holds the toggle glyph.
constexpr int kExtensionY = 143;

constexpr int kEnglishX = 80;
constexpr int kFortuneY = 55;
constexpr int kFortuneBytes = 41;
constexpr int kRecordY = 102;
constexpr int kRecordBytes = 40;
constexpr int kEnglishLines = 3;
constexpr int kEnglishPitch = 14;

constexpr int kJapaneseX = 80;
constexpr int kJapaneseFortuneY = 176;
constexpr int kJapaneseRecordY = 214;
constexpr int kJapanesePitch = 16;
const wxColour kNavy(0, 0, 128);

const char* const kDateLabels[kDays] = {"May 19", "May 20", "May 21", "May 22", "May 23", "May 24",
                                        "May 25", "May 26", "May 27", "May 28", "May 29", "May 30",
                                        "May 31", "June 1", "June 2", "June 3", "June 4", "June 5",
                                        "June 6", "June 7", "June 8", "June 9", "June10", "June11",
                                        "June12", "June13", "June14", "June15"};
const char* const kWeekdays[7] = {"Mon., ", "Tue., ", "Wed., ", "Thu., ",
                                  "Fri., ", "Sat., ", "Sun., "};

constexpr std::string_view kColon = "\x81\x46"; // ：

std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or("");
}

} // namespace

namespace journal {

bool IsRecordDay(int heroine, int day, int today, const std::function<bool(int, int)>& isOpen) {
    if (day > today || !isOpen)
        return false;
    // With day 3 and today 5, being open on day 3, 4 or 5 is enough, so a later open day also
    // reveals earlier records. A negative day starts the search at 0.
    for (int e = std::max(day, 0); e <= today; ++e)
        if (isOpen(heroine, e))
            return true;
    return false;
}

std::string EnglishRecord(std::string record, const CGameSettings& settings) {
    if (record.empty())
        return {};
    // The two name arrays are ordered differently: m_strName holds the family name at 1 and the
    // given name at 0, while m_strNameJ in JapaneseRecord has the family name at 0.
    platform::MbReplaceAll(record, Cp932(cast::kFamilyPlaceholder), settings.m_strName[1]);
    platform::MbReplaceAll(record, Cp932(cast::kGivenPlaceholder), settings.m_strName[0]);
    ReplaceNamesLatin(settings.m_bOrgName, record);
    // The split follows the replacements, so the position found is valid for the finished text.
    // The colon is two bytes long in CP932, and both are skipped.
    const size_t colon = platform::MbFind(record, kColon);
    if (colon == std::string_view::npos)
        return {};
    return record.substr(colon + kColon.size());
}

std::string JapaneseRecord(std::string record, const CGameSettings& settings) {
    if (record.empty())
        return {};
    platform::MbReplaceAll(record, Cp932(cast::kFamilyPlaceholder), settings.m_strNameJ[0]);
    platform::MbReplaceAll(record, Cp932(cast::kGivenPlaceholder), settings.m_strNameJ[1]);
    ReplaceNamesJapanese(settings.m_bOrgName, record);
    const size_t colon = platform::MbFind(record, kColon);
    return colon == std::string_view::npos ? record : record.substr(0, colon);
}

// Day 0 is a Monday, so day 13 gives 13 % 7 = 6 and reads "Sun., June 1". Clamping keeps both
// table lookups in range.
std::string DateLabel(int day) {
    day = std::clamp(day, 0, kLastDay);
    return std::string(kWeekdays[day % 7]) + kDateLabels[day];
}

} // namespace journal

CJournalPanel::CJournalPanel() : CPanelDlg(res::IDD_JOURNAL) {}

const CVoskDoc* CJournalPanel::Doc() const {
    return g_pDoc;
}

bool CJournalPanel::JapOn() const {
    return Doc() && Doc()->m_settings.m_bJap;
}

void CJournalPanel::CreateFonts() {
    m_fontText = MakeTextFont();
    m_fontLabel = MakeTextFontOfHeight(12);
    m_fontJapanese = MakeTextFontOfHeight(14);
}

void CJournalPanel::SetPage(int heroine, int day) {
    // Both values are clamped before drawing because DrawPage uses them as indexes into the day
    // signs.
    m_nPageHeroine = std::clamp(heroine, 0, kHeroines - 1);
    m_nPageDay = std::clamp(day, 0, kLastDay);
    DrawPage();
    // The glyph must come after DrawPage, whose background picture has just painted over its
    // place.
    if (JapOn() && !m_bExpanded)
        DrawToggleGlyph();
    // Invalidated only: a panel already on screen shows the new page at its
    // next paint; the driver shows it right afterwards.
    Refresh(false);
}

std::string CJournalPanel::PageRecord() const {
    const CVoskDoc* doc = Doc();
    if (!doc)
        return {};
    const CIndexPanel* index = doc->m_pIndexPanel;
    // Without an index panel no day counts as open, and the page then has no record.
    auto isOpen = [index](int h, int e) { return index && index->IsOpen(h, e); };
    if (!journal::IsRecordDay(m_nPageHeroine, m_nPageDay, doc->m_nDay, isOpen))
        return {};
    const CScriptList& records = doc->m_records[m_nPageHeroine];
    // The list may be shorter than the day number; this check keeps std::next from running past
    // its end.
    if (records.GetCount() <= static_cast<size_t>(m_nPageDay))
        return {};
    return *std::next(records.GetLines().begin(), m_nPageDay);
}

void CJournalPanel::DrawPage() {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    // The disabled arrow goes with the same limits at which HitButton stops offering that arrow,
    // so the two must be changed together.
    if (m_nPageDay < 1) {
        m_nPageDay = 0;
        BltParts(kPrevAt.x, kPrevAt.y, kArrowSize, kArrowSize, kPrevSrcX + kDisabledOffset,
                 kArrowSrcY);
    } else {
        BltParts(kPrevAt.x, kPrevAt.y, kArrowSize, kArrowSize, kPrevSrcX, kArrowSrcY);
    }
    if (m_nPageDay > kLastDay - 1) {
        m_nPageDay = kLastDay;
        BltParts(kNextAt.x, kNextAt.y, kArrowSize, kArrowSize, kNextSrcX + kDisabledOffset,
                 kArrowSrcY);
    } else {
        BltParts(kNextAt.x, kNextAt.y, kArrowSize, kArrowSize, kNextSrcX, kArrowSrcY);
    }
    const int week = m_nPageDay / 7;
    // Week 0 needs no drawing, since the background shows its tab selected. For day 16 the week is
    // 2: the first tab is repainted as unselected and the third as selected.
    if (week > 0) {
        BltParts(kTabX[0], kTabY, kTabSize.x, kTabSize.y, kUnselectedTabSrc.x, kUnselectedTabSrc.y);
        BltParts(kTabX[week], kTabY, kTabSize.x, kTabSize.y, kSelectedTabSrc.x, kSelectedTabSrc.y);
    }

    const CVoskDoc* doc = Doc();
    if (doc) {
        const CDaySign& sign = doc->m_daySigns[m_nPageHeroine][m_nPageDay];
        if (sign.m_bLove)
            BltParts(175, 29, kSignSize.x, kSignSize.y, 0, kSignSrcY);
        if (sign.m_bDating)
            BltParts(231, 29, kSignSize.x, kSignSize.y, 48, kSignSrcY);
        if (sign.m_bMating)
            BltParts(287, 29, kSignSize.x, kSignSize.y, 96, kSignSrcY);
        DrawEnglish(sign.m_strEnglish, kFortuneBytes, kFortuneY);
        DrawEnglish(journal::EnglishRecord(PageRecord(), doc->m_settings), kRecordBytes, kRecordY);
    }

    m_dcBack.SetFont(m_fontLabel);
    // Remainder 6 is Sunday, as the weeks start on Monday.
    m_dcBack.SetTextForeground(m_nPageDay % 7 == 6 ? kSundayColour : kWeekdayColour);
    m_dcBack.DrawText(journal::DateLabel(m_nPageDay), kDateAt.x, kDateAt.y);
    m_dcBack.SetTextForeground(kTabLabelColour);
    // The labels are drawn after the tab images, which would otherwise cover them; the selected
    // one sits a pixel higher.
    for (int k = 0; k < kWeeks; ++k)
        m_dcBack.DrawText(kTabLabel[k], kTabLabelX[k], k == week ? 9 : 10);

    // The extension comes last because it overlaps the bottom of the page just drawn.
    if (JapOn() && m_bExpanded)
        DrawJapanese();
}

void CJournalPanel::DrawEnglish(const std::string& text, int limit, int y0) {
    if (text.empty())
        return;
    panel_text::ByteLayout layout;
    layout.x0 = kEnglishX;
    // With a pitch of 14, lines of the fortune start at y 55, 69 and 83, and those of the record
    // at 102, 116 and 130.
    layout.y0 = y0;
    layout.pitch = kEnglishPitch;
    layout.runOnLastLine = true;
    m_dcBack.SetTextForeground(*wxBLACK);
    panel_text::DrawWrapped(m_dcBack, text, panel_text::WrapLines(text, limit, kEnglishLines),
                            layout, [this](size_t) -> const wxFont& { return m_fontText; });
}

void CJournalPanel::DrawJapaneseLines(const std::string& text, int y0) {
    const std::vector<std::string> lines = panel_text::JapaneseLines(text, 2);
    for (size_t k = 0; k < lines.size(); ++k)
        panel_text::DrawCp932(m_dcBack, lines[k], kJapaneseX,
                              y0 + kJapanesePitch * static_cast<int>(k));
}

void CJournalPanel::DrawJapanese() {
    // Repainting the background first removes the Japanese text of the page shown before.
    BltParts(0, kExtensionY, kExtensionSrc.width, kExtensionSrc.height, kExtensionSrc.x,
             kExtensionSrc.y);
    const CVoskDoc* doc = Doc();
    if (!doc)
        return;
    m_dcBack.SetFont(m_fontJapanese);
    m_dcBack.SetTextForeground(kNavy);
    DrawJapaneseLines(doc->m_daySigns[m_nPageHeroine][m_nPageDay].m_strJapanese, kJapaneseFortuneY);
    DrawJapaneseLines(journal::JapaneseRecord(PageRecord(), doc->m_settings), kJapaneseRecordY);
}

void CJournalPanel::DrawToggleGlyph() {
    BltParts(kGlyphAt.x, kGlyphAt.y, kGlyphSize.x, kGlyphSize.y, kGlyphSrc.x, kGlyphSrc.y);
}

int CJournalPanel::HitButton(const wxPoint& point, wxRect& rect) {
    // Arrows at the ends of the range and the tab of the current week are not hit.
    // OnButtonReleased relies on this when it steps the day without checking limits.
    if (m_nPageDay > 0 && panel_layout::HitRect(kPrevClick, point)) {
        rect = kPrevClick;
        return kPrevDay;
    }
    if (m_nPageDay < kLastDay && panel_layout::HitRect(kNextClick, point)) {
        rect = kNextClick;
        return kNextDay;
    }
    for (int k = 0; k < kWeeks; ++k) {
        if (m_nPageDay / 7 != k && panel_layout::HitRect(kTabClick[k], point)) {
            rect = kTabClick[k];
            return kWeekTab1 + k;
        }
    }
    return 0;
}

void CJournalPanel::DrawButton(int number, bool pressed) {
    // Week tabs have no pressed image, so for their numbers nothing is drawn here.
    const int offset = pressed ? kPressedOffset : 0;
    if (number == kPrevDay)
        BltParts(kPrevAt.x, kPrevAt.y, kArrowSize, kArrowSize, kPrevSrcX + offset, kArrowSrcY);
    else if (number == kNextDay)
        BltParts(kNextAt.x, kNextAt.y, kArrowSize, kArrowSize, kNextSrcX + offset, kArrowSrcY);
}

void CJournalPanel::OnButtonReleased(int number) {
    if (number == kPrevDay)
        --m_nPageDay;
    else if (number == kNextDay)
        ++m_nPageDay;
    else if (number >= kWeekTab1 && number < kWeekTab1 + kWeeks)
        m_nPageDay = m_nPageDay % 7 + 7 * (number - kWeekTab1);
    DrawPage();
    if (JapOn() && !m_bExpanded)
        DrawToggleGlyph();
}

void CJournalPanel::OnLButtonUp(const wxPoint& point) {
    // wxWidgets allows ReleaseMouse only while the window holds the capture, and a release can
    // arrive without a press on a button.
    if (HasCapture())
        ReleaseMouse();
    // A non-empty rectangle means that a press began on a button. Releasing inside it performs the
    // action, releasing elsewhere only restores the normal image. The glyph has no press state and
    // reacts to the release alone, provided no button was pressed.
    if (!m_rcPressed.IsEmpty()) {
        const int number = m_nPressed;
        if (panel_layout::HitRect(m_rcPressed, point))
            OnButtonReleased(number);
        else
            DrawButton(number, false);
        RepaintNow();
    } else if (panel_layout::HitRect(kGlyphClick, point)) {
        ToggleExpanded();
    }
    // Cleared at the end because the branches above still read the pressed rectangle and number.
    m_rcPressed = wxRect();
    m_nPressed = 0;
}

void CJournalPanel::ToggleExpanded() {
    if (!JapOn())
        return;
    if (!m_bExpanded) {
        SetClientSizeOnly(kWidth, kExpandedHeight);
        // The flag must be set before DrawPage, which reads it to decide whether to draw the
        // extension.
        m_bExpanded = true;
        DrawPage();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        m_bExpanded = false;
        DrawPage();
        DrawToggleGlyph();
    }
    RepaintNow();
}

void CJournalPanel::SetJapaneseOption(bool on) {
    m_bExpanded = false;
    if (on) {
        DrawToggleGlyph();
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        // Redrawing the page also removes the toggle glyph, which has no use while the option is
        // off.
        DrawPage();
    }
    RepaintNow();
}
