// The document's Save and Open commands and LoadGame.
#include "core/VoskDoc.h"

#include <cstdlib>
#include <optional>

#include "core/SaveDialogs.h"
#include "core/SaveFile.h"
#include "panels/PanelDlg.h"
#include "platform/Profile.h"
#include "res/Menus.h"

namespace {

constexpr int kPanelCount = 15;

// The state a save holds: the day and records as they are, the heroine
// state as it was at the start of the day.
save::SaveState CaptureSaveState(const CVoskDoc& doc) {
    save::SaveState s;
    s.day = doc.m_nDay;
    for (int h = 0; h < kHeroines; ++h) {
        s.score[h] = doc.m_dayStart.m_score[h];
        for (int d = 0; d < kDays; ++d)
            s.dayFlags[h][d] = doc.m_dayStart.m_dayFlags[h][d];
        for (int j = 0; j < kAlbumSlots; ++j)
            s.cgSeen[h][j] = doc.m_dayStart.m_cgSeen[h][j];
        int d = 0;
        for (const std::string& record : doc.m_records[h].GetLines()) {
            if (d == kDays)
                break;
            s.records[h][d++] = record;
        }
    }
    return s;
}

// Takes over a save's state as the live and start-of-day state and sets the
// driver to begin the saved day.
void ApplySaveState(CVoskDoc& doc, const save::SaveState& s) {
    doc.m_nDay = s.day;
    for (int h = 0; h < kHeroines; ++h) {
        doc.m_score[h] = s.score[h];
        for (int d = 0; d < kDays; ++d)
            doc.m_dayFlags[h][d] = s.dayFlags[h][d];
        for (int j = 0; j < kAlbumSlots; ++j)
            doc.m_cgSeen[h][j] = s.cgSeen[h][j];
        doc.m_records[h].RemoveAll();
        for (const std::string& record : s.records[h])
            doc.m_records[h].AddTail(record);
    }
    for (int h = 0; h < kHeroines; ++h) {
        doc.m_dayStart.m_score[h] = doc.m_score[h];
        for (int d = 0; d < kDays; ++d)
            doc.m_dayStart.m_dayFlags[h][d] = doc.m_dayFlags[h][d];
        for (int j = 0; j < kAlbumSlots; ++j)
            doc.m_dayStart.m_cgSeen[h][j] = doc.m_cgSeen[h][j];
    }
    doc.m_nMode = kModePlay;
    doc.m_nStep = 0;
    for (int slot = 0; slot < kPanelCount; ++slot) {
        if (CPanelDlg* panel = doc.GetPanel(slot))
            panel->Hide();
    }
}

// The folder the dialogs open in: the last one used, else the home folder.
std::string DialogFolder() {
    std::string folder = platform::GetProfileString("file", "dir");
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = home ? std::string(home) + "/" : std::string();
    }
    return folder;
}

} // namespace

void CVoskDoc::OnFileSaveCommand(wxCommandEvent&) {
    OnFileSave();
}

void CVoskDoc::OnFileOpenCommand(wxCommandEvent&) {
    OnFileOpen();
}

void CVoskDoc::OnUpdateFileCommand(wxUpdateUIEvent& event) {
    event.Enable(true);
}

void CVoskDoc::OnFileSave() {
    docio::FileDialogRequest request;
    request.save = true;
    request.defaultExtension = "vld";
    request.fileName = save::ProposedFileName(m_nDay);
    request.filter = docio::kSaveFilter;
    request.initialFolder = DialogFolder();
    const std::optional<std::string> chosen = docio::RunFileDialog(request);
    if (!chosen)
        return;
    const std::string path = save::WithDefaultExtension(*chosen);
    platform::WriteProfileString("file", "dir", save::FolderOf(path));
    platform::WriteProfileString("file", "last", path);
    if (!save::WriteFileReplacing(path, save::WriteVld(CaptureSaveState(*this))))
        docio::ShowMessage(docio::kCantOpenMessage);
}

void CVoskDoc::OnFileOpen() {
    docio::FileDialogRequest request;
    request.filter = docio::kOpenFilter;
    request.initialFolder = DialogFolder();
    const std::optional<std::string> chosen = docio::RunFileDialog(request);
    if (!chosen)
        return;
    const std::string& path = *chosen;
    platform::WriteProfileString("file", "dir", save::FolderOf(path));
    // The file is read whole before anything of the game changes, so that a
    // file that cannot be read leaves the game exactly as it was.
    save::SaveState state;
    save::ReadError error = save::ReadError::None;
    if (!save::ReadSaveFile(path, save::KindForOpen(path), state, &error)) {
        if (error == save::ReadError::NotAFile)
            docio::ShowMessage(docio::kCantOpenMessage);
        else if (error != save::ReadError::None)
            docio::ShowMessage(docio::kBadSaveMessage);
        return;
    }
    m_nEndingHeroine = -1;
    ReleaseMediaObjects();
    ResetPanels();
    platform::WriteProfileString("file", "last", path);
    ApplySaveState(*this, state);
}

bool CVoskDoc::LoadGame(const std::string& path) {
    m_nEndingHeroine = -1;
    ReleaseMediaObjects();
    ResetPanels();
    const std::optional<save::FileKind> kind = save::KindForLoadGame(path);
    if (!kind)
        return false;
    save::SaveState state;
    if (!save::ReadSaveFile(path, *kind, state))
        return false;
    ApplySaveState(*this, state);
    return true;
}

// The document's command table (the frame routes menu, accelerator and
// toolbar commands to it).
// clang-format off
wxBEGIN_EVENT_TABLE(CVoskDoc, wxEvtHandler)
    EVT_MENU(res::ID_FILE_SAVE, CVoskDoc::OnFileSaveCommand)
    EVT_MENU(res::ID_FILE_OPEN, CVoskDoc::OnFileOpenCommand)
    EVT_UPDATE_UI(res::ID_FILE_SAVE, CVoskDoc::OnUpdateFileCommand)
    EVT_UPDATE_UI(res::ID_FILE_OPEN, CVoskDoc::OnUpdateFileCommand)
wxEND_EVENT_TABLE()
