/*
 * Puts the background picture up and builds the panels on the first new document only; later ones
 * reuse both. Each new document then releases media, hides the page and raises the index. The
 * panel pointers may be null, so they are tested before use.
 */
#include "album/AlbumDoc.h"

#include "core/PanelSlots.h"
#include "core/VoskView.h"
#include "media/DataFolder.h"
#include "panels/AlbumPanel.h"
#include "panels/IndexPanel.h"

CAlbumDoc::CAlbumDoc() {
    for (std::string& name : m_settings.m_strName)
        name.clear();
    for (std::string& name : m_settings.m_strNameJ)
        name.clear();
}

bool CAlbumDoc::OnNewDocument() {
    if (m_bFirstStart) {
        m_bFirstStart = false;
        if (g_pView)
            g_pView->ShowPicture(GetDataPath() + "Bmp\\LOADBACK.BMP");
        CreateAlbumPanels();
    }
    ReleaseMediaObjects();
    // An open page closes and the index comes back, above the main window.
    if (m_pAlbumPanel)
        m_pAlbumPanel->ScriptShow(SW_HIDE);
    if (m_pIndexPanel) {
        m_pIndexPanel->Show();
        m_pIndexPanel->Raise();
    }
    return true;
}

void CAlbumDoc::CreateAlbumPanels() {
    for (const PanelSlot& slot : PanelSlots()) {
        // A filled slot is skipped, so calling this again creates no second panel.
        if (!slot.get || !slot.create || slot.get(*this))
            continue;
        slot.create(*this, nullptr);
        CPanelDlg* panel = slot.get(*this);
        if (panel && panel == m_pIndexPanel)
            panel->Show();
    }
}

void CAlbumDoc::Serialize(const std::string& /*path*/, bool /*storing*/) {}

void CAlbumDoc::OnMainWindowActivated() {
    // Setting the same page again is deliberate: SetPage rereads the record.
    if (m_pAlbumPanel)
        m_pAlbumPanel->SetPage(m_pAlbumPanel->GetPage());
}
