/*
 * Shows three answers of a conversation and records which one was clicked. SetChoices splits the
 * text into fields, puts the player's names in and draws the collapsed panel; a click then stores
 * the row in m_nResult, where HasAnswer sees it and TakeAnswer collects it. The translation option
 * governs the toggle, which switches between the collapsed artwork and the taller one with the
 * Japanese answers. Both layouts are redrawn from the stored strings, so these must stay until the
 * answer is taken.
 */
#include "panels/AnswerPanel.h"

#include "core/VoskDoc.h"
#include "media/TextUtil.h"
#include "panels/ChoiceText.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

namespace {

constexpr int kWidth = 350;
constexpr int kCollapsedHeight = 113;
constexpr int kExpandedArtHeight = 194; // the sheet's expanded background
constexpr int kTextCentre = 175;

const std::string kColon = "\x81\x46"; // ：
const wxColour kPressedColour(255, 0, 0);

// Click rectangle of row 0..2 (right and bottom edges excluded).
wxRect RowRect(int row) {
    // Rows are 23 pixels apart but 19 high, so a click in the gap between two rows hits neither.
    // Row 2 covers y 65..83.
    return {22, 19 + 23 * row, 307, 19};
}
const wxRect kToggleRect(18, 87, 20, 20);
const wxRect kJapaneseRects[3] = {{23, 116, 306, 14}, {23, 138, 306, 15}, {23, 161, 306, 16}};

bool TranslationOn() {
    return g_pDoc && g_pDoc->m_settings.m_bJap;
}

const std::string& FamilyPlaceholder() {
    // Converted once, on first use, because the answers are CP932 text; a failed conversion leaves
    // an empty word.
    static const std::string word =
        platform::Utf8ToCp932(cast::kFamilyPlaceholder).value_or(std::string());
    return word;
}
const std::string& GivenPlaceholder() {
    static const std::string word =
        platform::Utf8ToCp932(cast::kGivenPlaceholder).value_or(std::string());
    return word;
}

// Puts the player's names into a Japanese (or else English) answer.
void PutNames(std::string& text, bool japanese) {
    if (!g_pDoc)
        return;
    const CGameSettings& s = g_pDoc->m_settings;
    const std::string& family = FamilyPlaceholder();
    const std::string& given = GivenPlaceholder();
    // The two name arrays are ordered differently: m_strNameJ holds the family name at 0 and the
    // given name at 1, m_strName the other way round.
    if (japanese) {
        platform::MbReplaceAll(text, family, s.m_strNameJ[0]);
        platform::MbReplaceAll(text, given, s.m_strNameJ[1]);
        ReplaceNamesJapanese(s.m_bOrgName, text);
    } else {
        platform::MbReplaceAll(text, family, s.m_strName[1]);
        platform::MbReplaceAll(text, given, s.m_strName[0]);
        ReplaceNamesLatin(s.m_bOrgName, text);
    }
}

} // namespace

CAnswerPanel::CAnswerPanel() : CPanelDlg(res::IDD_ANSWER) {}

CAnswerPanel::~CAnswerPanel() = default;

bool CAnswerPanel::Create(wxWindow* owner) {
    if (!CPanelDlg::Create(owner))
        return false;
    return true;
}

void CAnswerPanel::CreateFonts() {
    m_fontNormal = MakeTextFont();
    m_fontItalic = MakeTextFont(0, true);
}

void CAnswerPanel::InitMembers() {
    m_bActive = false;
    m_nResult = -1;
}

void CAnswerPanel::TakeItalicSpan(std::string& text, int& start, int& end) {
    choice_text::TakeItalicSpan(text, start, end);
}

