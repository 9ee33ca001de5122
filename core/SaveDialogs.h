// The file dialogs and the message box of the Save and Open commands, behind
// small functions that tests replace. By default they show the desktop's own
// dialogs, owned by the main window; the current folder is kept across them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace docio {

struct FileDialogRequest {
    bool save = false;            // a Save dialog (asks before overwriting), else Open
    std::string defaultExtension; // without its dot; "" for none; added to a name typed without one
    std::string fileName;         // the proposed file name
    std::string filter;           // "Name (*.ext)|*.ext|...||"
    std::string initialFolder;
};

// Returns the chosen path as typed, or nothing when the dialog was cancelled.
using FileDialogFn = std::function<std::optional<std::string>(const FileDialogRequest&)>;
using MessageFn = std::function<void(const std::string& text)>;
// Asks whether the existing file path may be replaced.
using ConfirmFn = std::function<bool(const std::string& path)>;

// Replaces the dialog, the message box or the replace question; an empty
// function restores the desktop's own.
void SetFileDialog(FileDialogFn fn);
void SetMessageBox(MessageFn fn);
void SetReplaceQuestion(ConfirmFn fn);

// Shows the dialog. A save name typed without an extension gets the default
// one; if that names an existing file, which the dialog itself could not
// know, the player is asked before it is replaced, and "No" shows the dialog
// again with the completed name.
std::optional<std::string> RunFileDialog(const FileDialogRequest& request);
void ShowMessage(const std::string& text);

// The filters of the two dialogs; the message of a save that cannot be
// written or of a path to open that names no regular file; the message of a
// file refused as a save.
extern const char* const kSaveFilter;
extern const char* const kOpenFilter;
extern const char* const kCantOpenMessage;
extern const char* const kBadSaveMessage;

} // namespace docio
