/*
 * Shows a list of English lines one at a time on a heroine's card, with paging arrows, an OK
 * button and an optional Japanese extension. The lines are added first, then Show rewinds both
 * lists and draws the first one; paging moves both lists together, so entries at the same position
 * belong together. m_bExpanded decides where the OK button is and whether the Japanese line is
 * drawn. OK sets the done flag and empties the lists, while Reset empties them and clears the
 * flag.
 */
#include "panels/BellPanel.h"

#include "core/VoskDoc.h"
#include "panels/CalendarDay.h"
#include "platform/CodePage.h"

namespace {

constexpr int kHeroineCount = 12;

constexpr int kCollapsedHeight = 159;
constexpr int kExpandedHeight = 184;

// Places on the card.
constexpr int kPortraitX = 14, kPortraitY = 15, kPortraitSize = 80;
constexpr int kPlateX = 13, kPlateWidth = 100, kPlateHeight = 22;
// The open card is 25 pixels taller (184 against 159), and the name plate and OK button move down
// by the same 25, from 123 to 148.
constexpr int kPlateTopCollapsed = 123, kPlateTopOpen = 148;
constexpr int kDateX = 181, kDateY = 29, kDateWidth = 35, kDateHeight = 10;
constexpr int kOkX = 184, kOkWidth = 80, kOkHeight = 22;
constexpr int kOkTopCollapsed = 123, kOkTopOpen = 148;
const wxRect kPreviousRect{195, 65, 25, 25};
const wxRect kNextRect{222, 65, 25, 25};
const wxRect kToggleRect{13, 97, 12, 13};
constexpr int kGlyphSize = 10;

// The two text boxes and where their text starts.
const wxRect kEnglishBox{115, 39, 145, 22};
constexpr int kEnglishTextY = 43;
constexpr int kFirstEnglishTextX = 116; // as Show draws it
constexpr int kEnglishTextX = 117;      // as paging and toggling draw it
const wxRect kJapaneseBox{115, 116, 145, 22};
constexpr int kJapaneseBoxSheetY = 178;
constexpr int kJapaneseTextX = 117, kJapaneseTextY = 118;

// The sheet.
constexpr int kLowerPartSheetY = 159, kLowerPartHeight = 88, kLowerPartTop = 96;
constexpr int kPortraitSheetY = 247;
constexpr int kPlateSheetY = 567;
constexpr int kDateSheetX = 208, kDateSheetY = 567, kDaysPerColumn = 14;
constexpr int kArrowSheetY = 699, kArrowSize = 25;
// Each arrow has three images 26 pixels apart: x 52, 78 and 104 for previous, 130, 156 and 182 for
// next.
constexpr int kPreviousSheetX = 52, kNextSheetX = 130, kArrowImageStep = 26;
constexpr int kOkSheetY = 724;
constexpr int kGlyphSheetX = 160, kGlyphSheetY = 724;

// The values are multiplied by kArrowImageStep to find the image, so they must follow the order in
// the sheet.
enum class ArrowImage { Normal = 0, Pressed = 1, Disabled = 2 };

const wxColour kTextColour(52, 56, 0);

bool OnFirstLine(const CScriptList& list) {
    return list.CurrentPos() == list.HeadPos();
}

bool ValidHeroine(int heroine) {
    return heroine >= 0 && heroine < kHeroineCount;
}

} // namespace

CBellPanel::CBellPanel() : CPanelDlg(res::IDD_BELL) {}

void CBellPanel::CreateFonts() {
    m_font = MakeTextFontOfHeight(14);
}

// Keep one Japanese line for each English one, in the same order; the panel pairs them by position
// only.
void CBellPanel::AddJapaneseLine(const std::string& line) {
    m_japLines.AddTail(line);
}

void CBellPanel::AddEnglishLine(const std::string& line) {
    m_engLines.AddTail(line);
}

bool CBellPanel::TranslationOn() const {
    return g_pDoc && g_pDoc->m_settings.m_bJap;
}

// Used for both drawing and hit testing, so the visible button and its click area move together.
// m_bExpanded must be up to date before either.
int CBellPanel::OkTop() const {
    return m_bExpanded ? kOkTopOpen : kOkTopCollapsed;
}

bool CBellPanel::Show(int heroine) {
    m_nWho = heroine;
    m_bExpanded = false;
    // Without English lines nothing is drawn and the caller gets false, though the heroine and the
    // collapsed state have already been set.
    if (m_engLines.IsEmpty())
        return false;
    SetClientSizeOnly(GetTemplate().width, kCollapsedHeight);
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_bDone = false;
    m_engLines.Rewind();
    m_japLines.Rewind();
    BltParts(0, 0, GetTemplate().width, kCollapsedHeight, 0, 0);
    DrawCard(kPlateTopCollapsed);
    DrawArrows();
    // Goes straight to DrawLine because the fresh background has already emptied the text box.
    DrawLine(m_engLines.CurrentLine(), kFirstEnglishTextX, kEnglishTextY);
    CentreOverOwner();
    if (TranslationOn())
        DrawToggleGlyph();
    RepaintNow();
    return true;
}

