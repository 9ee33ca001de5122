/*
 * Draws a column of heroine buttons and turns a released one into an open album page. Drawing and
 * hit testing share ButtonPlace, so the picture and the clickable area stay together. Button
 * numbers run from 1, while places and sheet rows count from 0.
 */
#include "album/AlbumIndexPanel.h"

#include "core/VoskDoc.h"
#include "panels/AlbumPanel.h"

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 22;
// Sheet columns of a heroine's images; her row is at y 130 + 22 * heroine.
constexpr int kNormalX = 0;
constexpr int kPressedX = 100;

int ImageY(int heroine) {
    // Heroine 3 gives 130 + 22 * 3 = 196.
    return 130 + kButtonHeight * heroine;
}

} // namespace

CAlbumIndexPanel::CAlbumIndexPanel() : CIndexPanel(res::kAlbumIndexTemplate) {}

bool CAlbumIndexPanel::Create(wxWindow* /*owner*/) {
    return CreateUnowned();
}

void CAlbumIndexPanel::LoadSheets() {
    CPanelDlg::LoadSheets();
}

void CAlbumIndexPanel::InitMembers() {
    DrawButtons(0);
    m_nResult = -1;
}

void CAlbumIndexPanel::DrawButtons(int n) {
    for (int heroine = 0; heroine < 12; ++heroine)
        DrawButton(heroine + 1, false);
    m_nDayShown = n;
    m_nResult = -1;
}

int CAlbumIndexPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int heroine = 0; heroine < 12; ++heroine) {
        const wxRect button(ButtonPlace(heroine), wxSize(kButtonWidth, kButtonHeight));
        if (panel_layout::HitRect(button, point)) {
            rect = button;
            // One is added so that 0 can mean no hit: the third button, index 2, returns 3.
            return heroine + 1;
        }
    }
    return 0;
}

void CAlbumIndexPanel::DrawButton(int number, bool pressed) {
    const int heroine = number - 1;
    const wxPoint at = ButtonPlace(heroine);
    BltParts(at.x, at.y, kButtonWidth, kButtonHeight, pressed ? kPressedX : kNormalX,
             ImageY(heroine));
}

void CAlbumIndexPanel::OnLButtonUp(const wxPoint& point) {
    // Taken before the base handler runs, since the test below needs the state from before the
    // release.
    const bool pressed = !m_rcPressed.IsEmpty();
    CIndexPanel::OnLButtonUp(point);
    if (!pressed || !HasChoice() || !g_pDoc || !g_pDoc->m_pAlbumPanel)
        return;
    CAlbumPanel* page = g_pDoc->m_pAlbumPanel;
    // The page is filled before it is shown, so it does not appear with the previous heroine's
    // pictures.
    page->SetPage(GetChoice());
    Hide();
    page->ScriptShow(SW_SHOW);
}
