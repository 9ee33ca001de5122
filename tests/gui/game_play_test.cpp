// The real game program, started as a user starts it, on the demo data in a
// fresh HOME on its own virtual display: the name typed into the first
// start's dialog, New game chosen from the File menu, the prologue's first
// line in the message panel (read from a screenshot), the lines advanced with
// clicks and the morning card clicked away, up to the first heroine selection
// with the index panel on screen. Keys and clicks are real X input events.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "media/DataFolder.h"
#include "media/Loaders.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using vlmtest::ClickIn;
using vlmtest::Sleep;
using vlmtest::VisibleWindows;
using vlmtest::WindowOfWidth;
using vlmtest::Xdotool;
using vlmtest::XWindow;

wxImage Screenshot(const fs::path& file) {
    if (std::system(("import -window root png:" + file.string() + " 2>/dev/null").c_str()) != 0)
        return {};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return wxImage(file.string(), wxBITMAP_TYPE_PNG);
}

class RealGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
        program = std::string(VLM_BIN_DIR) + "/Vosk";
        ASSERT_TRUE(fs::exists(program));
        fs::create_directories(home.RuntimeDir());
        fs::permissions(home.RuntimeDir(), fs::perms::owner_all);
        // No sound card here: the null audio output, as in every test.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        // The sheets to compare the screen with, read through the game's own
        // loader (which wants a window).
        frame = new wxFrame(nullptr, wxID_ANY, "sheets");
        SetDataPath(std::string(VLM_BIN_DIR) + "/");
    }
    void TearDown() override {
        if (pid > 0) {
            // Asked to end, the game closes its window; a program stuck in a
            // modal loop is ended after a while.
            ::kill(pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
                Sleep(100);
            if (::waitpid(pid, &status, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        frame->Destroy();
        SetDataPath("");
    }

    // Waits for the program's visible window of that width.
    std::optional<XWindow> WaitForWidth(int width, int seconds = 30) {
        return vlmtest::WaitForWindow([&] { return WindowOfWidth(pid, width, 6); },
                                      std::chrono::seconds(seconds));
    }

    // The program's visible windows, for failure messages.
    std::string WindowList() const { return vlmtest::DescribeWindows(pid); }

    uint32_t SheetPixel(const std::string& entry, int x, int y) {
        CBitmap sheet;
        EXPECT_TRUE(LoadBitmapFile(frame, GetDataPath() + "Bmp\\" + entry, &sheet)) << entry;
        return sheet.GetPixel(x, y);
    }

    // True when the screen shows the sheet's rectangle at the window's place.
    bool ShowsSheet(const wxImage& shot, const XWindow& window, const wxPoint& at,
                    const std::string& entry, const wxPoint& from, int cx, int cy) {
        for (const wxPoint& d :
             {wxPoint(cx / 4, cy / 4), wxPoint(cx / 2, cy / 2), wxPoint(3 * cx / 4, 3 * cy / 4)}) {
            const wxPoint screen = wxPoint(window.rect.x, window.rect.y) + at + d;
            if (vlmtest::PixelAt(shot, screen.x, screen.y) !=
                SheetPixel(entry, from.x + d.x, from.y + d.y))
                return false;
        }
        return true;
    }

    vlmtest::DesktopSession desktop{vlmtest::WindowManager::None};
    vlmtest::ScopedTestHome home;
    std::string program;
    pid_t pid = -1;
    wxFrame* frame = nullptr;
};

TEST_F(RealGame, NewGameShowsThePrologueAndReachesTheFirstSelection) {
    // The first start asks for the player's name.
    const auto nameDialog = WaitForWidth(vlmtest::kNameDialogWidth);
    ASSERT_TRUE(nameDialog) << "no name dialog" << WindowList();
    ASSERT_TRUE(vlmtest::EnterPlayerName(*nameDialog)) << "the name dialog took no focus";

    // New game from the File menu of the main window.
    const auto main = WaitForWidth(640);
    ASSERT_TRUE(main) << "no main window";
    Sleep(500);
    ClickIn(*main, 20, 12);
    std::optional<XWindow> menu;
    for (int i = 0; i < 50 && !menu; ++i, Sleep(100))
        for (const XWindow& window : VisibleWindows(pid))
            if (window.id != main->id && window.rect.width < 400)
                menu = window;
    ASSERT_TRUE(menu) << "the File menu did not open";
    ClickIn(*menu, 60, 12);

    // The prologue's first line: Kengo (speaker 12) smiling, his face and
    // his name plate on the message panel.
    const auto shown = WaitForWidth(425);
    ASSERT_TRUE(shown) << "no message panel" << WindowList();
    const XWindow message = *shown;
    Sleep(1500);
    const wxImage first = Screenshot(home.Root() / "prologue.png");
    ASSERT_TRUE(first.IsOk()) << "no screenshot";
    EXPECT_TRUE(ShowsSheet(first, message, {25, 16}, "MSG_FC12.BMP", {0, 0}, 80, 80))
        << "the first speaker's face";
    EXPECT_TRUE(ShowsSheet(first, message, {106, 111}, "MSG_FC12.BMP", {0, 80}, 100, 22))
        << "the first speaker's name plate";

    // A click on the panel goes on line by line (Enter needs the keyboard
    // focus, which no window takes on a display without a window manager);
    // the morning card is clicked away; the day opens and reaches the first
    // selection.
    std::optional<XWindow> index;
    bool secondSpeaker = false;
    bool clickRight = false;
    const auto end = Clock::now() + std::chrono::seconds(90);
    while (!index && Clock::now() < end) {
        if ((index = WindowOfWidth(pid, 353, 6)))
            break;
        if (const auto card = WindowOfWidth(pid, 280, 6)) {
            ClickIn(*card, 140, 116);
        } else if (const auto panel = WindowOfWidth(pid, 425, 6)) {
            // Clicks at alternating places, so that two of them never make
            // a double click.
            clickRight = !clickRight;
            ClickIn(*panel, clickRight ? 320 : 180, 60);
            if (!secondSpeaker) {
                Sleep(300);
                const wxImage shot = Screenshot(home.Root() / "second.png");
                // The player character (speaker 14) answers in the second line.
                secondSpeaker = ShowsSheet(shot, *panel, {25, 16}, "MSG_FC14.BMP", {0, 0}, 80, 80);
            }
        }
        Sleep(400);
    }
    EXPECT_TRUE(secondSpeaker) << "a click did not bring the next line" << WindowList();
    ASSERT_TRUE(index) << "the first selection was not reached";
    const XWindow contents = *index;
    Sleep(500);
    const wxImage selection = Screenshot(home.Root() / "selection.png");
    // The index panel's background, and the open button of heroine 1 on day 0.
    EXPECT_TRUE(ShowsSheet(selection, contents, {0, 0}, "PART_SLC.BMP", {0, 0}, 30, 30));
    EXPECT_TRUE(ShowsSheet(selection, contents, {36, 30}, "PART_SLC.BMP", {0, 152}, 100, 22));
}

} // namespace
