/*
 * Shows three topics as clickable rows and records which one the player picks. Open splits the
 * text into its fields, draws the collapsed panel into the back image and clears the last result.
 * HitButton maps a point to a row, DrawButton paints that row pressed or plain, and the release
 * sets the result the caller polls for. Button numbers run from 1 to 3, with 0 for none, while
 * rows and results run from 0 to 2.
 */
#include "panels/TopicPanel.h"

#include "core/VoskDoc.h"
#include "panels/ChoiceText.h"
#include "platform/CodePage.h"

namespace {

constexpr int kWidth = 304;
constexpr int kCollapsedHeight = 239;
constexpr int kTextCentre = 152;

const std::string kIdeoSpace = "\x81\x40"; // full-width space
const wxColour kPressedColour(0, 0, 187);

// Click rectangles of the rows (right and bottom edges excluded).
const wxRect kRowRects[3] = {{22, 137, 259, 18}, {22, 160, 259, 19}, {22, 184, 259, 19}};
const wxRect kToggleRect(22, 214, 10, 10);
const wxRect kJapaneseRects[3] = {{22, 245, 248, 14}, {22, 269, 248, 14}, {22, 293, 248, 14}};

bool TranslationOn() {
    // Without a document the option counts as off.
    return g_pDoc && g_pDoc->m_settings.m_bJap;
}

} // namespace

CTopicPanel::CTopicPanel() : CPanelDlg(res::IDD_TOPIC) {}

CTopicPanel::~CTopicPanel() = default;

bool CTopicPanel::Create(wxWindow* owner) {
    if (!CPanelDlg::Create(owner))
        return false;
    return true;
}

void CTopicPanel::CreateFonts() {
    m_fontNormal = MakeTextFont();
    m_fontItalic = MakeTextFont(0, true);
}

void CTopicPanel::InitMembers() {
    m_nResult = -1;
}

void CTopicPanel::Open(const std::string& text) {
    m_bExpanded = false;
    std::string rest = text;
    // The text holds the Japanese fields first, so the order of these two loops decides which
    // topic lands where.
    for (std::string& topic : m_aJapanese)
        topic = choice_text::TakeField(rest, kIdeoSpace);
    for (std::string& topic : m_aEnglish)
        topic = choice_text::TakeField(rest, kIdeoSpace);

    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    if (TranslationOn())
        DrawToggleGlyph();
    DrawEnglishTopics();

    m_nResult = -1;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    SetClientSizeOnly(kWidth, kCollapsedHeight);
    CentreOverOwner();
}

// ----- drawing

void CTopicPanel::DrawEnglishTopic(int row, bool pressed) {
    choice_text::DrawChoice(m_dcBack, m_aEnglish[row], kTextCentre, 139 + 24 * row, pressed,
                            m_fontNormal, m_fontItalic, kPressedColour);
}

void CTopicPanel::DrawEnglishTopics() {
    for (int row = 0; row < 3; ++row)
        DrawEnglishTopic(row, false);
}

void CTopicPanel::DrawJapaneseTopics() {
    for (int row = 0; row < 3; ++row)
        choice_text::DrawCentred(m_dcBack, m_aJapanese[row], kJapaneseRects[row], m_fontNormal,
                                 choice_text::kNavy);
}

void CTopicPanel::DrawToggleGlyph() {
    BltParts(22, 214, 15, 10, 0, 365);
}

void CTopicPanel::DrawCollapsedLayout() {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    DrawEnglishTopics();
}

void CTopicPanel::DrawExpandedLayout() {
    BltParts(0, 0, kWidth, kCollapsedHeight, 0, 0);
    // This covers y 204 to 329, replacing the bottom 35 lines of the image just drawn, so it has
    // to come second.
    BltParts(0, 204, kWidth, 126, 0, 239);
    DrawEnglishTopics();
    DrawJapaneseTopics();
}

// ----- buttons

int CTopicPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int row = 0; row < 3; ++row) {
        if (panel_layout::HitRect(kRowRects[row], point)) {
            rect = kRowRects[row];
            return row + 1;
        }
    }
    return 0;
}

void CTopicPanel::DrawButton(int number, bool pressed) {
    // Plain drawing restores all three rows at once, so the number matters only for a press. With
    // number 3, row is 2: the pressed strip is cut at sheet y 405, lands at y 184, and its text
    // goes at y 187.
    if (!pressed) {
        // The rows of the background, then every topic in black.
        BltParts(22, 136, 260, 68, 22, 136);
        DrawEnglishTopics();
        return;
    }
    const int row = number - 1;
    BltParts(22, 136 + 24 * row, 260, 20, 22, 365 + 20 * row);
    DrawEnglishTopic(row, true);
}

void CTopicPanel::OnLButtonDown(const wxPoint& point) {
    m_nPressed = 0;
    CPanelDlg::OnLButtonDown(point);
}

void CTopicPanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // A release off the held row leaves the result as it was. The toggle is looked at only when no
    // row is held, so dragging from a row onto it does nothing.
    if (!m_rcPressed.IsEmpty()) {
        if (panel_layout::HitRect(m_rcPressed, point))
            m_nResult = m_nPressed - 1;
        DrawButton(m_nPressed, false);
        RepaintNow();
    } else if (panel_layout::HitRect(kToggleRect, point) && TranslationOn()) {
        ToggleExpanded();
    }
    m_rcPressed = wxRect();
    m_nPressed = 0;
}
