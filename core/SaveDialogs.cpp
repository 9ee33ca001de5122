#include "core/SaveDialogs.h"

#include <unistd.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <climits>

namespace docio {
namespace {

FileDialogFn& DialogHook() {
    static FileDialogFn fn;
    return fn;
}

MessageFn& MessageHook() {
    static MessageFn fn;
    return fn;
}

// Puts the process's current folder back at the end of its scope.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer))
            m_folder = buffer;
    }
    ~KeepCurrentFolder() {
        if (!m_folder.empty() && ::chdir(m_folder.c_str()) != 0)
            m_folder.clear();
    }
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

private:
    std::string m_folder;
};

// "A|*.a|B|*.b||" -> "A|*.a|B|*.b": the desktop dialog has no closing bars.
wxString DialogWildcard(std::string filter) {
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    return wxString::FromUTF8(filter);
}

wxWindow* MainWindow() {
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

std::optional<std::string> DesktopFileDialog(const FileDialogRequest& r) {
    if (!wxTheApp)
        return std::nullopt;
    KeepCurrentFolder keep;
    const long style =
        r.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(MainWindow(), r.save ? "Save" : "Open", wxString::FromUTF8(r.initialFolder),
                        wxString::FromUTF8(r.fileName), DialogWildcard(r.filter), style);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = dialog.GetPath().utf8_string();
    if (path.empty())
        return std::nullopt;
    return path;
}

void DesktopMessage(const std::string& text) {
    if (wxTheApp)
        wxMessageBox(wxString::FromUTF8(text), wxTheApp->GetAppDisplayName(), wxOK, MainWindow());
}

} // namespace

const char* const kSaveFilter = "Velmora SaveData (*.vld)|*.vld||";
const char* const kOpenFilter = "Velmora SaveData (*.vld)|*.vld|Lunaveil SaveData (*.vsk)|*.vsk||";
const char* const kCantOpenMessage = "Can't open file.";
const char* const kBadSaveMessage = "This file is not a save file that can be loaded.";

void SetFileDialog(FileDialogFn fn) {
    DialogHook() = std::move(fn);
}

void SetMessageBox(MessageFn fn) {
    MessageHook() = std::move(fn);
}

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
    return DialogHook() ? DialogHook()(request) : DesktopFileDialog(request);
}

void ShowMessage(const std::string& text) {
    if (MessageHook())
        MessageHook()(text);
    else
        DesktopMessage(text);
}

} // namespace docio
