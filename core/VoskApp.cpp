#include "core/VoskApp.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <wx/dnd.h>
#include <wx/evtloop.h>

#include "core/AboutDlg.h"
#include "core/CgRecord.h"
#include "core/IdlePace.h"
#include "core/MainFrame.h"
#include "core/ProgramInfo.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "core/script/CueRules.h"
#include "media/DataFolder.h"
#include "panels/UserNameDlg.h"
#include "platform/DataPath.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/TickCount.h"
#include "platform/Toolkit.h"
#include "res/Menus.h"

namespace startup {

const char* const kRemoverRunning =
    "Velmora can't start when you're rolling VLMremover's elinination.\n";
const char* const kLowDiskSpace = "System(Windows)Volume's capacity is "
                                  "deficiency(under500MB).\nDo you continue with transacion?";
const char* const kLowColourDepth = "Color is under recommendation(24bit), so there's posibility "
                                    "that it'll be not read normal.\nDo you continue with "
                                    "transaction?";
const char* const kSmallScreen =
    "Display is under recommendation(1024×768), so there's posibility that it'll be not read "
    "normal by Window mode.\nDo you continue with transaction?";
const char* const kDiscFilesMissing =
    "ゲームに必要なファイルがありません。\n起動しているプログラムと同じフォルダにデータをコピー"
    "するか、\nVelmoraのディスクをドライブに入れてください。";
const char* const kInsertDisc = "VelmoraのゲームＤＶＤをドライブに挿入してください。";

namespace {

// The caption of the disc prompt, a box of the system's own.
constexpr const char* kDiscPromptCaption = "Velmora";
// Longest full path handed to a running window.
constexpr std::size_t kMaxPath = 260;
// Class names are compared over at most this many characters.
constexpr std::size_t kClassCompare = 29;

MessageBoxFn& MessageHook() {
    static MessageBoxFn hook;
    return hook;
}

WindowLister& ListerHook() {
    static WindowLister hook;
    return hook;
}

Answer DesktopMessage(const std::string& text, Box box) {
    const wxString message = wxString::FromUTF8(text);
    const wxString caption = wxString::FromUTF8(GetProgram().title);
    switch (box) {
    case Box::Ok:
        platform::ShowMessageBox(message, caption, wxOK | wxICON_EXCLAMATION);
        return Answer::Ok;
    case Box::YesNo:
        return platform::ShowMessageBox(message, caption, wxYES_NO | wxICON_QUESTION) == wxYES
                   ? Answer::Yes
                   : Answer::No;
    case Box::RetryCancel:
        return platform::ShowMessageBox(message, kDiscPromptCaption, wxYES_NO | wxICON_EXCLAMATION,
                                        nullptr, "&Retry", "Cancel") == wxYES
                   ? Answer::Retry
                   : Answer::Cancel;
    }
    return Answer::Cancel;
}

bool IsClass(const TopLevelWindow& window) {
    return window.className.substr(0, kClassCompare) ==
           std::string(kWindowClass).substr(0, kClassCompare);
}

// Offers the atom to one window; on a non-zero reply the atom is deleted.
bool OfferAtom(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
               const std::string& atomName, unsigned message, long wParam, bool foreground) {
    if (!IsClass(window) || !window.send)
        return true;
    if (window.send(message, wParam, atomName) == 0)
        return true;
    if (foreground && window.toForeground)
        window.toForeground();
    atom.reset();
    return false;
}

} // namespace

std::string MissingArchiveMessage(const std::string& archiveName) {
    return "Here isn't \"" + archiveName + "\"; it need for this game.\n";
}

std::string UnsavedSettingsMessage(const std::vector<std::string>& keyPaths) {
    const auto sectionOf = [](const std::string& key) { return key.substr(key.rfind('\\') + 1); };
    std::vector<std::string> lines;
    for (const std::string& key : keyPaths) {
        const std::string section = sectionOf(key);
        const char* what = key == cg::kRecordKey ? "the album's picture record"
                           : section == "pref" || section == "UserName" ? "the settings"
                           : section == "file" || section == "Recent File List"
                               ? "the recent files"
                               : "the window and panel positions";
        if (std::find(lines.begin(), lines.end(), what) == lines.end())
            lines.push_back(what);
    }
    std::string text =
        "Another program is using the settings store, so these could not be saved:\n";
    for (const std::string& line : lines)
        text += "\n    " + line;
    return text + "\n\n" + platform::RegistryDatabasePath();
}

void WritePendingSettingsAtExit() {
    const std::vector<std::string> unsaved = platform::RegWritePendingAtExit(kExitStoreWaitMs);
    if (!unsaved.empty())
        ShowMessage(UnsavedSettingsMessage(unsaved), Box::Ok);
}

void SetMessageBoxForTests(MessageBoxFn fn) {
    MessageHook() = std::move(fn);
}

Answer ShowMessage(const std::string& text, Box box) {
    if (MessageHook())
        return MessageHook()(text, box);
    return DesktopMessage(text, box);
}

std::vector<std::string> RequiredArchives() {
    std::vector<std::string> archives{"Script.arc", "Bmp.arc", "Sound.arc"};
    for (int heroine = 0; heroine < kHeroines; ++heroine)
        if (const char* folder = cues::VoiceFolder(heroine))
            archives.push_back(std::string("Voice\\") + folder + ".arc");
    return archives;
}

unsigned RegisterWindowMessage(const std::string& name) {
    static std::map<std::string, unsigned> registered;
    auto [it, added] =
        registered.try_emplace(name, 0xC000u + static_cast<unsigned>(registered.size()));
    return it->second;
}

const unsigned g_nOpenMessage = RegisterWindowMessage("VelmoraOpenMessage");
const unsigned g_nFocusMessage = RegisterWindowMessage("VelmoraFocusMessage");

void SetWindowListerForTests(WindowLister lister) {
    ListerHook() = std::move(lister);
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
    if (ListerHook())
        return ListerHook()();
    return {};
}

bool EnumFocusProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                   const std::string& atomName) {
    return OfferAtom(window, atom, atomName, g_nFocusMessage, 0, false);
}

