/*
 * Draws one album page into the back buffer and turns clicks on it into a picture choice or a
 * close request. LoadSheets fills the bitmaps, SetPage chooses the page, and DrawPage copies the
 * background and then the open thumbnails over it. A press leaves its rectangle in m_rcPressed and
 * its number in m_nPressed; the release reads both, acts if the pointer is still inside, and
 * clears them. Positions, slot count and the close number come from m_layout, while the virtual
 * members decide which slots are open and what a choice does.
 */
#include "panels/AlbumPanel.h"

#include "core/CgRecord.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"

// clang-format off
// Rows of four (the fourth row has two); the fifth row of the page sheet
// (slots 26..29) is the album viewer's.
const wxPoint g_aSlotPos[kAlbumMaxSlots] = {
    {39, 14},  {107, 14},  {175, 14},  {243, 14},
    {39, 64},  {107, 64},  {175, 64},  {243, 64},
    {39, 114}, {107, 114}, {175, 114}, {243, 114},
    {39, 164}, {107, 164},
    {39, 214}, {107, 214}, {175, 214}, {243, 214},
    {39, 264}, {107, 264}, {175, 264}, {243, 264},
    {39, 314}, {107, 314}, {175, 314}, {243, 314},
    {39, 364}, {107, 364}, {175, 364}, {243, 364},
};
// Runs parallel to g_aSlotPos, so both tables must keep the same slot order. The cells are 64 x 48
// without gaps; the row with two slots ends at slot 13 {64, 144}, and slot 14 starts the next row
// at {0, 192}.
const wxPoint g_aSlotSrc[kAlbumMaxSlots] = {
    {0, 0},   {64, 0},   {128, 0},   {192, 0},
    {0, 48},  {64, 48},  {128, 48},  {192, 48},
    {0, 96},  {64, 96},  {128, 96},  {192, 96},
    {0, 144}, {64, 144},
    {0, 192}, {64, 192}, {128, 192}, {192, 192},
    {0, 240}, {64, 240}, {128, 240}, {192, 240},
    {0, 288}, {64, 288}, {128, 288}, {192, 288},
    {0, 336}, {64, 336}, {128, 336}, {192, 336},
};
// clang-format on

const AlbumLayout kGameAlbumLayout{
    "Bmp\\PART_ALB.BMP", 26, {324, 419}, {211, 372, 96, 32}, {0, 419}, {96, 419}, {192, 419}, 27};

namespace {

std::string TwoDigits(int value) {
    std::string digits;
    FormatDigits(&value, digits, 2);
    return digits;
}

} // namespace

// No separator is inserted, so dataFolder must already end with one. Page 3 and CG 7 give
// "Bmp\LVCG0307.BMP" below it.
std::string AlbumPicturePath(const std::string& dataFolder, int page, int cgNumber) {
    return dataFolder + "Bmp\\LVCG" + TwoDigits(page) + TwoDigits(cgNumber) + ".BMP";
}

std::string AlbumPageSheetPath(int page) {
    return "Bmp\\ALB_AL" + TwoDigits(page) + ".BMP";
}

CAlbumPanel::CAlbumPanel()
    : CAlbumPanel(*res::FindPanelTemplate(res::IDD_ALBUM), kGameAlbumLayout) {}

// m_layout is a reference, so the layout passed in must outlive the panel; kGameAlbumLayout does,
// being a namespace-scope constant.
CAlbumPanel::CAlbumPanel(const res::PanelTemplate& row, const AlbumLayout& layout)
    : CPanelDlg(row), m_layout(layout) {}

wxRect CAlbumPanel::SlotRect(int slot) {
    return {g_aSlotPos[slot].x, g_aSlotPos[slot].y, kThumbWidth, kThumbHeight};
}

// Loads every page's sheet up front, so that changing the page later only copies pixels.
void CAlbumPanel::LoadSheets() {
    LoadBitmapFile(this, GetDataPath() + m_layout.partsSheet, &m_bmpParts);
    for (int page = 0; page < kAlbumPages; ++page)
        LoadBitmapFile(this, GetDataPath() + AlbumPageSheetPath(page), &m_bmpPage[page]);
}

void CAlbumPanel::DrawInitialImage() {
    BltParts(0, 0, m_layout.page.x, m_layout.page.y, 0, 0);
}

// The range tests stand before the array access and protect it; without a document every slot
// counts as closed.
bool CAlbumPanel::IsSlotOpen(int page, int slot) const {
    return g_pDoc && page >= 0 && page < kAlbumPages && slot >= 0 && slot < kAlbumSlots &&
           g_pDoc->m_cgSeen[page][slot] != 0;
}

// Has no range check, unlike IsSlotOpen: page and slot must already be valid.
int CAlbumPanel::CgNumberOf(int page, int slot) const {
    return g_aCgOrder[page][slot];
}

void CAlbumPanel::OnPictureChosen(const std::string& picturePath) {
    if (g_pView) {
        g_pView->ShowPicture(picturePath);
        g_pView->Refresh(false);
    }
    UnlockAlbumPicture(picturePath);
}

// Dropping the old press matters: with an empty m_rcPressed, a release that follows the page
// change returns early and cannot choose a picture from the new page.
void CAlbumPanel::SetPage(int heroine) {
    m_nPage = heroine;
    m_rcPressed = wxRect();
    m_nPressed = 0;
    m_bCloseRequested = false;
    DrawPage();
}