// Abandons the card: unlike Finish it also lets go of the mouse and the press, and leaves the
// panel not done.
void CBellPanel::Reset() {
    if (HasCapture())
        ReleaseMouse();
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_japLines.RemoveAll();
    m_engLines.RemoveAll();
    m_bDone = false;
}

// Sets the flag before dropping the lines; code that runs after it in the same click must cope
// with empty lists.
void CBellPanel::Finish() {
    m_bDone = true;
    m_japLines.RemoveAll();
    m_engLines.RemoveAll();
}

void CBellPanel::OnOK() {
    Finish();
}

// ----- drawing

void CBellPanel::DrawCard(int plateTop) {
    // The sheet holds portraits and plates of heroines 0..11 only.
    if (ValidHeroine(m_nWho)) {
        // Portraits stand three to a row and plates two to a row. Heroine 7 has her portrait at x
        // 80, y 407 and her plate at x 100, y 633.
        BltParts(kPortraitX, kPortraitY, kPortraitSize, kPortraitSize, (m_nWho % 3) * kPortraitSize,
                 kPortraitSheetY + kPortraitSize * (m_nWho / 3));
        BltParts(kPlateX, plateTop, kPlateWidth, kPlateHeight, (m_nWho % 2) * kPlateWidth,
                 kPlateSheetY + kPlateHeight * (m_nWho / 2));
    }
    const int d = calendar_day::Today();
    // Dates stand in columns of 14: for d = 17 the column is 1 and the row is 3, so the source is
    // x 243, y 597.
    BltParts(kDateX, kDateY, kDateWidth, kDateHeight,
             kDateSheetX + kDateWidth * (d / kDaysPerColumn),
             kDateSheetY + kDateHeight * (d % kDaysPerColumn));
}

// Picks the images from the position in the English list, so it has to run again after each move:
// the first line disables previous, the last one disables next.
void CBellPanel::DrawArrows() {
    const ArrowImage previous = OnFirstLine(m_engLines) ? ArrowImage::Disabled : ArrowImage::Normal;
    const ArrowImage next = m_engLines.HasMore() ? ArrowImage::Normal : ArrowImage::Disabled;
    BltParts(kPreviousRect.x, kPreviousRect.y, kArrowSize, kArrowSize,
             kPreviousSheetX + kArrowImageStep * static_cast<int>(previous), kArrowSheetY);
    BltParts(kNextRect.x, kNextRect.y, kArrowSize, kArrowSize,
             kNextSheetX + kArrowImageStep * static_cast<int>(next), kArrowSheetY);
}

void CBellPanel::DrawOkButton(bool pressed) {
    BltParts(kOkX, OkTop(), kOkWidth, kOkHeight, pressed ? kOkWidth : 0, kOkSheetY);
}

void CBellPanel::DrawToggleGlyph() {
    BltParts(kToggleRect.x, kToggleRect.y, kGlyphSize, kGlyphSize, kGlyphSheetX, kGlyphSheetY);
}

void CBellPanel::DrawEnglish(const std::string& line, int x) {
    // The text is drawn with a transparent background, so the box must be restored from the sheet
    // first or the old line would show through.
    BltParts(kEnglishBox.x, kEnglishBox.y, kEnglishBox.width, kEnglishBox.height, kEnglishBox.x,
             kEnglishBox.y);
    DrawLine(line, x, kEnglishTextY);
}

void CBellPanel::DrawJapanese(const std::string& line) {
    BltParts(kJapaneseBox.x, kJapaneseBox.y, kJapaneseBox.width, kJapaneseBox.height,
             kJapaneseBox.x, kJapaneseBoxSheetY);
    DrawLine(line, kJapaneseTextX, kJapaneseTextY);
}

// The lines are held in CP932 and pass through UTF-8 to become a wxString. An empty line draws
// nothing.
void CBellPanel::DrawLine(const std::string& line, int x, int y) {
    if (line.empty() || !m_dcBack.IsOk())
        return;
    m_dcBack.SetFont(m_font);
    m_dcBack.SetTextForeground(kTextColour);
    m_dcBack.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    m_dcBack.DrawText(wxString::FromUTF8(platform::Cp932ToUtf8(line)), x, y);
}

// ----- buttons