bool EnumOpenProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                  const std::string& atomName) {
    return OfferAtom(window, atom, atomName, g_nOpenMessage, 0, true);
}

bool EnumPrintProc(const TopLevelWindow& window, std::optional<platform::GlobalAtom>& atom,
                   const std::string& atomName) {
    return OfferAtom(window, atom, atomName, g_nOpenMessage, 1, true);
}

namespace {

// The switches of the class library's standard parser, without their '/' or
// '-' and in lower case. Of them only printing changes what the game does.
constexpr const char* kLibrarySwitches[] = {"p",         "pt",          "dde",       "automation",
                                            "embedding", "unregserver", "unregister"};

// The switch that arg names ("/P" -> "p"), or empty when arg is a file name.
std::string SwitchOf(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
        return {};
    std::string flag = arg.substr(1);
    for (char& c : flag)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : kLibrarySwitches)
        if (flag == known)
            return flag;
    return {};
}

} // namespace

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineInfo info;
    bool print = false;
    bool printTo = false;
    for (const std::string& arg : args) {
        const std::string flag = SwitchOf(arg);
        if (!flag.empty()) {
            print = print || flag == "p";
            printTo = printTo || flag == "pt";
            continue;
        }
        if (info.m_strFileName.empty())
            info.m_strFileName = arg;
    }
    if (!info.m_strFileName.empty()) {
        info.m_nShellCommand = printTo ? CommandLineInfo::ShellCommand::FilePrintTo
                               : print ? CommandLineInfo::ShellCommand::FilePrint
                                       : CommandLineInfo::ShellCommand::FileOpen;
    }
    return info;
}

} // namespace startup

using namespace startup;

namespace {

// How often a suspended game loop looks whether it may run again.
constexpr int kSuspendedPollMs = 50;
// The least time between two idle-time updates of the menus and toolbar.
constexpr long kUpdateUiIntervalMs = 100;

// Files dropped on the main window are opened like a file named on the
// command line: the first one only.
class CDropTarget : public wxFileDropTarget {
public:
    explicit CDropTarget(CSingleDocTemplate& docTemplate) : m_template(docTemplate) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.IsEmpty())
            return false;
        return m_template.OpenDocumentFile(files[0].utf8_string());
    }

private:
    CSingleDocTemplate& m_template;
};

