/*
 * Shows one of three photos behind a row of tabs. LoadPhotos fills the bitmaps, and Redraw
 * composes tabs, labels and the photo picked by m_nTab into the back buffer. Clicks come through
 * the button pattern of CPanelDlg: HitButton names the tab under the point and OnButtonReleased
 * makes it the shown one. m_nTab indexes the photos and the places, so it must stay within 0..2.
 */
#include "panels/PhotoPanel.h"

#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"

namespace {

constexpr int kTabs = 3;
const wxRect kTabRowSrc(4, 4, 183, 21);
const wxPoint kSelectedShapeSrc(4, 4);
const wxPoint kUnselectedShapeSrc(65, 4);
const wxSize kTabShape(61, 21);
const wxPoint kTabPlace[kTabs] = {{4, 4}, {65, 4}, {126, 4}};
const wxSize kLabelSize(56, 15);
const int kLabelSrcX[kTabs] = {9, 65, 120};
constexpr int kSelectedLabelSrcY = 30;
constexpr int kUnselectedLabelSrcY = 45;
const int kLabelX[kTabs] = {7, 68, 128};
constexpr int kSelectedLabelY = 7;
constexpr int kUnselectedLabelY = 8;
const wxPoint kPhotoAt(9, 30);
const wxSize kPhotoSize(200, 320);
const wxRect kTabClick[kTabs] = {{4, 4, 61, 21}, {65, 4, 61, 21}, {126, 4, 61, 21}};

std::string TwoDigits(int value) {
    std::string digits;
    FormatDigits(&value, digits, 2);
    return digits;
}

} // namespace

CPhotoPanel::CPhotoPanel() : CPanelDlg(res::IDD_PHOTO) {}

std::string CPhotoPanel::PhotoPath(int heroine, int tab) {
    // Heroine 3 and tab 1 give Bmp\PCT_0301.BMP.
    return "Bmp\\PCT_" + TwoDigits(heroine) + TwoDigits(tab) + ".BMP";
}

void CPhotoPanel::InitMembers() {
    // Set before LoadPhotos, whose Redraw already reads it.
    m_nTab = 1;
    LoadPhotos(0);
}

void CPhotoPanel::LoadPhotos(int heroine) {
    for (int tab = 0; tab < kTabs; ++tab)
        LoadBitmapFile(this, GetDataPath() + PhotoPath(heroine, tab), &m_bmpPhoto[tab]);
    Redraw();
    RepaintNow();
}

void CPhotoPanel::Redraw() {
    BltParts(kTabRowSrc.x, kTabRowSrc.y, kTabRowSrc.width, kTabRowSrc.height, kTabRowSrc.x,
             kTabRowSrc.y);
    // The row in the sheet has tab 0 selected, so only another choice needs tab 0 covered by the
    // unselected shape and its own place by the selected one.
    if (m_nTab != 0) {
        BltParts(kTabPlace[0].x, kTabPlace[0].y, kTabShape.x, kTabShape.y, kUnselectedShapeSrc.x,
                 kUnselectedShapeSrc.y);
        BltParts(kTabPlace[m_nTab].x, kTabPlace[m_nTab].y, kTabShape.x, kTabShape.y,
                 kSelectedShapeSrc.x, kSelectedShapeSrc.y);
    }
    // Labels come after the shapes, which would otherwise cover them.
    for (int k = 0; k < kTabs; ++k) {
        const bool selected = k == m_nTab;
        BltParts(kLabelX[k], selected ? kSelectedLabelY : kUnselectedLabelY, kLabelSize.x,
                 kLabelSize.y, kLabelSrcX[k], selected ? kSelectedLabelSrcY : kUnselectedLabelSrcY);
    }
    BltParts(kPhotoAt.x, kPhotoAt.y, kPhotoSize.x, kPhotoSize.y, 0, 0, &m_bmpPhoto[m_nTab]);
}

// Tab numbers are 1..3 in the button pattern (0 means none).
int CPhotoPanel::HitButton(const wxPoint& point, wxRect& rect) {
    for (int k = 0; k < kTabs; ++k) {
        // The shown tab is not a button: a point on it gives 0 and leaves rect untouched.
        if (k != m_nTab && panel_layout::HitRect(kTabClick[k], point)) {
            rect = kTabClick[k];
            return k + 1;
        }
    }
    return 0;
}

void CPhotoPanel::OnButtonReleased(int number) {
    // Undoes the + 1 of HitButton: button 3 shows tab 2.
    m_nTab = number - 1;
    Redraw();
}