int CBellPanel::HitButton(const wxPoint& point, wxRect& rect) {
    // Both lists must be able to move, because a release steps them together; if only one could,
    // the pairs would drift apart.
    if (!OnFirstLine(m_engLines) && !OnFirstLine(m_japLines) &&
        panel_layout::HitRect(kPreviousRect, point)) {
        rect = kPreviousRect;
        return kPrevious;
    }
    if (m_engLines.HasMore() && m_japLines.HasMore() && panel_layout::HitRect(kNextRect, point)) {
        rect = kNextRect;
        return kNext;
    }
    const wxRect ok(kOkX, OkTop(), kOkWidth, kOkHeight);
    if (panel_layout::HitRect(ok, point)) {
        rect = ok;
        return kOk;
    }
    return kNone;
}

void CBellPanel::DrawButton(int number, bool pressed) {
    // The number does not matter here: all buttons are redrawn, and DrawArrows gives each arrow
    // its normal or disabled image as the list position requires.
    if (!pressed) {
        DrawArrows();
        DrawOkButton(false);
        return;
    }
    switch (number) {
    case kPrevious:
        // One step to the right of the normal image is the pressed one.
        BltParts(kPreviousRect.x, kPreviousRect.y, kArrowSize, kArrowSize,
                 kPreviousSheetX + kArrowImageStep, kArrowSheetY);
        break;
    case kNext:
        BltParts(kNextRect.x, kNextRect.y, kArrowSize, kArrowSize, kNextSheetX + kArrowImageStep,
                 kArrowSheetY);
        break;
    case kOk:
        DrawOkButton(true);
        break;
    default:
        break;
    }
}

void CBellPanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // These stay empty unless the click changes the shown text, and an empty string means no
    // redraw at the end. After OK both are empty, so no text is drawn from the cleared lists.
    std::string english;
    std::string japanese;
    if (!m_rcPressed.IsEmpty()) {
        if (panel_layout::HitRect(m_rcPressed, point)) {
            switch (m_nPressed) {
            case kPrevious:
                m_engLines.PrevLine();
                m_japLines.PrevLine();
                english = m_engLines.CurrentLine();
                japanese = m_japLines.CurrentLine();
                break;
            case kNext:
                m_engLines.NextLine();
                m_japLines.NextLine();
                english = m_engLines.CurrentLine();
                japanese = m_japLines.CurrentLine();
                break;
            case kOk:
                Finish();
                break;
            default:
                break;
            }
            // The collapsed card has no Japanese box. The Japanese list has moved all the same, so
            // opening the extension later shows the matching line.
            if (!m_bExpanded)
                japanese.clear();
        }
        // Comes after the move, since paging may have reached the first or last line.
        DrawArrows();
        DrawOkButton(false);
    } else if (panel_layout::HitRect(kToggleRect, point) && TranslationOn()) {
        const int width = GetTemplate().width;
        // This wipes the portrait, date, arrows and English text, which is why each of them is
        // drawn again below.
        BltParts(0, 0, width, kCollapsedHeight, 0, 0);
        if (m_bExpanded) {
            SetClientSizeOnly(width, kCollapsedHeight);
            DrawToggleGlyph();
            m_bExpanded = false;
            DrawCard(kPlateTopCollapsed);
        } else {
            SetClientSizeOnly(width, kExpandedHeight);
            // Covers y 96..183, down to the bottom of the open card, and also replaces the
            // toggle's place at y 97. The plate must be drawn after it.
            BltParts(0, kLowerPartTop, width, kLowerPartHeight, 0, kLowerPartSheetY);
            m_bExpanded = true;
            DrawCard(kPlateTopOpen);
            japanese = m_japLines.CurrentLine();
        }
        english = m_engLines.CurrentLine();
        DrawArrows();
    }
    if (!english.empty())
        DrawEnglish(english, kEnglishTextX);
    if (!japanese.empty())
        DrawJapanese(japanese);
    RepaintNow();
    // The press is cleared last because the code above still needs its rectangle and number.
    m_rcPressed = wxRect();
    m_nPressed = 0;
}

// Applies a changed translation option and leaves the card collapsed in every case. Switching it
// on for a collapsed card only adds the glyph; otherwise the card is rebuilt on a fresh
// background, which also removes the glyph when the option goes off.
void CBellPanel::SetJapaneseOption(bool on) {
    const bool wasOpen = m_bExpanded;
    m_bExpanded = false;
    if (!on || wasOpen) {
        SetClientSizeOnly(GetTemplate().width, kCollapsedHeight);
        BltParts(0, 0, GetTemplate().width, kCollapsedHeight, 0, 0);
        DrawCard(kPlateTopCollapsed);
        BltParts(kEnglishBox.x, kEnglishBox.y, kEnglishBox.width, kEnglishBox.height, kEnglishBox.x,
                 kEnglishBox.y);
        // The current line is asked for only when there is one; the lists are empty after OK or
        // Reset.
        if (!m_engLines.IsEmpty())
            DrawLine(m_engLines.CurrentLine(), kEnglishTextX, kEnglishTextY);
        DrawArrows();
    }
    // Has to follow the background copy above, which would erase the glyph.
    if (on)
        DrawToggleGlyph();
    RepaintNow();
}