void CAlbumPanel::DrawPage() {
    // The background must come first because it covers the whole page. Closed slots simply keep
    // what it shows there.
    BltParts(0, 0, m_layout.page.x, m_layout.page.y, 0, 0);
    for (int slot = 0; slot < m_layout.slotCount; ++slot)
        if (IsSlotOpen(m_nPage, slot))
            DrawThumbnail(slot);
}

// Overwrites the whole cell, which is also how a darkened slot gets its normal look back. m_nPage
// indexes the sheets unchecked and must be a valid page.
void CAlbumPanel::DrawThumbnail(int slot) {
    BltParts(g_aSlotPos[slot].x, g_aSlotPos[slot].y, kThumbWidth, kThumbHeight, g_aSlotSrc[slot].x,
             g_aSlotSrc[slot].y, &m_bmpPage[m_nPage]);
}

void CAlbumPanel::DarkenSlot(int slot) {
    if (!m_bmpParts.HasBitmap() || !m_bmpBack.IsOk())
        return;
    const wxRect rect = SlotRect(slot);
    // A bitmap must not be selected into a memory DC while its pixels are read, so it is taken out
    // here and put back before the result is drawn.
    m_dcBack.SelectObject(wxNullBitmap);
    wxImage region = m_bmpBack.GetSubBitmap(rect).ConvertToImage();
    m_dcBack.SelectObject(m_bmpBack);
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            // The mask pixel carries red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. A
            // red of 0xC8 under a mask byte of 0xF0 becomes 0xC0; 0xFF keeps a channel and 0
            // blackens it.
            const uint32_t mask = m_bmpParts.GetPixel(m_layout.mask.x + x, m_layout.mask.y + y);
            region.SetRGB(x, y, region.GetRed(x, y) & (mask >> 16),
                          region.GetGreen(x, y) & ((mask >> 8) & 0xFF),
                          region.GetBlue(x, y) & (mask & 0xFF));
        }
    }
    m_dcBack.DrawBitmap(wxBitmap(region, 24), rect.x, rect.y);
}

void CAlbumPanel::DrawButton(int number, bool pressed) {
    // The close number is tested before the slots. In the game's layout it is 27, just above the
    // slot numbers 1..26, so the two ranges do not meet.
    if (number == m_layout.closeNumber) {
        const wxPoint& image = pressed ? m_layout.closePressed : m_layout.closeNormal;
        BltParts(m_layout.closeButton.x, m_layout.closeButton.y, m_layout.closeButton.width,
                 m_layout.closeButton.height, image.x, image.y);
        return;
    }
    const int slot = number - 1;
    if (slot < 0 || slot >= m_layout.slotCount)
        return;
    if (pressed)
        DarkenSlot(slot);
    else
        DrawThumbnail(slot);
}

// Capturing the mouse lets the release arrive even when the pointer has left the window, so a
// darkened slot can be restored.
void CAlbumPanel::OnLButtonDown(const wxPoint& point) {
    if (!HasCapture() && IsShownOnScreen())
        CaptureMouse();
    for (int slot = 0; slot < m_layout.slotCount; ++slot) {
        if (!panel_layout::HitRect(SlotRect(slot), point) || !IsSlotOpen(m_nPage, slot))
            continue;
        DarkenSlot(slot);
        m_rcPressed = SlotRect(slot);
        // Stored as slot + 1 because 0 stands for no press.
        m_nPressed = slot + 1;
    }
    if (panel_layout::HitRect(m_layout.closeButton, point)) {
        BltParts(m_layout.closeButton.x, m_layout.closeButton.y, m_layout.closeButton.width,
                 m_layout.closeButton.height, m_layout.closePressed.x, m_layout.closePressed.y);
        m_nPressed = m_layout.closeNumber;
        m_rcPressed = m_layout.closeButton;
    }
    if (!m_rcPressed.IsEmpty())
        RepaintNow();
}

void CAlbumPanel::OnLButtonUp(const wxPoint& point) {
    if (HasCapture())
        ReleaseMouse();
    if (m_rcPressed.IsEmpty())
        return;
    const bool inside = panel_layout::HitRect(m_rcPressed, point);
    if (m_nPressed == m_layout.closeNumber && inside)
        m_bCloseRequested = true;
    // The close button and a pressed slot are restored wherever the mouse was released; only the
    // action depends on being inside.
    BltParts(m_layout.closeButton.x, m_layout.closeButton.y, m_layout.closeButton.width,
             m_layout.closeButton.height, m_layout.closeNormal.x, m_layout.closeNormal.y);
    // For the game's close button this gives 26, which is not below slotCount, so the slot branch
    // is skipped.
    const int slot = m_nPressed - 1;
    if (slot >= 0 && slot < m_layout.slotCount) {
        DrawThumbnail(slot);
        if (inside)
            OnPictureChosen(AlbumPicturePath(GetDataPath(), m_nPage, CgNumberOf(m_nPage, slot)));
    }
    // The close button's normal image is shown at once too, not only a slot's.
    RepaintNow();
    m_rcPressed = wxRect();
    m_nPressed = 0;
}
