// The real game program on a desktop of its own, bare and under each window
// manager: sizes, places, decorations and stacking of its windows read back
// from the X server, driven with real X keys and clicks.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using vlmtest::ClickIn;
using vlmtest::DescribeWindows;
using vlmtest::ScreenRect;
using vlmtest::WaitForWindow;
using vlmtest::WindowManager;
using vlmtest::WindowOfSize;
using vlmtest::Xdotool;
using vlmtest::XWindow;

// The main window's client area: the 640 x 480 view with the menu bar and the
// toolbar above it and the status bar below, as the bare display shows it
// with the test desktop's theme (nothing else takes part of it there).
constexpr int kMainClientWidth = 640;
constexpr int kMainClientHeight = 554;

// The first morning's card and its OK button (client coordinates).
constexpr int kCardWidth = 280;
constexpr int kCardHeight = 135;
constexpr int kCardOkX = 140;
constexpr int kCardOkY = 116;

// Waits until the window's client area has that size (a window manager may
// change it once after the window appears).
// The Help menu's title on the main window's menu bar (client coordinates).
constexpr int kHelpMenuX = 270;
constexpr int kMenuBarY = 12;
constexpr int kMenuRowHeight = 25;

// The name dialog's OK button (client coordinates).

bool WaitForClientSize(const std::string& id, int width, int height) {
    return vlmtest::WaitUntil(
        [&] {
            const ScreenRect r = vlmtest::ClientRect(id);
            return r.width == width && r.height == height;
        },
        seconds(10));
}

bool HasTitleBar(const std::string& id) {
    const vlmtest::FrameExtents e = vlmtest::FrameExtentsOf(id);
    return e.top > e.bottom;
}

// The outer rectangles' centres agree within a pixel (halves truncate).
void ExpectCentredOver(const ScreenRect& inner, const ScreenRect& outer, const char* what) {
    EXPECT_LE(std::abs(inner.CentreX() - outer.CentreX()), 1)
        << what << " " << inner.ToString() << " over " << outer.ToString();
    EXPECT_LE(std::abs(inner.CentreY() - outer.CentreY()), 1)
        << what << " " << inner.ToString() << " over " << outer.ToString();
}

class DesktopGame : public ::testing::TestWithParam<WindowManager> {
protected:
    // Starts the game on its own desktop under the manager.
    void Start(WindowManager manager) {
        game.reset();
        desktop.reset();
        desktop.emplace(manager);
        ASSERT_TRUE(desktop->Ready()) << desktop->Problem();
        fs::create_directories(home.RuntimeDir());
        // No sound card here: the null audio output, as in every test.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        game.emplace(std::vector<std::string>{std::string(VLM_BIN_DIR) + "/Vosk"});
        ASSERT_TRUE(game->Started());
    }
    // Ends the game as the desktop asks it to (its windows save their places).
    void End() {
        game.reset();
        desktop.reset();
    }
    int Pid() const { return game->Pid(); }
    std::string Windows() const { return DescribeWindows(game->Pid()); }

    std::optional<XWindow> WaitForSize(int width, int height, int timeout = 30) {
        return WaitForWindow([&] { return WindowOfSize(Pid(), width, height); }, seconds(timeout));
    }
    std::optional<XWindow> WaitForNamed(const std::string& name) {
        return WaitForWindow([&] { return vlmtest::WindowNamed(Pid(), name); }, seconds(30));
    }

    void EnterName(const XWindow& dialog) {
        EXPECT_TRUE(vlmtest::EnterPlayerName(dialog)) << "the name dialog took no focus";
    }

    // New game from the main window's File menu, with the mouse.
    void NewGameFromMenu(const XWindow& main) { ChooseItem(main, 20, 0); }

