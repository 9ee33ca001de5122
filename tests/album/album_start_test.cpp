// The album viewer starts as a whole: its application object runs the
// game's start-up with the album viewer's values on a fixture data folder
// (found as the game disc) in a fresh HOME: no name dialog, only the picture
// archive required, its own mutex and atom beside the game's, the 100 MiB
// question, no idle work, the index shown over the background, the menu
// entry installed, and nothing but positions written at exit.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "album/AlbumApp.h"
#include "album/AlbumPagePanel.h"
#include "core/MainFrame.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "panels/IndexPanel.h"
#include "platform/InstanceLock.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// One flat colour fills the whole picture, so a single sampled pixel tells whether the background
// has been drawn; the tests read (320, 240), the middle of the 640 by 480 bitmap.
constexpr uint32_t kLoadBack = 0x305070;

// Answers with fixed display values and with three fields the tests may change at any time, since
// each call reads the field afresh. WorkArea is not overridden, so that answer still comes from
// the base class.
class FakeMachine : public platform::SystemInfo {
public:
    int ColourDepth() const override { return 24; }
    wxSize ScreenSize() const override { return {1280, 1024}; }
    std::vector<platform::CdromDrive> CdromDrives() const override { return drives; }
    std::optional<uint64_t> FreeDiskBytes(const std::string&) const override { return freeBytes; }
    bool IsNtFamily() const override { return ntFamily; }
    std::vector<platform::CdromDrive> drives;
    // Empty unless a test sets it, so only the disk space test works with a known amount.
    std::optional<uint64_t> freeBytes;
    bool ntFamily = true;
};

// One entry per message box, in the order shown; the box kind is kept because it decides which
// answer the hook returns.
struct ShownMessage {
    std::string text;
    startup::Box box;
};

// Starts the toolkit around a real CAlbumApp but leaves InitInstance to each test, so that
// arguments, drives, files and mutexes can be arranged before start-up looks at them.
class AlbumStart : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path folder = disc.Path() / "Velmora";
        fs::create_directories(folder);
        ArchiveWriter bmp;
        bmp.Add("LOADBACK.BMP",
                vlmtest::MakeBmp(640, 480, 24, {}, [](int, int) { return kLoadBack; }));
        bmp.Write((folder / "Bmp.arc").string());
        // The drive path ends in a slash; start-up is expected to append "Velmora/" to it and use
        // the result as the data path.
        machine.drives = {{disc.Path().string() + "/", "Velmora Disc"}};
        platform::SetSystemInfoForTests(&machine);
        // Only yes/no questions get the test's chosen answer. Every other box gets Cancel, so a
        // retry box ends the attempt instead of asking again.
        startup::SetMessageBoxForTests([this](const std::string& text, startup::Box box) {
            messages.push_back({text, box});
            return box == startup::Box::YesNo ? answer : startup::Answer::Cancel;
        });
        app = new CAlbumApp;
        app->SetArguments({});
        // Must come before wxEntryStart, which would otherwise create an application object of its
        // own.
        wxApp::SetInstance(app);
        // Static storage keeps the arguments alive beyond SetUp, for as long as the toolkit may
        // refer to them.
        static int argc = 1;
        static char name[] = "album_start_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
    }
    void TearDown() override {
        // Runs after every test, including those where InitInstance returned false and the one
        // that has already called OnExit itself, so OnExit has to bear both.
        app->OnExit();
        wxEntryCleanup();
        // The hook captures the fixture and the system information points into it, so both are
        // withdrawn before the fixture is destroyed.
        startup::SetMessageBoxForTests(nullptr);
        platform::SetSystemInfoForTests(nullptr);
        // The selected program outlasts the application object, so the game's values are put back
        // for whichever test runs next in this process.
        SetProgram(kGameProgram);
    }
    // Stands in for the main loop, which is never entered here. The body runs at least once, even
    // for 0 milliseconds, and Yield(true) returns quietly if a yield is already in progress.
    void Pump(int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            wxMilliSleep(2);
        } while (std::chrono::steady_clock::now() < end);
    }
    void RemoveDiscPictures() { fs::remove(disc.Path() / "Velmora" / "Bmp.arc"); }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir disc;
    FakeMachine machine;
    // Not deleted by the fixture: wxEntryCleanup destroys the application object.
    CAlbumApp* app = nullptr;
    std::vector<ShownMessage> messages;
    startup::Answer answer = startup::Answer::No;
};

