#include "panels/ProfilePanel.h"

CProfilePanel::CProfilePanel() : CPanelDlg(res::IDD_PROFILE) {}
void CProfilePanel::LoadProfile(int) {}
void CProfilePanel::ShowPage(int) {}
void CProfilePanel::SetJapaneseOption(bool) {}
void CProfilePanel::OnLButtonUp(const wxPoint& point) {
    CPanelDlg::OnLButtonUp(point);
}
std::string CProfilePanel::SheetPath(int) {
    return {};
}
void CProfilePanel::DrawInitialImage() {
    CPanelDlg::DrawInitialImage();
}
int CProfilePanel::HitButton(const wxPoint&, wxRect&) {
    return 0;
}
bool CProfilePanel::JapOn() const {
    return false;
}
void CProfilePanel::ToggleProfileExtension() {}