    // The item of that row of the menu whose title is at x on the menu bar.
    void ChooseItem(const XWindow& main, int menuX, int row) {
        std::set<std::string> before;
        for (const XWindow& window : vlmtest::VisibleWindows(Pid()))
            before.insert(window.id);
        ASSERT_TRUE(vlmtest::WaitUntil(
            [&] {
                ClickIn(main, menuX, kMenuBarY);
                vlmtest::Sleep(500);
                for (const XWindow& window : vlmtest::VisibleWindows(Pid()))
                    if (!before.count(window.id)) {
                        ClickIn(window, 60, 12 + kMenuRowHeight * row);
                        return true;
                    }
                return false;
            },
            seconds(20)))
            << "the menu did not open" << Windows();
    }

    // Clicks the message panel's lines on until the first card comes.
    std::optional<XWindow> ClickToFirstCard() {
        bool right = false;
        return WaitForWindow(
            [&]() -> std::optional<XWindow> {
                if (auto card = vlmtest::WindowOfWidth(Pid(), kCardWidth, 6))
                    return card;
                if (auto chat = vlmtest::WindowNamed(Pid(), "Chat")) {
                    // Alternating places, so that two clicks never make a
                    // double click.
                    right = !right;
                    ClickIn(*chat, right ? 320 : 180, 60);
                    vlmtest::Sleep(300);
                }
                return std::nullopt;
            },
            seconds(90));
    }

    // The main window, after the name dialog when the game asks for the name.
    std::optional<XWindow> PastTheNameDialog() {
        const auto first = WaitForWindow(
            [&] {
                auto window = WindowOfSize(Pid(), 410, 360);
                return window ? window : vlmtest::WindowNamed(Pid(), "Velmora");
            },
            seconds(30));
        if (first && vlmtest::WindowName(first->id) != "Velmora")
            EnterName(*first);
        return WaitForNamed("Velmora");
    }

    vlmtest::ScopedTestHome home;
    std::optional<vlmtest::DesktopSession> desktop;
    std::optional<vlmtest::ChildProcess> game;
};

