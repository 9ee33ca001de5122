/*
 * Creates the document, the frame and the view, in that order, on the first successful way into
 * OpenNew or OpenDocumentFile, and reuses them afterwards. A file is checked for readability
 * before anything is created, then put in the recent list and, if it holds bytes, passed to the
 * document. Closing the frame closes the document first, and the handlers bound in BindFrame clear
 * the frame and view pointers once the window is destroyed.
 */
#include "core/DocTemplate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/MainFrame.h"
#include "core/ProgramInfo.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "platform/DataPath.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kRecentSection = "Recent File List";

CSingleDocTemplate::MessageFn g_message = nullptr;

void ShowOpenFailed() {
    if (g_message) {
        g_message(CSingleDocTemplate::kOpenFailedMessage);
        return;
    }
    platform::ShowMessageBox(CSingleDocTemplate::kOpenFailedMessage,
                             wxString::FromUTF8(GetProgram().title), wxOK | wxICON_EXCLAMATION);
}

} // namespace

void CRecentFileList::ReadList() {
    m_files.clear();
    for (std::size_t i = 1; i <= m_size; ++i) {
        std::string file =
            platform::GetProfileString(kRecentSection, "File" + std::to_string(i), "");
        // Blank entries are skipped, so a gap in the profile closes up: File1 and File3 alone
        // become positions 0 and 1.
        if (!file.empty())
            m_files.push_back(std::move(file));
    }
}

void CRecentFileList::WriteList() const {
    // Goes up to m_size, not to the list's length: entries beyond the list are blanked, so no
    // older path stays in them.
    for (std::size_t i = 1; i <= m_size; ++i) {
        const std::string entry = "File" + std::to_string(i);
        platform::WriteProfileString(kRecentSection, entry,
                                     i <= m_files.size() ? m_files[i - 1] : "");
    }
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_size == 0)
        return;
    // With room for four, adding c to a, b, c, d gives c, a, b, d; adding e then drops d.
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > m_size)
        m_files.resize(m_size);
}

FileCheck CheckDocumentFile(const std::string& path) {
    FileCheck check;
    if (path.empty())
        return check;
    const std::string fsPath = platform::ToFileSystemPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fsPath, ec))
        return check;
    std::ifstream in(fsPath, std::ios::binary);
    if (!in)
        return check;
    check.readable = true;
    check.empty = in.peek() == std::ifstream::traits_type::eof();
    return check;
}

std::string FullPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

CSingleDocTemplate::CSingleDocTemplate() = default;

CSingleDocTemplate::~CSingleDocTemplate() {
    DeleteDocument();
}

void CSingleDocTemplate::SetMessageForTests(MessageFn fn) {
    g_message = fn;
}

bool CSingleDocTemplate::CreateObjects() {
    // Once the document exists nothing is made again; the answer is then whether there is a frame.
    if (m_pDoc)
        return m_pFrame != nullptr;
    // The document first: its constructor reads the settings that the frame
    // and view may look at.
    m_pDoc = GetProgram().createDocument();
    auto* frame = new CMainFrame();
    if (!frame->Create()) {
        frame->Destroy();
        return false;
    }
    m_pFrame = frame;
    m_pView = GetProgram().createView();
    if (!m_pView->Create(frame)) {
        // BindFrame has not run yet, so no destroy handler would clear the pointers; it is done by
        // hand here.
        delete m_pView;
        m_pView = nullptr;
        frame->Destroy();
        m_pFrame = nullptr;
        return false;
    }
    frame->SetView(m_pView);
    frame->SetCommandTargets(m_pView, m_pDoc.get());
    BindFrame();
    return true;
}

void CSingleDocTemplate::BindFrame() {
    // wxWidgets runs the handler bound last first, so the document closes before
    // CMainFrame::OnClose, which Create bound earlier; Skip passes the event on to it.
    m_pFrame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        CloseDocument();
        event.Skip();
    });
    m_pFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate up to the frame as well, hence the comparison.
        if (event.GetEventObject() == m_pFrame) {
            m_pFrame = nullptr;
            m_pView = nullptr;
        }
        event.Skip();
    });
    m_pFrame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        ++m_nMenusOpen;
        event.Skip();
    });
    m_pFrame->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
        m_nMenusOpen = std::max(0, m_nMenusOpen - 1);
        event.Skip();
    });
}

bool CSingleDocTemplate::OpenNew() {
    if (!CreateObjects())
        return false;
    return m_pDoc->OnNewDocument();
}

bool CSingleDocTemplate::OpenDocumentFile(const std::string& path) {
    const std::string full = FullPath(path);
    const FileCheck check = CheckDocumentFile(full);
    if (!check.readable) {
        ShowOpenFailed();
        return false;
    }
    if (!CreateObjects())
        return false;
    m_recent.Add(full);
    if (!check.empty)
        m_pDoc->Serialize(full, false);
    return true;
}

void CSingleDocTemplate::CloseDocument() {
    if (m_bClosed || !m_pDoc)
        return;
    // Set before the call, so that the destructor or a second close event does not run
    // OnCloseDocument again.
    m_bClosed = true;
    m_pDoc->OnCloseDocument();
}

void CSingleDocTemplate::DeleteDocument() {
    CloseDocument();
    m_pDoc.reset();
}