// The last request to end (logout, kill) that arrived; 0 for none.
volatile std::sig_atomic_t g_nTerminateSignal = 0;

// wxWidgets calls this from its event loop, not from the signal itself. It
// only notes the request: the idle handler ends what runs (see
// CVoskApp::ContinueTermination). Installed before anything else takes the
// signals, it also keeps the sound library from swallowing them.
void OnTerminateSignal(int signal) {
    g_nTerminateSignal = signal;
    wxWakeUpIdle();
}

} // namespace

CVoskApp::CVoskApp() : CVoskApp(kGameProgram) {}

CVoskApp::CVoskApp(const CProgramInfo& program) : m_wakeTimer(this) {
    // Made before wxWidgets starts GTK, which follows the application object.
    platform::PrepareToolkit();
    SetProgram(program);
    Bind(wxEVT_IDLE, &CVoskApp::OnIdleEvent, this);
    Bind(wxEVT_TIMER, &CVoskApp::OnWakeTimer, this, m_wakeTimer.GetId());
    Bind(wxEVT_MENU, &CVoskApp::OnFileNew, this, res::ID_FILE_NEW);
    Bind(wxEVT_MENU, &CVoskApp::OnAbout, this, res::ID_APP_ABOUT);
}

CVoskApp::~CVoskApp() = default;

bool CVoskApp::OnInit() {
    if (m_args.empty())
        for (int i = 1; i < argc; ++i)
            m_args.push_back(argv[i].utf8_string());
    return InitInstance();
}

int CVoskApp::OnExit() {
    if (m_pTemplate) {
        m_pTemplate->GetRecentFiles().WriteList();
        m_pTemplate->DeleteDocument();
    }
    WritePendingSettingsAtExit();
    return wxApp::OnExit();
}

bool CVoskApp::InitInstance() {
    SetSignalHandler(SIGTERM, OnTerminateSignal);
    SetSignalHandler(SIGINT, OnTerminateSignal);
    // Menus and toolbar ask their update handlers at most this often from
    // idle time (a menu still asks them whenever it opens), so that a pass of
    // the game loop does not route every button's update each time.
    wxUpdateUIEvent::SetUpdateInterval(kUpdateUiIntervalMs);
    InitDataPath();
    const CommandLineInfo cmdInfo = ParseCommandLine(m_args);
    if (!ListTopLevelWindows().empty() && PassToRunningInstance(cmdInfo))
        return false;
    if (!CheckEnvironment())
        return false;

    platform::SetRegistryKey("Kestrin");
    const CProgramInfo& program = GetProgram();
    platform::SetProfileAppName(program.title);
    // The caption of every message box that the program shows later.
    SetAppDisplayName(wxString::FromUTF8(program.title));
    m_pTemplate = std::make_unique<CSingleDocTemplate>();
    m_pTemplate->GetRecentFiles().ReadList();

    if (program.asksPlayerName && !RunUserNameDialog())
        return false;
    if (program.registersSaveType)
        RegisterShellFileTypes();
    else
        InstallMenuEntry();

    const bool opened = cmdInfo.m_nShellCommand == CommandLineInfo::ShellCommand::FileNew
                            ? m_pTemplate->OpenNew()
                            : m_pTemplate->OpenDocumentFile(cmdInfo.m_strFileName);
    CMainFrame* frame = m_pTemplate->GetFrame();
    if (!opened || !frame)
        return false;
    SetTopWindow(frame);

    if (program.acceptsDroppedFiles)
        AcceptDroppedFiles();
    if (frame->IsIconized())
        frame->Iconize(false);
    if (frame->IsMaximized())
        frame->Maximize(false);
    if (program.placesWindowAtStart)
        frame->RestoreWindowPlacement();
    frame->Show();
    frame->Update();
    return true;
}

bool CVoskApp::CheckEnvironment() {
    return CheckSingleInstance() && CheckDiskSpace() && CheckColorDepth() && CheckScreenSize() &&
           CheckDataFiles();
}

