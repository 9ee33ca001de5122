#include "panels/PhotoPanel.h"

CPhotoPanel::CPhotoPanel() : CPanelDlg(res::IDD_PHOTO) {}
void CPhotoPanel::LoadPhotos(int) {}
void CPhotoPanel::Redraw() {}
std::string CPhotoPanel::PhotoPath(int, int) {
    return {};
}
void CPhotoPanel::InitMembers() {}
int CPhotoPanel::HitButton(const wxPoint&, wxRect&) {
    return 0;
}
void CPhotoPanel::OnButtonReleased(int) {}
