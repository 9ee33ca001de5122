// The game's single-document template: it creates the main frame, the one
// document and the one view once, and keeps them for the whole run. New game
// calls OnNewDocument on the same document again; opening a file hands the
// file to the document's Serialize. Commands are routed view, document,
// frame, then application.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CVoskDoc;
class CVoskView;
class wxWindow;

// The most recently opened files, kept in the profile section "Recent File
// List" as "File1".."File<n>" the way the class library keeps them.
class CRecentFileList {
public:
    explicit CRecentFileList(std::size_t size) : m_size(size) {}
    void ReadList();
    void WriteList() const;
    // Puts a path first, removing an older entry of the same path.
    void Add(const std::string& path);
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    std::size_t m_size;
    std::vector<std::string> m_files;
};

class CSingleDocTemplate {
public:
    // The class library's message when a file cannot be opened.
    static constexpr const char* kOpenFailedMessage = "Failed to open document.";

    CSingleDocTemplate();
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    // New game: creates document, frame and view at the first call, then runs
    // the document's OnNewDocument. False when the frame or view cannot be
    // made.
    bool OpenNew();
    // Opens a file: creates the objects at the first call, then hands a file
    // that holds anything to the document's Serialize (an empty file changes
    // nothing). A file that cannot be read shows the open-failure message and
    // returns false.
    bool OpenDocumentFile(const std::string& path);

    // Closes the document (media and panels) before the frame goes.
    void CloseDocument();
    // Deletes the document (its destructor writes the settings back).
    void DeleteDocument();

    CVoskDoc* GetDocument() const { return m_pDoc.get(); }
    CMainFrame* GetFrame() const { return m_pFrame; }
    CVoskView* GetView() const { return m_pView; }
    bool IsMenuOpen() const { return m_nMenusOpen > 0; }

    CRecentFileList& GetRecentFiles() { return m_recent; }

    // Shows the open-failure message; tests replace it.
    using MessageFn = void (*)(const std::string& text);
    static void SetMessageForTests(MessageFn fn);

private:
    bool CreateObjects();
    void BindFrame();

    std::unique_ptr<CVoskDoc> m_pDoc;
    CMainFrame* m_pFrame = nullptr; // owned by the windowing system once created
    CVoskView* m_pView = nullptr;   // owned by the frame
    int m_nMenusOpen = 0;
    bool m_bClosed = false;
    CRecentFileList m_recent{4};
};

// Whether a path names a readable file, and whether it holds any bytes.
struct FileCheck {
    bool readable = false;
    bool empty = true;
};
FileCheck CheckDocumentFile(const std::string& path);
// A path made absolute against the current folder.
std::string FullPath(const std::string& path);
