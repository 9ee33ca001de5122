// What the programs ask of the desktop shell: opening a file with the user's
// default application, and registering the game's save-file type so that the
// file manager opens save files with the game.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Results of OpenWithShell, in the system's numbering: anything above 32 is
// success; 32 or less names the error.
inline constexpr int kShellOpened = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellAccessDenied = 5;
inline constexpr int kShellNoAssociation = 31;

// Opens a file (an engine path, backslashes allowed) with the desktop's
// default application for it. Returns kShellOpened, or the error: the file or
// its folder missing, the file unreadable, or no application able to open it.
int OpenWithShell(const std::string& path);

// Replaces the launch itself (tests): the function gets the file-system path
// and tells whether an application took it. An empty function restores the
// desktop's launcher.
void SetShellLauncherForTests(std::function<bool(const std::string& fsPath)> launcher);

// A document type to register with the desktop.
struct DocumentType {
    std::string extension; // with its dot: ".vld"
    std::string typeId;    // "VLM.Doc"
    std::string typeName;  // "Velmora Doc"
    std::string mimeType;  // "application/x-vlm-doc"
    std::string appName;   // the desktop entry's name: "Velmora"
    std::string desktopId; // file name of the desktop entry: "velmora-vosk.desktop"
    std::string program;   // absolute path of the program that opens the files
};

// The text of the shared-mime-info package and of the desktop entry.
std::string MimePackageText(const DocumentType& type);
std::string DesktopEntryText(const DocumentType& type);
// Quotes an argument for a desktop entry's Exec key (quoting and escaping of
// the Desktop Entry rules, and the string-level escape of backslashes).
std::string QuoteExecArgument(const std::string& argument);

// The data folder of the desktop ($XDG_DATA_HOME, else ~/.local/share), no
// trailing separator; empty when neither is known.
std::string XdgDataHome();

// Writes the mime package to <data>/mime/packages/ and the desktop entry to
// <data>/applications/ (each only when its text changed, through a temporary
// file renamed over the old one), then refreshes the desktop's mime database
// in the background when the package changed. True when both files hold the
// current text afterwards.
bool RegisterDocumentType(const DocumentType& type);

// A program listed in the desktop's application menu.
struct LauncherEntry {
    std::string name;      // "VLM Album"
    std::string desktopId; // file name of the desktop entry: "velmora-vlmalbum.desktop"
    std::string program;   // absolute path of the program
};

// The text of a menu entry that starts the program without arguments.
std::string LauncherEntryText(const LauncherEntry& entry);

// Writes the menu entry to <data>/applications/ (only when its text changed,
// through a temporary file renamed over the old one). True when the file
// holds the current text afterwards.
bool InstallLauncher(const LauncherEntry& entry);

// Replaces the background refresh (tests); the function gets the mime folder.
void SetMimeRefreshForTests(std::function<void(const std::string& mimeFolder)> refresh);

} // namespace platform
