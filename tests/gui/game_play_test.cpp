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
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A top-level window of the program as the X server has it.
struct XWindow {
    std::string id;
    wxRect rect;
};

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

void Xdotool(const std::string& arguments) {
    Output("xdotool " + arguments + " 2>/dev/null");
}

// The screen rectangle of a window's client area, as the X server has it.
wxRect AbsoluteRect(const std::string& id) {
    wxRect rect;
    std::istringstream info(Output("xwininfo -id " + id + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const int value = std::atoi(line.c_str() + colon + 1);
        if (line.find("Absolute upper-left X") != std::string::npos)
            rect.x = value;
        else if (line.find("Absolute upper-left Y") != std::string::npos)
            rect.y = value;
        else if (line.find("  Width") == 0)
            rect.width = value;
        else if (line.find("  Height") == 0)
            rect.height = value;
    }
    return rect;
}

// The visible top-level windows of a process with their screen rectangles.
std::vector<XWindow> VisibleWindows(pid_t pid) {
    std::vector<XWindow> windows;
    std::istringstream ids(
        Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    for (std::string id; ids >> id;)
        windows.push_back({id, AbsoluteRect(id)});
    return windows;
}

// The program's visible window of about the given width (the panels' widths
// differ; the window manager's frame may take a few pixels of it).
std::optional<XWindow> WindowOfWidth(pid_t pid, int width) {
    for (const XWindow& window : VisibleWindows(pid))
        if (std::abs(window.rect.width - width) <= 6)
            return window;
    return std::nullopt;
}

void ClickAt(const wxPoint& at) {
    Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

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
        vlmtest::PrivateDisplay::Ensure();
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
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            if (auto window = WindowOfWidth(pid, width))
                return window;
            Sleep(100);
        }
        return std::nullopt;
    }

    // The program's visible windows, for failure messages.
    std::string WindowList() const {
        std::string list;
        for (const XWindow& window : VisibleWindows(pid))
            list += "\n  " + window.id + " " + std::to_string(window.rect.x) + "," +
                    std::to_string(window.rect.y) + " " + std::to_string(window.rect.width) + "x" +
                    std::to_string(window.rect.height);
        return list;
    }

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
            const wxPoint screen = window.rect.GetPosition() + at + d;
            if (vlmtest::PixelAt(shot, screen.x, screen.y) !=
                SheetPixel(entry, from.x + d.x, from.y + d.y))
                return false;
        }
        return true;
    }

    vlmtest::ScopedTestHome home;
    std::string program;
    pid_t pid = -1;
    wxFrame* frame = nullptr;
};

TEST_F(RealGame, NewGameShowsThePrologueAndReachesTheFirstSelection) {
    // The first start asks for the player's name.
    const auto nameDialog = WaitForWidth(410);
    ASSERT_TRUE(nameDialog) << "no name dialog" << WindowList();
    Xdotool("windowfocus --sync " + nameDialog->id);
    Xdotool("type Anna");
    Xdotool("key Tab");
    Xdotool("type Smith");
    Xdotool("key Return");

    // New game from the File menu of the main window.
    const auto main = WaitForWidth(640);
    ASSERT_TRUE(main) << "no main window";
    Sleep(500);
    ClickAt(main->rect.GetPosition() + wxPoint(20, 12));
    std::optional<XWindow> menu;
    for (int i = 0; i < 50 && !menu; ++i, Sleep(100))
        for (const XWindow& window : VisibleWindows(pid))
            if (window.id != main->id && window.rect.width < 400)
                menu = window;
    ASSERT_TRUE(menu) << "the File menu did not open";
    ClickAt(menu->rect.GetPosition() + wxPoint(60, 12));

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
        if ((index = WindowOfWidth(pid, 353)))
            break;
        if (const auto card = WindowOfWidth(pid, 280)) {
            ClickAt(card->rect.GetPosition() + wxPoint(140, 116));
        } else if (const auto panel = WindowOfWidth(pid, 425)) {
            // Clicks at alternating places, so that two of them never make
            // a double click.
            clickRight = !clickRight;
            ClickAt(panel->rect.GetPosition() + wxPoint(clickRight ? 320 : 180, 60));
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
