#include "panels/MapPanel.h"

CMapPanel::CMapPanel() : CPanelDlg(res::IDD_MAP) {}

void CMapPanel::LoadSheets() {
    CPanelDlg::LoadSheets();
}

void CMapPanel::InitMembers() {}

wxPoint CMapPanel::CellOrigin(const std::string&) {
    return {};
}

void CMapPanel::SetLocation(const std::string&) {}