bool CVoskApp::CheckSingleInstance() {
    // Taking the mutex is the test: two instances started together cannot
    // both get it. Without a place for the lock the check cannot run and
    // passes.
    const CProgramInfo& program = GetProgram();
    auto mutex = std::make_unique<platform::NamedMutex>(program.instanceMutex);
    if (mutex->AlreadyExists()) {
        std::optional<platform::GlobalAtom> atom(std::in_place, program.windowAtom);
        if (atom->Added()) {
            for (const TopLevelWindow& window : ListTopLevelWindows())
                if (!EnumFocusProc(window, atom, program.windowAtom))
                    break;
        }
        // The atom stays in the table when no window took it.
        if (atom)
            atom->Keep();
        return false;
    }
    m_hMutex = std::move(mutex);
    if (platform::NamedMutexExists(kRemoverMutex)) {
        ShowMessage(kRemoverRunning, Box::Ok);
        return false;
    }
    return true;
}

bool CVoskApp::CheckDiskSpace() {
    const platform::SystemInfo& info = platform::GetSystemInfo();
    if (info.IsNtFamily())
        return true;
    const std::optional<uint64_t> free = info.FreeDiskBytes("/");
    if (!free || *free >= GetProgram().minFreeDiskBytes)
        return true;
    return ShowMessage(GetProgram().lowDiskMessage, Box::YesNo) == Answer::Yes;
}

bool CVoskApp::CheckColorDepth() {
    const int depth = platform::GetSystemInfo().ColourDepth();
    if (depth <= 0 || depth >= kMinColourDepth)
        return true;
    return ShowMessage(kLowColourDepth, Box::YesNo) == Answer::Yes;
}

bool CVoskApp::CheckScreenSize() {
    const wxSize size = platform::GetSystemInfo().ScreenSize();
    if (size.x <= 0 || size.y <= 0)
        return true;
    if (size.x >= kMinScreenWidth && size.y >= kMinScreenHeight)
        return true;
    return ShowMessage(kSmallScreen, Box::YesNo) == Answer::Yes;
}

bool CVoskApp::CheckDataFiles() {
    std::string pending;
    const std::string folder = GetDataPath();
    for (const std::string& archive : GetProgram().requiredArchives()) {
        if (platform::FileExistsNoCase(folder + archive))
            continue;
        const std::size_t slash = archive.rfind('\\');
        pending =
            MissingArchiveMessage(slash == std::string::npos ? archive : archive.substr(slash + 1));
    }
    if (pending.empty())
        return true;
    if (FindDataDisc())
        return true;
    ShowMessage(pending, Box::Ok);
    return false;
}

bool CVoskApp::FindDataDisc() {
    for (;;) {
        bool found = false;
        for (const platform::CdromDrive& drive : platform::GetSystemInfo().CdromDrives()) {
            const std::string displayName = drive.label + " (" + drive.root + ")";
            if (displayName.find(kDiscLabel) == std::string::npos)
                continue;
            std::string root = drive.root;
            if (root.empty() || root.back() != '/')
                root += '/';
            SetDataPath(root + "Velmora/");
            found = true;
            std::ifstream bmp(platform::ToFileSystemPath(GetDataPath() + "Bmp.arc"),
                              std::ios::binary);
            if (!bmp) {
                ShowMessage(kDiscFilesMissing, Box::Ok);
                return false;
            }
        }
        if (found)
            return true;
        if (ShowMessage(kInsertDisc, Box::RetryCancel) != Answer::Retry)
            return false;
    }
}

bool CVoskApp::PassToRunningInstance(const CommandLineInfo& cmdInfo) {
    if (cmdInfo.m_strFileName.empty())
        return false;
    const std::string full = FullPath(cmdInfo.m_strFileName);
    if (full.size() > kMaxPath)
        return false;
    std::optional<platform::GlobalAtom> atom(std::in_place, full);
    if (!atom->Added())
        return false;
    const bool print = cmdInfo.m_nShellCommand == CommandLineInfo::ShellCommand::FilePrint ||
                       cmdInfo.m_nShellCommand == CommandLineInfo::ShellCommand::FilePrintTo;
    for (const TopLevelWindow& window : ListTopLevelWindows()) {
        const bool goOn =
            print ? EnumPrintProc(window, atom, full) : EnumOpenProc(window, atom, full);
        if (!goOn)
            break;
    }
    if (atom) {
        atom.reset();
        return false;
    }
    return true;
}

