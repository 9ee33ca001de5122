/*
 * Shows a card with three buttons and stores the block chosen in m_nResult, which stays -1 until a
 * button is released. Open resets the card for each showing and decides once, from the document's
 * day and bookings, whether the right button is greyed. DrawButton and HitButton both read that
 * decision from m_bThirdDisabled, so a greyed button cannot be pressed.
 */
#include "panels/LeavePanel.h"

#include "core/VoskDoc.h"

namespace {

constexpr int kOutTogether = 0x08;

constexpr int kButtonWidth = 77;
constexpr int kButtonHeight = 32;
constexpr int kButtonTop = 106;

// Pressed numbers of the three buttons and the block each one chooses.
constexpr int kLeftButton = 3;   // third block
constexpr int kMiddleButton = 1; // first block
constexpr int kRightButton = 2;  // second block

struct ButtonArt {
    int x;      // place on the card
    int sheetY; // row of its images in the sheet
};

const ButtonArt& ArtOf(int number) {
    static const ButtonArt middle{102, 177};
    static const ButtonArt right{189, 209};
    static const ButtonArt left{15, 145};
    switch (number) {
    case kMiddleButton:
        return middle;
    case kRightButton:
        return right;
    default:
        return left;
    }
}

wxRect RectOf(int number) {
    return {ArtOf(number).x, kButtonTop, kButtonWidth, kButtonHeight};
}

// Sheet columns of a button's normal, pressed and greyed images.
constexpr int kNormalX = 0;
constexpr int kPressedX = 77;
constexpr int kGreyedX = 154;

bool IsBooked(const CVoskDoc& doc, int day) {
    // Days outside the calendar count as free, which also keeps the flag lookup in range.
    if (day < 0 || day >= kDays)
        return false;
    // One heroine with the flag set is enough to make the day booked.
    for (int h = 0; h < kHeroines; ++h)
        if (doc.m_dayFlags[h][day] & kOutTogether)
            return true;
    return false;
}

} // namespace

CLeavePanel::CLeavePanel() : CPanelDlg(res::IDD_LEAVE) {}

bool CLeavePanel::IsRightButtonGreyed(const CVoskDoc& doc) {
    // The days tested depend on today: on day 3 both 5 and 6 must be booked, on day 5 only 6, and
    // on day 10 only 13.
    const int d = doc.m_nDay;
    if (d <= 4)
        return IsBooked(doc, 5) && IsBooked(doc, 6);
    if (d == 5)
        return IsBooked(doc, 6);
    if (d <= 12)
        return IsBooked(doc, 13);
    if (d <= 19)
        return IsBooked(doc, 20);
    if (d <= 26)
        return IsBooked(doc, 26);
    // Only a heroine 0..11 is an ending choice; -1 means none.
    return doc.m_nEndingHeroine >= 0 && doc.m_nEndingHeroine < kHeroines;
}

bool CLeavePanel::IsDayBooked(int day) const {
    return g_pDoc && IsBooked(*g_pDoc, day);
}

void CLeavePanel::Open() {
    BltParts(0, 0, GetTemplate().width, GetTemplate().height, 0, 0);
    // This must precede DrawAllButtons, which picks the greyed image by it. Without a document the
    // button stays enabled.
    m_bThirdDisabled = g_pDoc && IsRightButtonGreyed(*g_pDoc);
    DrawAllButtons();
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_nResult = -1;
    CentreOverOwner();
    RepaintNow();
}

void CLeavePanel::DrawAllButtons() {
    DrawButton(kLeftButton, false);
    DrawButton(kMiddleButton, false);
    DrawButton(kRightButton, false);
}

int CLeavePanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (const int number : {kLeftButton, kMiddleButton, kRightButton}) {
        if (number == kRightButton && m_bThirdDisabled)
            continue;
        if (panel_layout::HitRect(RectOf(number), point)) {
            rect = RectOf(number);
            return number;
        }
    }
    return 0;
}

void CLeavePanel::DrawButton(int number, bool pressed) {
    const ButtonArt& art = ArtOf(number);
    int sheetX = pressed ? kPressedX : kNormalX;
    // Greyed takes precedence over both the normal and the pressed image.
    if (number == kRightButton && m_bThirdDisabled)
        sheetX = kGreyedX;
    BltParts(art.x, kButtonTop, kButtonWidth, kButtonHeight, sheetX, art.sheetY);
}

void CLeavePanel::OnButtonReleased(int number) {
    // Button numbers start at 1 and blocks at 0, so the left button, number 3, gives result 2.
    m_nResult = number - 1;
}
