#include "panels/CommandPanel.h"

namespace {

// Top-left corners of the three 96 x 32 buttons.
constexpr int kButtonX[3] = {14, 122, 230};
constexpr int kButtonY = 6;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 32;
// Sheet rows of the buttons' images: normal at x 0, pressed at 96, the first
// button's greyed image at 192.
constexpr int kImageY[3] = {44, 76, 108};
constexpr int kPressedX = 96;
constexpr int kGreyedX = 192;

wxRect ButtonRect(int index) {
    return {kButtonX[index], kButtonY, kButtonWidth, kButtonHeight};
}

} // namespace

CCommandPanel::CCommandPanel() : CPanelDlg(res::IDD_COMMAND) {}

CCommandPanel::~CCommandPanel() = default;

bool CCommandPanel::Create(wxWindow* owner) {
    if (!CPanelDlg::Create(owner))
        return false;
    return true;
}

void CCommandPanel::InitMembers() {
    m_nResult = -1;
}

void CCommandPanel::SetButtons(bool firstEnabled) {
    m_bFirstEnabled = firstEnabled;
    DrawButtons();
    m_nResult = -1;
}

void CCommandPanel::DrawButtons() {
    BltParts(kButtonX[0], kButtonY, kButtonWidth, kButtonHeight, m_bFirstEnabled ? 0 : kGreyedX,
             kImageY[0]);
    for (int index = 1; index < 3; ++index)
        BltParts(kButtonX[index], kButtonY, kButtonWidth, kButtonHeight, 0, kImageY[index]);
}

int CCommandPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int index = 0; index < 3; ++index) {
        if (index == 0 && !m_bFirstEnabled)
            continue;
        if (panel_layout::HitRect(ButtonRect(index), point)) {
            rect = ButtonRect(index);
            return index + 1;
        }
    }
    return 0;
}

void CCommandPanel::DrawButton(int number, bool pressed) {
    const int index = number - 1;
    if (pressed)
        BltParts(kButtonX[index], kButtonY, kButtonWidth, kButtonHeight, kPressedX, kImageY[index]);
    else
        DrawButtons();
}

void CCommandPanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // Every release redraws the buttons and clears the result before a click
    // over the pressed button sets it again.
    SetButtons(m_bFirstEnabled);
    RepaintNow();
    if (!m_rcPressed.IsEmpty() && panel_layout::HitRect(m_rcPressed, point))
        m_nResult = m_nPressed - 1;
    m_rcPressed = wxRect();
    m_nPressed = 0;
}
