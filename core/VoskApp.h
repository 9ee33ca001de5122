// The game's application object. At start it decides whether the game may run
// now and on this machine (one instance only, the removal tool not running,
// disk space, colour depth, screen size, data archives in the program folder
// or on the game disc), sets the profile root, asks for the player's name,
// registers the save-file type with the desktop and creates the main window
// through the document template. Afterwards the idle handler runs the game.
// The same start-up runs the album viewer: every name, limit and step that
// differs is read from the program's description (core/ProgramInfo.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>

#include "core/DocTemplate.h"
#include "platform/InstanceLock.h"
#include "platform/ModalDialogs.h"

namespace startup {

// The messages of the start-up checks, UTF-8.
extern const char* const kRemoverRunning;
extern const char* const kLowDiskSpace;
extern const char* const kLowColourDepth;
extern const char* const kSmallScreen;
extern const char* const kDiscFilesMissing;
extern const char* const kInsertDisc;
// "Here isn't \"<archive>\"; it need for this game.\n"
std::string MissingArchiveMessage(const std::string& archiveName);

// The one box at exit that tells the player what the settings store, held by
// another program, did not take: the store's key paths of the changes left.
std::string UnsavedSettingsMessage(const std::vector<std::string>& keyPaths);
// How long the exit waits for a busy store before it tells the player.
inline constexpr int kExitStoreWaitMs = 3000;
// Writes the changes still waiting for the store, waiting at most
// kExitStoreWaitMs, and shows UnsavedSettingsMessage for what is left.
void WritePendingSettingsAtExit();

// Limits of the checks.
inline constexpr uint64_t kMinFreeDiskBytes = 500ull * 1024 * 1024;
inline constexpr int kMinColourDepth = 24;
inline constexpr int kMinScreenWidth = 1024;
inline constexpr int kMinScreenHeight = 768;

// Names shared with other processes.
inline constexpr const char* kInstanceMutex = "Velmora Project";
inline constexpr const char* kRemoverMutex = "VLM remover Project";
inline constexpr const char* kWindowAtom = "vlmwindow";
inline constexpr const char* kWindowClass = "VelmoraClass";
inline constexpr const char* kDiscLabel = "Velmora";

// The message boxes of start-up: what they ask and what the player answered.
enum class Box { Ok, YesNo, RetryCancel };
enum class Answer { Ok, Yes, No, Retry, Cancel };
// Shows a box with the application's caption; tests replace it (an empty
// function restores the desktop's boxes).
using MessageBoxFn = std::function<Answer(const std::string& text, Box box)>;
void SetMessageBoxForTests(MessageBoxFn fn);
Answer ShowMessage(const std::string& text, Box box);

// The archives that must be present, in check order: the data folder's
// "Script.arc", "Bmp.arc", "Sound.arc", then each heroine's voice archive.
std::vector<std::string> RequiredArchives();

// Identifiers of registered window messages: the same name gives the same
// number within the process, in the system's range for such messages.
unsigned RegisterWindowMessage(const std::string& name);
extern const unsigned g_nOpenMessage;
extern const unsigned g_nFocusMessage;

// A top-level window of another program that may take a hand-over: its class
// name, the message it answers (zero: not taken) and bringing it forward.
struct TopLevelWindow {
    std::string className;
    std::function<long(unsigned message, long wParam, const std::string& atom)> send;
    std::function<void()> toForeground;
};
// The top-level windows of the desktop. The game's own windows never use
// the class above, so the default list is empty; tests give their own.
using WindowLister = std::function<std::vector<TopLevelWindow>()>;
void SetWindowListerForTests(WindowLister lister);
std::vector<TopLevelWindow> ListTopLevelWindows();

// The enumeration callbacks: each offers the atom to one window and returns
// false to stop (the window took it and the atom was deleted).
bool EnumFocusProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                   const std::string& atomName);
bool EnumOpenProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                  const std::string& atomName);
bool EnumPrintProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                   const std::string& atomName);

// The command line as the class library's standard parser reads it.
struct CommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo };
    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    std::string m_strFileName;
};
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

// The save-file type as the desktop gets it.
inline constexpr const char* kSaveExtension = ".vld";
inline constexpr const char* kSaveTypeId = "VLM.Doc";
inline constexpr const char* kSaveTypeName = "Velmora Doc";

} // namespace startup

struct CProgramInfo;

class CVoskApp : public wxApp {
public:
    // The application of the program described (core/ProgramInfo.h).
    CVoskApp();
    explicit CVoskApp(const CProgramInfo& program);
    ~CVoskApp() override;

    // wxApp: start-up (InitInstance) and shutdown.
    bool OnInit() override;
    int OnExit() override;

    bool InitInstance();
    // The checks in order; stops at the first that fails.
    bool CheckEnvironment();
    bool CheckSingleInstance();
    bool CheckDiskSpace();
    bool CheckColorDepth();
    bool CheckScreenSize();
    bool CheckDataFiles();
    // Points the data folder at the game disc; false when none was found or
    // its picture archive cannot be opened.
    bool FindDataDisc();
    // True when a running window took the file named on the command line.
    bool PassToRunningInstance(const startup::CommandLineInfo& cmdInfo);

    // One pass of the game loop: the document's and the view's idle steps.
    // True when the next pass is wanted at once; otherwise the loop may sleep
    // GetIdleSleep() ms (or until the next event), as the steps asked
    // through core/IdlePace.h.
    bool OnIdle(long count);
    uint32_t GetIdleSleep() const { return m_nIdleSleep; }
    // Command 57664: the About box.
    void OnAppAbout();

    // The arguments of the command line (set before OnInit; tests set them).
    void SetArguments(std::vector<std::string> args) { m_args = std::move(args); }
    CSingleDocTemplate* GetDocTemplate() const { return m_pTemplate.get(); }
    const platform::NamedMutex* GetInstanceMutex() const { return m_hMutex.get(); }

private:
    void OnIdleEvent(wxIdleEvent& event);
    void OnWakeTimer(wxTimerEvent& event);
    void OnFileNew(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void AcceptDroppedFiles();
    bool RunUserNameDialog();
    void RegisterShellFileTypes();
    // Installs the desktop entry that lists the program in the desktop's menu.
    void InstallMenuEntry();
    // True while a loop other than the main loop runs: a modal dialog, a
    // message box, a file chooser.
    bool InNestedLoop() const;
    // The game loop runs only in the main loop and while no menu is open.
    bool GameLoopMayRun() const;
    // One step of ending the program after a request to end: the modal
    // dialogs first, then the main window as its close box closes it.
    void ContinueTermination();

    std::unique_ptr<platform::NamedMutex> m_hMutex;
    std::unique_ptr<CSingleDocTemplate> m_pTemplate;
    std::vector<std::string> m_args;
    long m_nIdleCount = 0;
    uint32_t m_nIdleSleep = 0;
    wxTimer m_wakeTimer; // ends a sleep of the game loop
    platform::ModalDialogs m_modalDialogs;
    bool m_bClosingForSignal = false;
};
