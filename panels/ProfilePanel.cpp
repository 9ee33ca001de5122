/*
 * Shows a heroine's profile as five tabbed pages cut from one sheet, with an optional Japanese box
 * below the page. LoadProfile, a tab click, the toggle and switching the translation off all end
 * in ShowPage, which composes the back buffer and repaints. It picks box or glyph from m_bExpanded
 * and the document's setting, so both must be up to date before the call. The mouse handlers are
 * overridden whole, and tabs are numbered from 0 here.
 */
#include "panels/ProfilePanel.h"

#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"

namespace {

constexpr int kPages = 5;
constexpr int kWidth = 348;
constexpr int kCollapsedHeight = 167;
// The box ends here: 152 + 92 = 244. The collapsed height is likewise the page's end, 37 + 130 =
// 167.
constexpr int kExpandedHeight = 244;
constexpr int kBackgroundHeight = 151;
const wxRect kTabRowSrc(9, 4, 304, 24);
const wxPoint kSelectedShapeSrc(9, 4);
const wxPoint kUnselectedShapeSrc(70, 4);
const wxSize kTabShape(60, 24);
const int kTabPlaceX[kPages] = {9, 70, 131, 192, 253};
constexpr int kTabPlaceY = 4;
const wxSize kLabelSize(56, 15);
constexpr int kLabelSrcX0 = 4;
constexpr int kLabelSrcStep = 56;
constexpr int kSelectedLabelSrcY = 64;
constexpr int kUnselectedLabelSrcY = 80;
const int kLabelX[kPages] = {11, 71, 132, 193, 254};
constexpr int kSelectedLabelY = 7;
constexpr int kUnselectedLabelY = 8;
// Profile sheet: page k at (0, 130k) 348 x 130, its Japanese box at
// (348, 92k) 348 x 92.
constexpr int kPageHeight = 130;
constexpr int kPageY = 37;
constexpr int kBoxX = 348;
constexpr int kBoxHeight = 92;
// The box starts 15 rows above the page's end at 167, so it must be drawn after the page.
constexpr int kBoxY = 152;
const wxPoint kGlyphSrc(11, 95);
const wxSize kGlyphSize(10, 10);
const wxPoint kGlyphAt(11, 152);
const wxRect kGlyphClick(11, 152, 10, 10);
const wxRect kTabClick[kPages] = {
    {5, 4, 60, 24}, {66, 4, 60, 24}, {127, 4, 60, 24}, {188, 4, 60, 24}, {249, 4, 60, 24}};

} // namespace

CProfilePanel::CProfilePanel() : CPanelDlg(res::IDD_PROFILE) {}

std::string CProfilePanel::SheetPath(int heroine) {
    std::string digits;
    FormatDigits(&heroine, digits, 2);
    return "Bmp\\PRF_TL" + digits + ".BMP";
}

bool CProfilePanel::JapOn() const {
    // Without a document the translation counts as off.
    return g_pDoc && g_pDoc->m_settings.m_bJap;
}

void CProfilePanel::DrawInitialImage() {
    BltParts(0, 0, kWidth, kBackgroundHeight, 0, 0);
    if (JapOn())
        BltParts(kGlyphAt.x, kGlyphAt.y, kGlyphSize.x, kGlyphSize.y, kGlyphSrc.x, kGlyphSrc.y);
}

void CProfilePanel::LoadProfile(int heroine) {
    LoadBitmapFile(this, GetDataPath() + SheetPath(heroine), &m_bmpSheet);
    m_nPage = 0;
    ShowPage(0);
}

// Draws the page but leaves m_nPage to the caller; a number outside 0..4 draws nothing.
void CProfilePanel::ShowPage(int page) {
    if (page < 0 || page >= kPages)
        return;
    BltParts(kTabRowSrc.x, kTabRowSrc.y, kTabRowSrc.width, kTabRowSrc.height, kTabRowSrc.x,
             kTabRowSrc.y);
    // The sheet's row shows tab 0 selected, so page 0 needs no shapes of its own.
    if (page != 0) {
        BltParts(kTabPlaceX[0], kTabPlaceY, kTabShape.x, kTabShape.y, kUnselectedShapeSrc.x,
                 kUnselectedShapeSrc.y);
        BltParts(kTabPlaceX[page], kTabPlaceY, kTabShape.x, kTabShape.y, kSelectedShapeSrc.x,
                 kSelectedShapeSrc.y);
    }
    // Page 2 is read from y = 260 of the sheet. This copy also wipes the glyph or the box's upper
    // rows, which is why they are drawn again below.
    BltParts(0, kPageY, kWidth, kPageHeight, 0, kPageHeight * page, &m_bmpSheet);
    for (int k = 0; k < kPages; ++k) {
        const bool selected = k == page;
        BltParts(kLabelX[k], selected ? kSelectedLabelY : kUnselectedLabelY, kLabelSize.x,
                 kLabelSize.y, kLabelSrcX0 + kLabelSrcStep * k,
                 selected ? kSelectedLabelSrcY : kUnselectedLabelSrcY);
    }
    if (JapOn()) {
        if (m_bExpanded)
            BltParts(0, kBoxY, kWidth, kBoxHeight, kBoxX, kBoxHeight * page, &m_bmpSheet);
        else
            BltParts(kGlyphAt.x, kGlyphAt.y, kGlyphSize.x, kGlyphSize.y, kGlyphSrc.x, kGlyphSrc.y);
    }
    RepaintNow();
}

void CProfilePanel::OnLButtonDown(const wxPoint& point) {
    // Only a window on screen can hold the capture (tests press hidden ones).
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
    for (int k = 0; k < kPages; ++k) {
        if (k != m_nPage && panel_layout::HitRect(kTabClick[k], point)) {
            m_rcPressed = kTabClick[k];
            // Page 0 is a valid value here, so a non-empty m_rcPressed, not this number, marks a
            // pending press.
            m_nPressed = k;
            return;
        }
    }
}

void CProfilePanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    // Acts only when the release falls in the rectangle that was pressed; sliding off the tab
    // cancels the click.
    if (!m_rcPressed.IsEmpty() && panel_layout::HitRect(m_rcPressed, point)) {
        m_nPage = m_nPressed;
        ShowPage(m_nPage);
    }
    // The glyph lies at y 152..161 and the tabs at 4..27, so one release never does both.
    if (panel_layout::HitRect(kGlyphClick, point) && JapOn())
        ToggleProfileExtension();
    m_rcPressed = wxRect();
    m_nPressed = 0;
}

void CProfilePanel::ToggleProfileExtension() {
    if (!m_bExpanded) {
        SetClientSizeOnly(kWidth, kExpandedHeight);
        // Changed before the ShowPage below, which reads it to choose between box and glyph.
        m_bExpanded = true;
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        // Restores the background first; the page drawn by ShowPage then covers what the box left
        // down to row 166, the last one visible when collapsed.
        BltParts(0, 0, kWidth, kBackgroundHeight, 0, 0);
        m_bExpanded = false;
    }
    ShowPage(m_nPage);
}

void CProfilePanel::SetJapaneseOption(bool on) {
    m_bExpanded = false;
    if (on) {
        BltParts(kGlyphAt.x, kGlyphAt.y, kGlyphSize.x, kGlyphSize.y, kGlyphSrc.x, kGlyphSrc.y);
    } else {
        SetClientSizeOnly(kWidth, kCollapsedHeight);
        BltParts(0, 0, kWidth, kBackgroundHeight, 0, 0);
        // ShowPage asks the document, not the argument, so the setting must already be off for the
        // glyph to stay away.
        ShowPage(m_nPage);
    }
    RepaintNow();
}
