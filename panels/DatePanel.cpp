/*
 * Composes a card for one heroine from pieces of a shared sheet, plus a separate picture for the
 * special kinds. ShowDate redraws everything and resets the state, so one panel can serve again
 * and again. A press on OK is found by HitButton and shown by DrawButton; its release ends in
 * m_bDone, which the owner polls through IsDone.
 */
#include "panels/DatePanel.h"

#include "media/DataFolder.h"
#include "media/Loaders.h"

namespace {

constexpr int kHeroineCount = 12;

constexpr int kPortraitSize = 80;
constexpr int kPlateWidth = 100;
constexpr int kPlateHeight = 22;
constexpr int kStripWidth = 118;
constexpr int kStripHeight = 16;
constexpr int kStripKinds = 5;
constexpr int kSpecialWidth = 166;
constexpr int kSpecialHeight = 80;

const wxRect kOkRect{184, 112, 79, 21}; // hit area, one pixel short of the image
constexpr int kOkWidth = 80;
constexpr int kOkHeight = 22;
constexpr int kOkPressedX = 80;
constexpr int kOkPressedY = 621;

constexpr int kOkButton = 1;

} // namespace

CDatePanel::CDatePanel() : CPanelDlg(res::IDD_DATE) {}

void CDatePanel::LoadSheets() {
    CPanelDlg::LoadSheets();
    LoadBitmapFile(this, GetDataPath() + "Bmp\\DTE_SPCL.BMP", &m_bmpSpecial);
}

void CDatePanel::ShowDate(int heroine, int kind) {
    BltParts(0, 0, GetTemplate().width, GetTemplate().height, 0, 0);
    // Portrait and plate rows hold heroines 0..11 only; another index would
    // read art below them, so the card then shows no heroine.
    if (heroine >= 0 && heroine < kHeroineCount) {
        // Portraits lie three to a row, plates two. Heroine 7 has her portrait at column 1, row 2
        // (x 80, y 307) and her plate at column 1, row 3 (x 100, y 533).
        BltParts(14, 14, kPortraitSize, kPortraitSize, (heroine % 3) * kPortraitSize,
                 147 + kPortraitSize * (heroine / 3));
        BltParts(13, 112, kPlateWidth, kPlateHeight, (heroine % 2) * kPlateWidth,
                 467 + kPlateHeight * (heroine / 2));
    }
    // Kind 2 takes the strip at y 643 + 32 = 675; a negative kind draws neither strip nor picture.
    if (kind >= kStripKinds)
        BltParts(104, 13, kSpecialWidth, kSpecialHeight, 0, 0, &m_bmpSpecial);
    else if (kind >= 0)
        BltParts(106, 71, kStripWidth, kStripHeight, 0, 643 + kStripHeight * kind);
    CentreOverOwner();
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_bDone = false;
    RepaintNow();
}

int CDatePanel::HitButton(const wxPoint& point, wxRect& rect) {
    if (!panel_layout::HitRect(kOkRect, point))
        return 0;
    rect = kOkRect;
    return kOkButton;
}

// The released image is the card's own background, so sheet and client coordinates are the same.
void CDatePanel::DrawButton(int /*number*/, bool pressed) {
    if (pressed)
        BltParts(kOkRect.x, kOkRect.y, kOkWidth, kOkHeight, kOkPressedX, kOkPressedY);
    else
        BltParts(kOkRect.x, kOkRect.y, kOkWidth, kOkHeight, kOkRect.x, kOkRect.y);
}

void CDatePanel::OnButtonReleased(int /*number*/) {
    m_bDone = true;
}