bool CVoskApp::RunUserNameDialog() {
    CUserNameDlg dialog;
    if (!dialog.Create())
        return false;
    return dialog.ShowModal() == wxID_OK;
}

void CVoskApp::RegisterShellFileTypes() {
    platform::DocumentType type;
    type.extension = kSaveExtension;
    type.typeId = kSaveTypeId;
    type.typeName = kSaveTypeName;
    type.mimeType = "application/x-vlm-doc";
    type.appName = GetProgram().title;
    type.desktopId = GetProgram().desktopEntryId;
    type.program = platform::GetProgramFolder() + GetProgram().executable;
    platform::RegisterDocumentType(type);
}

void CVoskApp::InstallMenuEntry() {
    platform::LauncherEntry entry;
    entry.name = GetProgram().title;
    entry.desktopId = GetProgram().desktopEntryId;
    entry.program = platform::GetProgramFolder() + GetProgram().executable;
    platform::InstallLauncher(entry);
}

void CVoskApp::AcceptDroppedFiles() {
    if (CMainFrame* frame = m_pTemplate->GetFrame())
        frame->SetDropTarget(new CDropTarget(*m_pTemplate));
    if (CVoskView* view = m_pTemplate->GetView())
        view->SetDropTarget(new CDropTarget(*m_pTemplate));
}

bool CVoskApp::InNestedLoop() const {
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return (active && active != GetMainLoop()) || m_modalDialogs.Running() > 0;
}

bool CVoskApp::GameLoopMayRun() const {
    return !InNestedLoop() && !(m_pTemplate && m_pTemplate->IsMenuOpen());
}

void CVoskApp::ContinueTermination() {
    // No dialog may open from here on; those that run end one at a time,
    // innermost first, each returning to the code that opened it.
    m_modalDialogs.RefuseNew();
    if (m_modalDialogs.EndInnermost() || InNestedLoop()) {
        m_wakeTimer.StartOnce(kSuspendedPollMs);
        return;
    }
    CMainFrame* frame = m_pTemplate ? m_pTemplate->GetFrame() : nullptr;
    // Before the main window exists nothing is kept yet: the program simply
    // ends.
    if (!frame)
        std::_Exit(128 + g_nTerminateSignal);
    // Closed like its close box, so that the settings are written back. The
    // closed window is deleted in idle time, which nothing else may bring
    // about in a program without idle work.
    if (!m_bClosingForSignal) {
        m_bClosingForSignal = true;
        frame->Close(true);
    }
    wxWakeUpIdle();
}

bool CVoskApp::OnIdle(long count) {
    if (!GetProgram().hasIdleWork)
        return false;
    idle::BeginPass();
    if (g_pView && g_pDoc) {
        g_pDoc->OnIdleStep(count);
        g_pView->OnIdleStep(count);
    }
    m_nIdleSleep = idle::EndPass(platform::GetTickCount());
    return m_nIdleSleep == 0;
}

void CVoskApp::OnIdleEvent(wxIdleEvent& event) {
    event.Skip();
    platform::RegWritePending(); // changes a busy store did not take, tried now and then
    if (g_nTerminateSignal != 0) {
        ContinueTermination();
        return;
    }
    if (!GetProgram().hasIdleWork)
        return; // nothing runs in idle time: the loop just waits for events
    if (!GameLoopMayRun()) {
        // Suspended (a nested loop, an open menu): look again now and then,
        // so that the game goes on once the main loop is alone again.
        m_wakeTimer.StartOnce(kSuspendedPollMs);
        return;
    }
    if (OnIdle(m_nIdleCount++))
        event.RequestMore();
    else
        m_wakeTimer.StartOnce(static_cast<int>(m_nIdleSleep));
}

void CVoskApp::OnWakeTimer(wxTimerEvent&) {
    wxWakeUpIdle();
}

void CVoskApp::OnFileNew(wxCommandEvent&) {
    if (m_pTemplate)
        m_pTemplate->OpenNew();
}

void CVoskApp::OnAbout(wxCommandEvent&) {
    OnAppAbout();
}

void CVoskApp::OnAppAbout() {
    CAboutDlg dialog(m_pTemplate ? m_pTemplate->GetFrame() : nullptr);
    dialog.ShowModal();
}
