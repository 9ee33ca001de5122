#include "panels/AlertDlg.h"

#include <wx/app.h>

#include "media/DataFolder.h"
#include "media/Loaders.h"

CAlertDlg::CAlertDlg() : CPanelDlg(res::IDD_ALERT) {}

CAlertDlg::~CAlertDlg() = default;

bool CAlertDlg::Create(wxWindow* owner) {
    if (!owner)
        owner = wxGetActiveWindow();
    if (!CreatePanelWindow(owner))
        return false;
    CentreOverOwner();
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { OnRButtonDown(); });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive())
            m_bWasActive = true;
        else
            OnFocusLost();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        OnFocusLost();
    });
    return true;
}

void CAlertDlg::LoadSheets() {
    // The picture is the whole image: it replaces the back buffer's content.
    m_dcBack.SetBackground(*wxWHITE_BRUSH);
    m_dcBack.Clear();
    if (LoadBitmapFile(this, GetDataPath() + GetTemplate().partsSheet, &m_picture))
        BltParts(0, 0, m_picture.GetWidth(), m_picture.GetHeight(), 0, 0, &m_picture);
}

void CAlertDlg::OnOK() {
    Finish(wxID_OK);
}
void CAlertDlg::OnCancel() {
    Finish(wxID_CANCEL);
}
void CAlertDlg::OnLButtonDown(const wxPoint&) {
    Finish(wxID_OK);
}
void CAlertDlg::OnRButtonDown() {
    Finish(wxID_OK);
}

bool CAlertDlg::OnOtherKey(int) {
    Finish(wxID_OK);
    return true;
}

void CAlertDlg::OnFocusLost() {
    // Only a box that had become active can lose the focus to another window;
    // this ignores the deactivation some desktops send while mapping it.
    if (m_bWasActive)
        Finish(wxID_OK);
}

void CAlertDlg::Finish(int result) {
    if (m_bFinished)
        return;
    m_bFinished = true;
    EndWith(result);
}
