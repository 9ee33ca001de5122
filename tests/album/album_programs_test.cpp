// The two real programs side by side in a fresh HOME: the game and the album
// viewer hold different mutexes and both run; a second album viewer ends at
// once without a window or message; a picture recorded in the shared record
// while the album page is open shows on the page when the album viewer's
// main window is next activated; Ctrl+S in the album viewer writes a save
// that the game loads as its first day. The album viewer runs from its own folder
// on a fixture picture archive; the game runs on the demo data.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/CgRecord.h"
#include "core/SaveFile.h"
#include "core/VoskApp.h"
#include "core/VoskDoc.h"
#include "media/ArchiveWriter.h"
#include "platform/InstanceLock.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kPageColour = 0x11AA33;

uint32_t SheetPixel(int x, int y) {
    return (uint32_t(x) << 12) | uint32_t(y);
}

// The standard output of a shell command.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

bool HaveTools() {
    return std::system("command -v xdotool >/dev/null 2>&1 && command -v import >/dev/null 2>&1") ==
           0;
}

// Waits until a condition holds, for at most the given time.
template <class Condition> bool WaitFor(Condition condition, int seconds = 20) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// The first visible top-level window whose name is exactly the text.
std::string WindowNamed(const std::string& name) {
    const std::string ids = Output("xdotool search --onlyvisible --name '^" + name + "$'");
    return ids.substr(0, ids.find('\n'));
}

// One pixel of a window's contents as 0xRRGGBB, or 0xFFFFFFFF.
uint32_t WindowPixel(const std::string& window, int x, int y) {
    const std::string text = Output("import -window " + window + " -depth 8 -crop 1x1+" +
                                    std::to_string(x) + "+" + std::to_string(y) + " txt:-");
    // The last line: "0,0: (r,g,b)  #RRGGBB  srgb(...)".
    const std::size_t hash = text.rfind('#');
    if (hash == std::string::npos || text.size() < hash + 7)
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(std::stoul(text.substr(hash + 1, 6), nullptr, 16));
}

class AlbumPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTools() || !fs::exists(m_game) ||
            !fs::exists(std::string(VLM_BIN_DIR) + "/VLMAlbum"))
            GTEST_SKIP() << "needs xdotool, import and both built programs";
        fs::copy_file(std::string(VLM_BIN_DIR) + "/VLMAlbum", m_album);
        ArchiveWriter bmp;
        const auto place = [](int w, int h) { return vlmtest::MakeBmp(w, h, 24, {}, SheetPixel); };
        bmp.Add("PART_LSL.BMP", place(353, 394));
        bmp.Add("PART_LAL.BMP", place(324, 517));
        bmp.Add("ALB_AL02.BMP",
                vlmtest::MakeBmp(256, 384, 24, {}, [](int, int) { return kPageColour; }));
        bmp.Write((m_folder.Path() / "Bmp.arc").string());
    }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_folder;
    const std::string m_game = std::string(VLM_BIN_DIR) + "/Vosk";
    const std::string m_album = (m_folder.Path() / "VLMAlbum").string();
};

TEST_F(AlbumPrograms, BothRunAndTheAlbumShowsWhatIsRecordedMeanwhile) {
    // The game waits at its name dialog, holding its mutex.
    vlmtest::ChildProcess game({m_game});
    ASSERT_TRUE(WaitFor([] { return platform::NamedMutexExists(startup::kInstanceMutex); }));
    vlmtest::ChildProcess album({m_album});
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = WindowNamed("VLM Album")).empty(); }));
    EXPECT_TRUE(platform::NamedMutexExists("VLM Album Project"));
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(album.Running());

    // A second album viewer ends at once, silently.
    const auto start = Clock::now();
    EXPECT_NE(vlmtest::RunProgram({m_album}, m_folder.Path() / "second.out"), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(platform::GlobalAtomExists("vlmalbumwindow"));
    EXPECT_EQ(Output("xdotool search --onlyvisible --name '^VLM Album$' | wc -l"), "1\n");

    // The index lies under the main window: bring it up and choose heroine 2.
    const std::string index = WindowNamed("Contents");
    ASSERT_FALSE(index.empty());
    std::system(
        ("xdotool windowraise " + index + " mousemove --window " + index + " 190 65 click 1")
            .c_str());
    std::string page;
    ASSERT_TRUE(WaitFor([&] { return !(page = WindowNamed("Photo Album")).empty(); }));
    EXPECT_TRUE(WaitFor([&] { return WindowNamed("Contents").empty(); }, 5));
    const int x = 107 + 5, y = 364 + 5; // slot 27, CG number 27
    ASSERT_TRUE(WaitFor([&] { return WindowPixel(page, x, y) == SheetPixel(x, y); }, 5))
        << std::hex << WindowPixel(page, x, y) << " " << WindowPixel(page, 10, 10);

    // The game records the picture; the album viewer sees it on activation.
    ASSERT_TRUE(UnlockAlbumPicture("Bmp\\LVCG0227.BMP"));
    std::system(("xdotool windowfocus " + main).c_str());
    EXPECT_TRUE(WaitFor([&] { return WindowPixel(page, x, y) == kPageColour; }, 10))
        << std::hex << WindowPixel(page, x, y);
    EXPECT_EQ(WindowPixel(page, 39 + 5, 364 + 5), SheetPixel(39 + 5, 364 + 5));

    EXPECT_TRUE(game.Running());
    EXPECT_EQ(album.Terminate(), 0);
    game.Terminate();
}

TEST_F(AlbumPrograms, CtrlSWritesASaveThatTheGameLoadsAsItsFirstDay) {
    vlmtest::ChildProcess album({m_album});
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = WindowNamed("VLM Album")).empty(); }));
    const fs::path save = m_folder.Path() / "album.vld";
    std::system(("xdotool windowfocus --sync " + main + " key ctrl+s").c_str());
    std::string dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = WindowNamed("Save")).empty(); }));
    // The name field of the dialog takes a whole path.
    std::system(
        ("xdotool windowfocus --sync " + dialog + " key ctrl+a type '" + save.string() + "'")
            .c_str());
    std::system(("xdotool windowfocus --sync " + dialog + " key Return").c_str());
    ASSERT_TRUE(WaitFor([&] { return fs::exists(save); }, 10));
    EXPECT_TRUE(WaitFor([&] { return WindowNamed("Save").empty(); }, 5));
    EXPECT_EQ(album.Terminate(), 0);

    save::SaveState state;
    state.day = 3;
    ASSERT_TRUE(save::ReadSaveFile(save.string(), save::FileKind::Vld, state));
    EXPECT_EQ(state.day, 0);
    EXPECT_EQ(save::WriteVld(state), save::WriteVld(save::SaveState{}));
    CVoskDoc game;
    game.m_nDay = 5;
    EXPECT_TRUE(game.LoadGame(save.string()));
    EXPECT_EQ(game.m_nDay, 0);
    EXPECT_EQ(game.m_nMode, kModePlay);
}

} // namespace