void CAnswerPanel::SetChoices(const std::string& text) {
    SetClientSizeOnly(kWidth, kCollapsedHeight);
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    if (TranslationOn())
        DrawToggleGlyph();
    m_bExpanded = false;

    // TakeField removes each field from this copy, so the order of the loops is the field order:
    // three Japanese answers, then three English ones.
    std::string rest = text;
    for (std::string& answer : m_aJapanese) {
        answer = choice_text::TakeField(rest, kColon);
        PutNames(answer, true);
    }
    for (std::string& answer : m_aEnglish) {
        answer = choice_text::TakeField(rest, kColon);
        PutNames(answer, false);
    }
    DrawEnglishAnswers();

    m_nResult = -1;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    // Centring comes after the size was set back to collapsed, so an earlier expanded height does
    // not shift the panel.
    CentreOverOwner();
    m_bActive = true;
}

int CAnswerPanel::TakeAnswer() {
    // Must be read before Reset, which sets m_nResult back to -1. Without a click the caller gets
    // -1.
    const int answer = m_nResult;
    Reset();
    Hide();
    return answer;
}

void CAnswerPanel::Reset() {
    m_bActive = false;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    for (std::string& answer : m_aJapanese)
        answer.clear();
    m_nResult = -1;
}

// ----- drawing

void CAnswerPanel::DrawEnglishAnswer(int row, bool pressed) {
    choice_text::DrawChoice(m_dcBack, m_aEnglish[row], kTextCentre, 23 + 23 * row, pressed,
                            m_fontNormal, m_fontItalic, kPressedColour);
}

void CAnswerPanel::DrawEnglishAnswers() {
    for (int row = 0; row < 3; ++row)
        DrawEnglishAnswer(row, false);
}

void CAnswerPanel::DrawJapaneseAnswers() {
    for (int row = 0; row < 3; ++row)
        choice_text::DrawCentred(m_dcBack, m_aJapanese[row], kJapaneseRects[row], m_fontNormal,
                                 choice_text::kNavy);
}

void CAnswerPanel::DrawToggleGlyph() {
    BltParts(21, 90, 15, 10, 0, 310);
}

void CAnswerPanel::DrawCollapsedLayout() {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    DrawEnglishAnswers();
}

void CAnswerPanel::DrawExpandedLayout() {
    // The expanded background lies directly below the collapsed one in the sheet, from y 113 to
    // 306, and replaces the whole panel. All answers must therefore be drawn again, the English
    // ones too.
    BltParts(0, 0, kWidth, kExpandedArtHeight, 0, kCollapsedHeight);
    DrawEnglishAnswers();
    DrawJapaneseAnswers();
}

// ----- buttons

int CAnswerPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int row = 0; row < 3; ++row) {
        if (panel_layout::HitRect(RowRect(row), point)) {
            rect = RowRect(row);
            // Numbers start at 1 because 0 means that no button was hit; OnLButtonUp subtracts the
            // 1 again.
            return row + 1;
        }
    }
    return 0;
}

// Releasing restores all three rows at once. The copied area covers y 19..84, exactly down to the
// last line of row 2's pressed image (65..84).
void CAnswerPanel::DrawButton(int number, bool pressed) {
    const int row = number - 1;
    if (!pressed) {
        // The rows of the collapsed background, then every answer in black.
        BltParts(19, 19, 320, 66, 19, 19);
        DrawEnglishAnswers();
        return;
    }
    // Row 1 is drawn at y 42 from sheet y 330. The image covers the black text, so the answer is
    // written again on top in the pressed colour.
    BltParts(22, 19 + 23 * row, 309, 20, 21, 310 + 20 * row);
    DrawEnglishAnswer(row, true);
}

void CAnswerPanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    if (!m_rcPressed.IsEmpty()) {
        // Dragging off the row before releasing cancels the choice, but the row is still drawn
        // normal below.
        if (panel_layout::HitRect(m_rcPressed, point))
            m_nResult = m_nPressed - 1;
        DrawButton(m_nPressed, false);
        RepaintNow();
    }
    // The toggle reacts to the release alone and needs no recorded press. It starts at y 87, below
    // the last answer row, so one point cannot hit both.
    if (panel_layout::HitRect(kToggleRect, point) && TranslationOn())
        ToggleExpanded();
    m_rcPressed = wxRect();
    m_nPressed = 0;
}
