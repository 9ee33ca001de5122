// The real game on a desktop of its own, bare and under each window manager,
// driven with real X key events: keys typed into the panels reach them (Enter
// on the message panel goes on, Escape hides a panel) and go through the main
// window's accelerators first (Ctrl+S and Ctrl+O typed into the message panel
// open the file dialogs, and the save is written); a request to end the
// program (SIGTERM) while a dialog or message box is up ends it cleanly, with
// the settings written, under the sanitizers of the test build.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using vlmtest::WindowManager;
using vlmtest::XWindow;

// One run of the game (or the album viewer) in a fresh HOME on its own
// desktop.
class DesktopGame {
public:
    explicit DesktopGame(WindowManager manager) : m_desktop(manager) {}
    ~DesktopGame() { m_game.reset(); }

    bool Ready() const { return m_desktop.Ready(); }
    std::string Problem() const { return m_desktop.Problem(); }
    const vlmtest::ScopedTestHome& Home() const { return m_home; }

    // Starts the game; its standard error goes to a file of the HOME. The
    // sound goes to SDL's null output unless another driver is named (one
    // that does not exist makes the game report that it has no sound).
    void Start(const char* audioDriver = "dummy", const char* program = "Vosk") {
        ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
        fs::create_directories(m_home.RuntimeDir());
        fs::permissions(m_home.RuntimeDir(), fs::perms::owner_all);
        m_game.emplace(std::vector<std::string>{std::string(VLM_BIN_DIR) + "/" + program},
                       ErrorsFile());
        m_pid = m_game->Pid();
    }

    // Types the player's name into the first start's dialog.
    bool EnterName() {
        const auto dialog =
            WaitFor([&] { return vlmtest::WindowOfWidth(m_pid, vlmtest::kNameDialogWidth, 6); });
        return dialog && vlmtest::EnterPlayerName(*dialog);
    }

    // The main window: the widest window titled "Velmora" (message boxes
    // take the same title).
    std::optional<XWindow> MainWindow() {
        return WaitFor([&] {
            std::optional<XWindow> widest;
            for (const XWindow& window : vlmtest::VisibleWindows(m_pid))
                if (vlmtest::WindowName(window.id) == "Velmora" &&
                    (!widest || window.rect.width > widest->rect.width))
                    widest = window;
            return widest;
        });
    }

    // Gives a window the keyboard focus as the player does: under a window
    // manager by activating it (as a click on it would), on a bare display,
    // where nothing moves the focus, directly.
    void Focus(const XWindow& window) const {
        if (m_desktop.Manager() == WindowManager::None)
            vlmtest::Xdotool("windowfocus --sync " + window.id);
        else
            vlmtest::Xdotool("windowactivate --sync " + window.id);
        vlmtest::WaitUntil(
            [&] { return vlmtest::Output("xdotool getwindowfocus").find(window.id) == 0; },
            seconds(5));
    }

    // Focuses the window and types the keys (xdotool key names).
    void KeysInto(const XWindow& window, const std::string& keys) const {
        Focus(window);
        vlmtest::Xdotool("key " + keys);
    }

    std::optional<XWindow> Named(const std::string& title, int timeoutSeconds = 20) {
        return WaitFor([&] { return vlmtest::WindowNamed(m_pid, title); }, timeoutSeconds);
    }
    bool Gone(const std::string& title, int timeoutSeconds = 10) {
        return vlmtest::WaitUntil([&] { return !vlmtest::WindowNamed(m_pid, title); },
                                  seconds(timeoutSeconds));
    }

    // The program's windows titled "Velmora": the main window and the
    // message boxes, which take the program's title as their caption.
    int WindowsTitledVelmora() const {
        int count = 0;
        for (const XWindow& window : vlmtest::VisibleWindows(m_pid))
            count += vlmtest::WindowName(window.id) == "Velmora";
        return count;
    }

    // Asks the program to end and waits for it; its exit status, or -1 when
    // it did not exit normally or did not end within the time.
    int TerminateAndWait() {
        m_game->Signal(SIGTERM);
        if (!vlmtest::WaitUntil([&] { return !m_game->Running(); }, seconds(30))) {
            m_game->Signal(SIGKILL);
            vlmtest::WaitUntil([&] { return !m_game->Running(); }, seconds(10));
            return -1;
        }
        return m_game->ExitStatus();
    }

    int Pid() const { return m_pid; }
    std::string Errors() const { return vlmtest::ReadFileBytes(ErrorsFile()); }
    std::string Windows() const { return vlmtest::DescribeWindows(m_pid); }

private:
    fs::path ErrorsFile() const { return m_home.Root() / "stderr.txt"; }

    template <class Find> std::optional<XWindow> WaitFor(Find find, int timeoutSeconds = 30) {
        return vlmtest::WaitForWindow(find, seconds(timeoutSeconds));
    }

    vlmtest::DesktopSession m_desktop;
    vlmtest::ScopedTestHome m_home;
    std::optional<vlmtest::ChildProcess> m_game;
    int m_pid = -1;
};

std::string ParamName(const testing::TestParamInfo<WindowManager>& info) {
    return vlmtest::WindowManagerName(info.param);
}