TEST_F(AlbumStart, StartsOnThePictureArchiveAloneBesideTheGameAndKeepsOnlyPositions) {
    // The game runs: its mutex is held.
    platform::NamedMutex game(startup::kInstanceMutex);
    ASSERT_FALSE(game.AlreadyExists());
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(GetDataPath(), disc.Path().string() + "/Velmora/");
    EXPECT_EQ(platform::GetProfileRoot(), "Software\\Kestrin\\VLM Album");
    EXPECT_TRUE(platform::NamedMutexExists(album_app::kInstanceMutex));
    EXPECT_FALSE(app->OnIdle(0)) << "no idle work";

    CMainFrame* frame = app->GetDocTemplate()->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "VLM Album");
    ASSERT_NE(g_pDoc, nullptr);
    ASSERT_NE(g_pView, nullptr);
    EXPECT_EQ(g_pView->GetScreen().GetPixel(320, 240), kLoadBack);
    ASSERT_NE(g_pDoc->m_pIndexPanel, nullptr);
    ASSERT_NE(g_pDoc->m_pAlbumPanel, nullptr);
    EXPECT_TRUE(g_pDoc->m_pIndexPanel->IsShown());
    EXPECT_FALSE(g_pDoc->m_pAlbumPanel->IsShown());
    EXPECT_EQ(g_pDoc->m_pMessagePanel, nullptr);
    EXPECT_EQ(g_pDoc->m_pCommandPanel, nullptr);
    // Both panels stand centred in the work area, whatever their sections say.
    const wxRect work = platform::GetSystemInfo().WorkArea();
    // Halving whole numbers can lose one pixel, hence the tolerance: a panel 301 wide centred in
    // 1280 starts at 489, and 489 + 150 gives 639 against 640.
    const wxRect index = g_pDoc->m_pIndexPanel->GetRect();
    EXPECT_NEAR(index.x + index.width / 2, work.x + work.width / 2, 1);
    EXPECT_NEAR(index.y + index.height / 2, work.y + work.height / 2, 1);

    // The album viewer is listed in the desktop's menu; it registers no file type.
    const fs::path entry = home.DataHome() / "applications" / "velmora-vlmalbum.desktop";
    const std::string text = vlmtest::ReadFileBytes(entry);
    EXPECT_NE(text.find("Name=VLM Album\n"), std::string::npos);
    EXPECT_NE(text.find("VLMAlbum\""), std::string::npos);
    // A NoDisplay key would hide the entry from the desktop's menus.
    EXPECT_EQ(text.find("NoDisplay"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.DataHome() / "mime"));

    Pump(100);
    frame->Close();
    // Closing a top-level window defers its destruction to later event handling, so events must be
    // pumped before the document can be expected gone.
    Pump(200);
    app->OnExit();
    EXPECT_EQ(g_pDoc, nullptr);
    // The fallback is 0, so any other value proves that a size was written.
    EXPECT_NE(platform::GetProfileInt("Main", "sizex", 0), 0);
    EXPECT_TRUE(platform::RegKeyExists("Software\\Kestrin\\VLM Album\\Index"));
    EXPECT_TRUE(platform::RegKeyExists("Software\\Kestrin\\VLM Album\\Album"));
    EXPECT_FALSE(platform::RegKeyExists("Software\\Kestrin\\VLM Album\\pref"));
    EXPECT_FALSE(platform::RegKeyExists("Software\\Kestrin\\VLM Album\\UserName"));
    EXPECT_FALSE(platform::RegKeyExists("Software\\Kestrin\\VLM Album\\Bar"));
    EXPECT_FALSE(platform::RegKeyExists("Software\\Kestrin\\Velmora"));
}

TEST_F(AlbumStart, FileOnTheCommandLineIsReadByNoOneUntilTheFirstNew) {
    const fs::path file = home.Root() / "day.vld";
    vlmtest::WriteFileBytes(file, "anything");
    app->SetArguments({file.string()});
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(g_pDoc, nullptr);
    EXPECT_EQ(g_pDoc->m_pIndexPanel, nullptr);
    EXPECT_EQ(g_pDoc->m_pAlbumPanel, nullptr);
    EXPECT_NE(g_pView->GetScreen().GetPixel(320, 240), kLoadBack);
    // The fallback text comes back only if no such entry is stored, which shows that the file name
    // was not noted for later loading.
    EXPECT_EQ(platform::GetProfileString("file", "load", "none"), "none");
    Pump(100);
    EXPECT_EQ(g_pDoc->m_pIndexPanel, nullptr) << "nothing was posted";
    ASSERT_TRUE(app->GetDocTemplate()->OpenNew()); // Ctrl+N
    ASSERT_NE(g_pDoc->m_pIndexPanel, nullptr);
    EXPECT_TRUE(g_pDoc->m_pIndexPanel->IsShown());
    EXPECT_EQ(g_pView->GetScreen().GetPixel(320, 240), kLoadBack);
    app->GetDocTemplate()->GetFrame()->Close();
    Pump(100);
}

TEST_F(AlbumStart, SecondInstanceEndsSilentlyLeavingItsAtom) {
    // Held by the test itself, this mutex makes the application under test the second instance.
    platform::NamedMutex first(album_app::kInstanceMutex);
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(g_pDoc, nullptr);
    EXPECT_TRUE(platform::GlobalAtomExists(album_app::kWindowAtom));
    EXPECT_FALSE(platform::GlobalAtomExists(startup::kWindowAtom));
}

TEST_F(AlbumStart, MissingPictureArchiveWithoutDiscNamesBmpArc) {
    RemoveDiscPictures();
    // With neither archive nor drive left, the search fails: the retry box is cancelled by the
    // hook, and a second message then names the file.
    machine.drives.clear();
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].box, startup::Box::RetryCancel);
    EXPECT_EQ(messages[1].text, "Here isn't \"Bmp.arc\"; it need for this game.\n");
    EXPECT_EQ(g_pDoc, nullptr);
}

TEST_F(AlbumStart, DiskSpaceQuestionComesBelowOneHundredMebibytes) {
    machine.ntFamily = false;
    machine.freeBytes = 200ull * 1024 * 1024; // the game would ask here
    EXPECT_TRUE(app->CheckDiskSpace());
    EXPECT_TRUE(messages.empty());
    // One byte under the limit of 104,857,600 is enough to bring the question; the default answer
    // No makes the check fail, while Yes below lets it pass with the same free space.
    machine.freeBytes = 100ull * 1024 * 1024 - 1;
    EXPECT_FALSE(app->CheckDiskSpace());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, album_app::kLowDiskSpace);
    EXPECT_EQ(messages[0].box, startup::Box::YesNo);
    answer = startup::Answer::Yes;
    EXPECT_TRUE(app->CheckDiskSpace());
}

} // namespace