TEST_P(DesktopGame, WindowsHaveTheirSizesPlacesAndDecorations) {
    Start(GetParam());
    const bool managed = GetParam() != WindowManager::None;

    // The name dialog: its full client size, centred on the screen, no title.
    const auto dialog = WaitForSize(410, 360);
    ASSERT_TRUE(dialog) << "no 410 x 360 name dialog" << Windows();
    ExpectCentredOver(vlmtest::OuterRect(dialog->id), {0, 0, 1280, 1024}, "name dialog");
    EXPECT_FALSE(HasTitleBar(dialog->id));
    EnterName(*dialog);

    // The main window holds the whole view.
    const auto named = WaitForNamed("Velmora");
    ASSERT_TRUE(named) << "no main window" << Windows();
    ASSERT_TRUE(WaitForClientSize(named->id, kMainClientWidth, kMainClientHeight))
        << "main window client " << vlmtest::ClientRect(named->id).ToString();
    if (managed)
        EXPECT_TRUE(HasTitleBar(named->id));
    const XWindow main{named->id, vlmtest::ClientRect(named->id)};

    // New game: the chat, map and guide panels at their sizes beside it,
    // owned by it, with a caption and a close box and nothing else.
    NewGameFromMenu(main);
    const auto chat = WaitForNamed("Chat");
    ASSERT_TRUE(chat) << "no chat panel" << Windows();
    EXPECT_TRUE(WaitForClientSize(chat->id, 425, 141))
        << "chat client " << vlmtest::ClientRect(chat->id).ToString();
    const ScreenRect mainOuter = vlmtest::OuterRect(main.id);
    const ScreenRect chatOuter = vlmtest::OuterRect(chat->id);
    EXPECT_EQ(chatOuter.x, mainOuter.x) << "chat below the main window's left edge";
    EXPECT_EQ(chatOuter.y, mainOuter.Bottom()) << "chat below the main window";
    EXPECT_EQ(vlmtest::TransientFor(chat->id), std::to_string(std::stol(main.id)));
    const auto hints = vlmtest::MotifHintsOf(chat->id);
    ASSERT_TRUE(hints) << "the chat panel leaves its decorations to the manager";
    EXPECT_TRUE(hints->title);
    EXPECT_TRUE(hints->close);
    EXPECT_FALSE(hints->minimize);
    EXPECT_FALSE(hints->maximize);
    if (managed)
        EXPECT_TRUE(HasTitleBar(chat->id));
    if (GetParam() == WindowManager::Metacity) {
        const auto actions = vlmtest::AtomList(chat->id, "_NET_WM_ALLOWED_ACTIONS");
        for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                   "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_EQ(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
        EXPECT_NE(std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_CLOSE"), actions.end());
    }
    const auto map = WaitForNamed("Brisvane City Map");
    ASSERT_TRUE(map) << Windows();
    EXPECT_TRUE(WaitForClientSize(map->id, 216, 140))
        << "map client " << vlmtest::ClientRect(map->id).ToString();
    EXPECT_EQ(vlmtest::OuterRect(map->id).x, mainOuter.Right()) << "map right of the main window";
    EXPECT_EQ(vlmtest::OuterRect(map->id).y, mainOuter.y);

    // The first morning's card: its whole client area, centred over the main
    // window, above it; its OK button takes a real click.
    const auto card = ClickToFirstCard();
    ASSERT_TRUE(card) << "no card came" << Windows();
    ASSERT_TRUE(WaitForClientSize(card->id, kCardWidth, kCardHeight))
        << "card client " << vlmtest::ClientRect(card->id).ToString();
    ExpectCentredOver(vlmtest::OuterRect(card->id), mainOuter, "card");
    EXPECT_TRUE(vlmtest::IsAbove(card->id, main.id));
    // A caption bar without text, and no box on it.
    EXPECT_EQ(HasTitleBar(card->id), managed) << vlmtest::Property(card->id, "_NET_FRAME_EXTENTS");
    EXPECT_EQ(vlmtest::WindowName(card->id), "");
    const auto cardHints = vlmtest::MotifHintsOf(card->id);
    ASSERT_TRUE(cardHints);
    EXPECT_TRUE(cardHints->title);
    EXPECT_FALSE(cardHints->close);
    EXPECT_FALSE(cardHints->minimize);
    EXPECT_FALSE(cardHints->maximize);
    const XWindow shown{card->id, vlmtest::ClientRect(card->id)};
    vlmtest::Sleep(300);
    ClickIn(shown, kCardOkX, kCardOkY);
    EXPECT_TRUE(vlmtest::WaitUntil(
        [&] { return !vlmtest::WindowOfSize(Pid(), kCardWidth, kCardHeight); }, seconds(20)))
        << "the card's OK button did not close it" << Windows();
}

// The About box and a message box, each run modally over the main window,
// leave the panels above the main window when they close.
TEST_P(DesktopGame, PanelsStayAboveTheMainWindowAfterModalBoxes) {
    Start(GetParam());
    const auto main = PastTheNameDialog();
    ASSERT_TRUE(main) << "no main window" << Windows();
    NewGameFromMenu(*main);
    ASSERT_TRUE(WaitForNamed("Chat")) << Windows();
    ASSERT_TRUE(WaitForNamed("Brisvane City Map")) << Windows();

    // Help > Information..., then Help > HTML help, which no browser opens
    // here: its message box.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        std::set<std::string> before;
        for (const XWindow& window : vlmtest::VisibleWindows(Pid()))
            before.insert(window.id);
        ChooseItem(*main, kHelpMenuX, row);
        const auto box = WaitForWindow(
            [&]() -> std::optional<XWindow> {
                for (const XWindow& window : vlmtest::VisibleWindows(Pid()))
                    if (!before.count(window.id) && window.rect.height > 60)
                        return window;
                return std::nullopt;
            },
            seconds(20));
        ASSERT_TRUE(box) << "no box" << Windows();
        ASSERT_TRUE(vlmtest::FocusWindow(box->id));
        Xdotool("key Return");
        ASSERT_TRUE(vlmtest::WaitUntil(
            [&] {
                for (const XWindow& window : vlmtest::VisibleWindows(Pid()))
                    if (window.id == box->id)
                        return false;
                return true;
            },
            seconds(10)))
            << "the box stays" << Windows();
        for (const char* name : {"Chat", "Brisvane City Map", "Brisvane City Guide"}) {
            const auto panel = vlmtest::WindowNamed(Pid(), name);
            ASSERT_TRUE(panel) << name << Windows();
            EXPECT_TRUE(vlmtest::WaitUntil([&] { return vlmtest::IsAbove(panel->id, main->id); },
                                           seconds(10)))
                << name << " below the main window";
        }
    }
}