// The screen's pixels of a window's rectangle part, as text to compare.
std::string Pixels(const XWindow& window, int x, int y, int width, int height) {
    return vlmtest::Output("import -window root -crop " + std::to_string(width) + "x" +
                           std::to_string(height) + "+" + std::to_string(window.rect.x + x) + "+" +
                           std::to_string(window.rect.y + y) + " rgb:- 2>/dev/null | md5sum");
}

class DesktopInput : public testing::TestWithParam<WindowManager> {};

TEST_P(DesktopInput, KeysTypedIntoPanelsReachThemAndTheMainWindowsAccelerators) {
    DesktopGame game(GetParam());
    ASSERT_TRUE(game.Ready()) << game.Problem();
    game.Start();
    ASSERT_TRUE(game.EnterName()) << "no name dialog" << game.Windows();
    const auto main = game.MainWindow();
    ASSERT_TRUE(main) << game.Windows();
    game.KeysInto(*main, "ctrl+n");
    const auto chat = game.Named("Chat");
    ASSERT_TRUE(chat) << "New game (Ctrl+N) showed no message panel" << game.Windows();

    // Ctrl+S typed into the message panel: the save dialog, and the save.
    const fs::path save = game.Home().Root() / "first.vld";
    game.KeysInto(*chat, "ctrl+s");
    const auto saveDialog = game.Named("Save");
    ASSERT_TRUE(saveDialog) << "Ctrl+S on the message panel opened no save dialog"
                            << game.Windows();
    game.Focus(*saveDialog);
    vlmtest::Xdotool("key ctrl+a");
    vlmtest::Xdotool("type '" + save.string() + "'");
    vlmtest::Xdotool("key Return");
    EXPECT_TRUE(game.Gone("Save"));
    EXPECT_TRUE(vlmtest::WaitUntil([&] { return fs::exists(save); }, seconds(10)));

    // Ctrl+O typed into the message panel: the open dialog, cancelled.
    game.KeysInto(*chat, "ctrl+o");
    const auto openDialog = game.Named("Open");
    ASSERT_TRUE(openDialog) << "Ctrl+O on the message panel opened no open dialog"
                            << game.Windows();
    game.KeysInto(*openDialog, "Escape");
    EXPECT_TRUE(game.Gone("Open"));

    // Enter released on the message panel goes on to the next line, whose
    // speaker's face differs from the first one's.
    const std::string firstFace = Pixels(*chat, 25, 16, 80, 80);
    game.Focus(*chat);
    EXPECT_TRUE(vlmtest::WaitUntil(
        [&] {
            vlmtest::Xdotool("key Return");
            return Pixels(*chat, 25, 16, 80, 80) != firstFace;
        },
        seconds(20)))
        << "Enter on the message panel did not bring the next line";

    // Escape hides the map, the guide and the message panel.
    for (const char* title : {"Brisvane City Map", "Brisvane City Guide", "Chat"}) {
        const auto panel = game.Named(title);
        ASSERT_TRUE(panel) << title << game.Windows();
        game.KeysInto(*panel, "Escape");
        EXPECT_TRUE(game.Gone(title)) << "Escape did not hide " << title;
    }
    EXPECT_EQ(game.TerminateAndWait(), 0) << game.Errors();
}

TEST_P(DesktopInput, AMessageBoxHoldsTheTitleSlideshowUntilItIsClosed) {
    // Without a usable sound driver the title brings "SoundDriver can't
    // use."; the slideshow's first step is due 10 s after the title began.
    DesktopGame game(GetParam());
    ASSERT_TRUE(game.Ready()) << game.Problem();
    game.Start("vlm-no-such-driver");
    ASSERT_TRUE(game.EnterName()) << "no name dialog" << game.Windows();
    ASSERT_TRUE(vlmtest::WaitUntil([&] { return game.WindowsTitledVelmora() == 2; }, seconds(30)))
        << "no sound message" << game.Windows();
    const auto main = game.MainWindow();
    ASSERT_TRUE(main);
    // The top of the title card, which every step redraws, above the box
    // that stands centred over the main window.
    const auto view = [&] { return Pixels(*main, 100, 155, 440, 45); };
    const std::string held = view();
    vlmtest::Sleep(12000);
    EXPECT_EQ(view(), held) << "the slideshow went on behind the message box";
    EXPECT_EQ(game.WindowsTitledVelmora(), 2) << "the message box opened again" << game.Windows();

    // Closed, the box lets the slideshow go on.
    for (const XWindow& window : vlmtest::VisibleWindows(game.Pid()))
        if (window.id != main->id && vlmtest::WindowName(window.id) == "Velmora")
            game.KeysInto(window, "Return");
    EXPECT_TRUE(vlmtest::WaitUntil([&] { return game.WindowsTitledVelmora() == 1; }, seconds(10)));
    EXPECT_TRUE(vlmtest::WaitUntil([&] { return view() != held; }, seconds(20)))
        << "the slideshow did not go on after the message box";
    EXPECT_EQ(game.WindowsTitledVelmora(), 1) << "the message box came again" << game.Windows();
    EXPECT_EQ(game.TerminateAndWait(), 0) << game.Errors();
}

