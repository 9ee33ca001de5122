/*
 * Asks for the path of a save file and shows messages about it. The file dialog, the replace
 * question and the message box can each be swapped for a function held in a hook; while a hook is
 * empty, the desktop version runs. RunFileDialog passes an open request's answer straight back,
 * but completes a save path with the default extension and repeats the dialog until the path is
 * accepted or the user cancels. The hooks are process-wide and have no lock.
 */
#include "core/SaveDialogs.h"

#include <unistd.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include <climits>

#include "platform/MessageBox.h"

namespace docio {
namespace {

// Returning a reference to the static lets the setter assign through it and the callers test
// whether it is empty.
FileDialogFn& DialogHook() {
    static FileDialogFn fn;
    return fn;
}

MessageFn& MessageHook() {
    static MessageFn fn;
    return fn;
}

ConfirmFn& ReplaceHook() {
    static ConfirmFn fn;
    return fn;
}

// Puts the process's current folder back at the end of its scope.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() {
        char buffer[PATH_MAX];
        // If the folder can't be read, m_folder stays empty and the destructor changes nothing.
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
    // Declared before the dialog, so it is destroyed after it and restores the folder on every
    // return below.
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

bool DesktopReplaceQuestion(const std::string& path) {
    if (!wxTheApp)
        return true; // no one to ask: the save goes ahead as chosen
    const wxString text = wxString::FromUTF8(path) + " already exists.\nDo you want to replace it?";
    return platform::ShowMessageBox(text, wxTheApp->GetAppDisplayName(),
                                    wxYES_NO | wxICON_EXCLAMATION, MainWindow()) == wxYES;
}

// The path with "." + extension added when its file name has none.
std::string WithExtension(const std::string& path, const std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot counts only after the last slash: in "/a.b/game" the dot is at 2 and the slash at 4,
    // so the extension is added. A name ending in a dot counts as having one.
    const bool hasOne = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasOne || extension.empty() ? path : path + "." + extension;
}

void DesktopMessage(const std::string& text) {
    if (wxTheApp)
        platform::ShowMessageBox(wxString::FromUTF8(text), wxTheApp->GetAppDisplayName(), wxOK,
                                 MainWindow());
}

} // namespace

const char* const kSaveFilter = "Velmora SaveData (*.vld)|*.vld||";
const char* const kOpenFilter = "Velmora SaveData (*.vld)|*.vld|Lunaveil SaveData (*.vsk)|*.vsk||";
const char* const kCantOpenMessage = "Can't open file.";
const char* const kBadSaveMessage = "This file is not a save file that can be loaded.";

// An empty function brings the desktop dialog back.
void SetFileDialog(FileDialogFn fn) {
    DialogHook() = std::move(fn);
}

void SetMessageBox(MessageFn fn) {
    MessageHook() = std::move(fn);
}

void SetReplaceQuestion(ConfirmFn fn) {
    ReplaceHook() = std::move(fn);
}

std::optional<std::string> RunFileDialog(const FileDialogRequest& request) {
    FileDialogRequest shown = request;
    while (true) {
        const std::optional<std::string> typed =
            DialogHook() ? DialogHook()(shown) : DesktopFileDialog(shown);
        if (!typed || !shown.save)
            return typed;
        const std::string path = WithExtension(*typed, shown.defaultExtension);
        // An unchanged path was already covered by the desktop dialog's overwrite prompt. Only a
        // completed name, which that prompt never saw, is looked up here.
        if (path == *typed || ::access(path.c_str(), F_OK) != 0)
            return path;
        if (ReplaceHook() ? ReplaceHook()(path) : DesktopReplaceQuestion(path))
            return path;
        // Not replaced: choose again, starting from the completed name.
        const std::size_t slash = path.rfind('/');
        // For "/s/a.vld" the folder becomes "/s/" and the name "a.vld"; without a slash the folder
        // stays as it was.
        if (slash != std::string::npos)
            shown.initialFolder = path.substr(0, slash + 1);
        shown.fileName = path.substr(slash == std::string::npos ? 0 : slash + 1);
    }
}

// With neither a hook nor an application object, the text is dropped silently.
void ShowMessage(const std::string& text) {
    if (MessageHook())
        MessageHook()(text);
    else
        DesktopMessage(text);
}

} // namespace docio