// A panel's and the main window's places saved under a window manager are
// where they stood, and a run on the bare display after it puts them there
// and keeps the values.
// Run under each window manager, then on the bare display.
class ManagedThenBare : public DesktopGame {};

TEST_P(ManagedThenBare, SavedPlacesSurviveAManagedRunThenABareRun) {
    const ScreenRect saved{700, 90, 0, 0};
    platform::SetRegistryKey("Kestrin");
    platform::SetProfileAppName("Velmora");
    platform::WriteProfileInt("Message", "csx", saved.x);
    platform::WriteProfileInt("Message", "csy", saved.y);
    const ScreenRect mainSaved{150, 60, 642, 600};
    platform::WriteProfileInt("Main", "csx", mainSaved.x);
    platform::WriteProfileInt("Main", "csy", mainSaved.y);
    platform::WriteProfileInt("Main", "sizex", mainSaved.width);
    platform::WriteProfileInt("Main", "sizey", mainSaved.height);

    for (const WindowManager manager : {GetParam(), WindowManager::None}) {
        SCOPED_TRACE(vlmtest::WindowManagerName(manager));
        Start(manager);
        const auto main = PastTheNameDialog();
        ASSERT_TRUE(main) << "no main window" << Windows();
        // The saved size is more than the view needs: the main window keeps
        // its place and holds just the view.
        EXPECT_TRUE(WaitForClientSize(main->id, kMainClientWidth, kMainClientHeight))
            << "main client " << vlmtest::ClientRect(main->id).ToString();
        EXPECT_TRUE(vlmtest::WaitUntil(
            [&] {
                const ScreenRect outer = vlmtest::OuterRect(main->id);
                return outer.x == mainSaved.x && outer.y == mainSaved.y;
            },
            seconds(10)))
            << "main window at " << vlmtest::OuterRect(main->id).ToString();
        NewGameFromMenu(*main);
        const auto chat = WaitForNamed("Chat");
        ASSERT_TRUE(chat) << Windows();
        ASSERT_TRUE(vlmtest::WaitUntil(
            [&] {
                const ScreenRect outer = vlmtest::OuterRect(chat->id);
                return outer.x == saved.x && outer.y == saved.y;
            },
            seconds(10)))
            << "chat at " << vlmtest::OuterRect(chat->id).ToString();
        End();
        EXPECT_EQ(platform::GetProfileInt("Message", "csx", -1), saved.x);
        EXPECT_EQ(platform::GetProfileInt("Message", "csy", -1), saved.y);
        EXPECT_EQ(platform::GetProfileInt("Main", "csx", -1), mainSaved.x);
        EXPECT_EQ(platform::GetProfileInt("Main", "csy", -1), mainSaved.y);
    }
}

std::string ManagerName(const ::testing::TestParamInfo<WindowManager>& info) {
    return vlmtest::WindowManagerName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Managers, DesktopGame, ::testing::ValuesIn(vlmtest::AllWindowManagers()),
                         ManagerName);
INSTANTIATE_TEST_SUITE_P(Managers, ManagedThenBare,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Metacity),
                         ManagerName);

} // namespace
