#include "panels/AlbumPanel.h"

const int g_aCgOrder[kAlbumPages][26] = {};
const wxPoint g_aSlotPos[kAlbumMaxSlots] = {};
const wxPoint g_aSlotSrc[kAlbumMaxSlots] = {};
const AlbumLayout kGameAlbumLayout{
    "Bmp\\PART_ALB.BMP", 26, {324, 419}, {211, 372, 96, 32}, {0, 419}, {96, 419}, {192, 419}, 27};

std::string AlbumPicturePath(const std::string&, int, int) {
    return {};
}
std::string AlbumPageSheetPath(int) {
    return {};
}

CAlbumPanel::CAlbumPanel() : CAlbumPanel(res::IDD_ALBUM, kGameAlbumLayout) {}
CAlbumPanel::CAlbumPanel(int templateId, const AlbumLayout& layout)
    : CPanelDlg(templateId), m_layout(layout) {}
void CAlbumPanel::SetPage(int) {}
void CAlbumPanel::OnLButtonDown(const wxPoint&) {}
void CAlbumPanel::OnLButtonUp(const wxPoint&) {}
wxRect CAlbumPanel::SlotRect(int) {
    return {};
}
void CAlbumPanel::LoadSheets() {}
void CAlbumPanel::DrawInitialImage() {}
bool CAlbumPanel::IsSlotOpen(int, int) const {
    return false;
}
int CAlbumPanel::CgNumberOf(int, int) const {
    return 0;
}
void CAlbumPanel::OnPictureChosen(const std::string&) {}
void CAlbumPanel::DrawPage() {}
void CAlbumPanel::DrawThumbnail(int) {}
