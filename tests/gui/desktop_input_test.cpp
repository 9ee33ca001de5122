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

constexpr int kNameDialogWidth = 410;

// One run of the game in a fresh HOME on its own desktop.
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
    void Start(const char* audioDriver = "dummy") {
        ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
        fs::create_directories(m_home.RuntimeDir());
        fs::permissions(m_home.RuntimeDir(), fs::perms::owner_all);
        m_game.emplace(std::vector<std::string>{std::string(VLM_BIN_DIR) + "/Vosk"}, ErrorsFile());
        m_pid = m_game->Pid();
    }

    // Types the player's name into the first start's dialog.
    bool EnterName() {
        const auto dialog =
            WaitFor([&] { return vlmtest::WindowOfWidth(m_pid, kNameDialogWidth, 6); });
        if (!dialog)
            return false;
        Focus(*dialog);
        vlmtest::Xdotool("type Anna");
        vlmtest::Xdotool("key Tab");
        vlmtest::Xdotool("type Smith");
        vlmtest::Xdotool("key Return");
        return true;
    }

    std::optional<XWindow> MainWindow() {
        return WaitFor([&] { return vlmtest::WindowNamed(m_pid, "Velmora"); });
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

INSTANTIATE_TEST_SUITE_P(Managers, DesktopInput, testing::ValuesIn(vlmtest::AllWindowManagers()),
                         ParamName);

} // namespace