TEST_P(DesktopInput, CtrlSTypedIntoTheAlbumViewersIndexSavesAsItsMainWindowDoes) {
    DesktopGame album(GetParam());
    ASSERT_TRUE(album.Ready()) << album.Problem();
    album.Start("dummy", "VLMAlbum");
    const auto index = album.Named("Contents");
    ASSERT_TRUE(index) << "no index panel" << album.Windows();
    const fs::path save = album.Home().Root() / "album.vld";
    album.KeysInto(*index, "ctrl+s");
    const auto dialog = album.Named("Save");
    ASSERT_TRUE(dialog) << "Ctrl+S on the index panel opened no save dialog" << album.Windows();
    album.Focus(*dialog);
    vlmtest::Xdotool("key ctrl+a");
    vlmtest::Xdotool("type '" + save.string() + "'");
    vlmtest::Xdotool("key Return");
    EXPECT_TRUE(album.Gone("Save"));
    EXPECT_TRUE(vlmtest::WaitUntil([&] { return fs::exists(save); }, seconds(10)));
    EXPECT_EQ(album.TerminateAndWait(), 0) << album.Errors();
}

INSTANTIATE_TEST_SUITE_P(Managers, DesktopInput, testing::ValuesIn(vlmtest::AllWindowManagers()),
                         ParamName);

// ----- a request to end while a dialog is up

struct DialogCase {
    const char* name;
    // The sound driver the game runs with.
    const char* audioDriver;
    // Opens the dialog from the main window; true when it came up.
    bool (*open)(DesktopGame& game, const XWindow& main);
};

bool OpenNamed(DesktopGame& game, const XWindow& main, const std::string& keys,
               const std::string& title) {
    game.KeysInto(main, keys);
    return game.Named(title).has_value();
}

// The save dialog given a file that cannot be written: "Can't open file.".
bool OpenCantOpenMessage(DesktopGame& game, const XWindow& main) {
    game.KeysInto(main, "ctrl+s");
    const auto dialog = game.Named("Save");
    if (!dialog)
        return false;
    game.Focus(*dialog);
    vlmtest::Xdotool("key ctrl+a");
    vlmtest::Xdotool("type /proc/vlm-no-such-place.vld");
    vlmtest::Xdotool("key Return");
    return vlmtest::WaitUntil([&] { return game.WindowsTitledVelmora() == 2; }, seconds(20));
}

bool WaitForSoundMessage(DesktopGame& game, const XWindow&) {
    return vlmtest::WaitUntil([&] { return game.WindowsTitledVelmora() == 2; }, seconds(30));
}

const DialogCase kDialogs[] = {
    {"About", "dummy",
     [](DesktopGame& g, const XWindow& m) {
         return OpenNamed(g, m, "alt+h a", "Velmora Version");
     }},
    {"Settings", "dummy",
     [](DesktopGame& g, const XWindow& m) {
         return OpenNamed(g, m, "alt+e Up Return", "Configuration");
     }},
    {"Open", "dummy",
     [](DesktopGame& g, const XWindow& m) { return OpenNamed(g, m, "ctrl+o", "Open"); }},
    {"Save", "dummy",
     [](DesktopGame& g, const XWindow& m) { return OpenNamed(g, m, "ctrl+s", "Save"); }},
    {"CantOpenFile", "dummy", OpenCantOpenMessage},
    {"SoundDriverCantUse", "vlm-no-such-driver", WaitForSoundMessage},
};

void PrintTo(const DialogCase& dialog, std::ostream* out) {
    *out << dialog.name;
}

using TerminateParam = std::tuple<WindowManager, DialogCase>;

class DesktopTerminate : public testing::TestWithParam<TerminateParam> {};

TEST_P(DesktopTerminate, EndsCleanlyWithTheSettingsWrittenWhileADialogIsUp) {
    const auto& [manager, dialog] = GetParam();
    DesktopGame game(manager);
    ASSERT_TRUE(game.Ready()) << game.Problem();
    game.Start(dialog.audioDriver);
    ASSERT_TRUE(game.EnterName()) << "no name dialog" << game.Windows();
    const auto main = game.MainWindow();
    ASSERT_TRUE(main) << game.Windows();
    ASSERT_TRUE(dialog.open(game, *main)) << dialog.name << " did not open" << game.Windows();

    EXPECT_EQ(game.TerminateAndWait(), 0) << game.Errors();
    EXPECT_EQ(game.Errors().find("Sanitizer"), std::string::npos) << game.Errors();
    // The main window's size is written only when it closes.
    platform::SetRegistryKey("Kestrin");
    platform::SetProfileAppName("Velmora");
    EXPECT_GT(platform::GetProfileInt("Main", "sizex", 0), 0) << "the settings were not written";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DesktopTerminate,
                         testing::Combine(testing::ValuesIn(vlmtest::AllWindowManagers()),
                                          testing::ValuesIn(kDialogs)),
                         [](const testing::TestParamInfo<TerminateParam>& info) {
                             return vlmtest::WindowManagerName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
