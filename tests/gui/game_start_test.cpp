// The game starts as a whole: the application object runs its start-up on a
// fixture data folder (found as the game disc) in a fresh HOME, shows the
// name dialog, then the main window with the title, runs the slideshow on an
// injected clock, refuses a second instance and writes its settings at exit.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/MainFrame.h"
#include "core/TitleShow.h"
#include "core/VoskApp.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "panels/GuidePanel.h"
#include "panels/UserNameDlg.h"
#include "platform/InstanceLock.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "platform/TickCount.h"
#include "res/Menus.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kTitleColour = 0x2050A0;
constexpr uint32_t kLogoColour = 0xE0C040;
constexpr uint32_t kBlankColour = 0x40E040;

class FakeMachine : public platform::SystemInfo {
public:
    int ColourDepth() const override { return 24; }
    wxSize ScreenSize() const override { return {1280, 1024}; }
    std::vector<platform::CdromDrive> CdromDrives() const override { return drives; }
    std::vector<platform::CdromDrive> drives;
};

// The name dialog of a running modal loop, or null.
CUserNameDlg* FindNameDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CUserNameDlg*>(window))
            return dialog;
    return nullptr;
}

// A screenshot of the whole display, as the user sees it.
wxImage Screenshot(const fs::path& file) {
    const std::string command = "import -window root png:" + file.string() + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return wxImage(file.string(), wxBITMAP_TYPE_PNG);
}

uint32_t PixelOf(const wxImage& image, const wxPoint& at) {
    if (!image.IsOk() || at.x < 0 || at.y < 0 || at.x >= image.GetWidth() ||
        at.y >= image.GetHeight())
        return 0xFFFFFFFF;
    return (image.GetRed(at.x, at.y) << 16) | (image.GetGreen(at.x, at.y) << 8) |
           image.GetBlue(at.x, at.y);
}

class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        vlmtest::PrivateDisplay::Ensure();
        MakeDisc();
        machine.drives = {{disc.Path().string() + "/", "Velmora Disc"}};
        platform::SetSystemInfoForTests(&machine);
        platform::SetTickSource([this] { return now; });
        app = new CVoskApp;
        app->SetArguments({});
        wxApp::SetInstance(app);
        static int argc = 1;
        static char name[] = "game_start_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
    }
    void TearDown() override {
        app->OnExit();
        wxEntryCleanup();
        platform::SetSystemInfoForTests(nullptr);
        platform::SetTickSource(nullptr);
    }

    void MakeDisc() {
        const fs::path folder = disc.Path() / "Velmora";
        fs::create_directories(folder);
        ArchiveWriter bmp;
        bmp.Add("TITLE.BMP",
                vlmtest::MakeBmp(640, 480, 24, {}, [](int, int) { return kTitleColour; }));
        bmp.Add("PRO_ALLD.BMP", vlmtest::MakeBmp(470, 1645, 24, {}, [](int, int y) {
                    return y < 1040 ? kLogoColour : y < 1560 ? 0x101010u : kBlankColour;
                }));
        bmp.Write((folder / "Bmp.arc").string());
        ArchiveWriter empty;
        empty.Write((folder / "Script.arc").string());
        empty.Write((folder / "Sound.arc").string());
    }

    // Runs a real event loop for a while: repaints happen only there.
    void RunLoop(int milliseconds) {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        stop.StartOnce(milliseconds);
        loop.Run();
    }

    void Pump(int milliseconds) {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
            wxMilliSleep(2);
        } while (Clock::now() < end);
    }

    // The view's pixel in a screenshot, relative to the view's top-left
    // corner.
    uint32_t ViewPixelOnScreen(const wxImage& shot, int x, int y) {
        return PixelOf(shot, g_pView->GetScreenPosition() + wxPoint(x, y));
    }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir disc;
    FakeMachine machine;
    CVoskApp* app = nullptr;
    uint32_t now = 50000;
};

TEST_F(GameStart, NameDialogThenTitleThenSlideshowAndSettingsAtExit) {
    bool dialogShown = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CUserNameDlg* dialog = FindNameDialog();
        if (!dialog || !dialog->IsShown())
            return;
        closer.Stop();
        dialogShown = true;
        EXPECT_EQ(g_pView, nullptr) << "the main window waits for the name";
        dialog->GetLeftBox()->SetValue("Anna");
        dialog->GetRightBox()->SetValue("Smith");
        dialog->OnOK();
    });
    closer.Start(50);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(GetDataPath(), disc.Path().string() + "/Velmora/");

    ASSERT_NE(g_pDoc, nullptr);
    ASSERT_NE(g_pView, nullptr);
    EXPECT_EQ(g_pDoc->m_nMode, kModeTitle);
    EXPECT_EQ(g_pDoc->m_settings.m_strName[0], "Anna");
    Pump(500);
    RunLoop(300);
    ASSERT_TRUE(app->GetDocTemplate()->GetFrame()->IsShown());
    EXPECT_EQ(g_pView->GetScreen().GetPixel(320, 400), kTitleColour);
    const wxImage title = Screenshot(home.Root() / "title.png");
    ASSERT_TRUE(title.IsOk()) << "no screenshot";
    EXPECT_EQ(ViewPixelOnScreen(title, 320, 400), kTitleColour);
    EXPECT_EQ(ViewPixelOnScreen(title, 100, 100), kTitleColour);

    // The slideshow: nothing before ten seconds, then the first logo frame
    // fades in over one second.
    ASSERT_NE(g_pDoc->m_pTitle, nullptr);
    now += 9999;
    Pump(100);
    EXPECT_EQ(g_pDoc->m_pTitle->GetStep(), 0);
    now += 1;
    Pump(100);
    EXPECT_EQ(g_pDoc->m_pTitle->GetStep(), 1);
    EXPECT_TRUE(g_pView->IsBusy());
    now += 1004;
    Pump(300);
    EXPECT_FALSE(g_pView->IsBusy());
    EXPECT_EQ(g_pView->GetScreen().GetPixel(100, 100), kLogoColour);
    EXPECT_EQ(g_pView->GetScreen().GetPixel(120, 250), kBlankColour);
    RunLoop(300);
    const wxImage step = Screenshot(home.Root() / "step.png");
    EXPECT_EQ(ViewPixelOnScreen(step, 100, 100), kLogoColour);
    EXPECT_EQ(ViewPixelOnScreen(step, 120, 250), kBlankColour);
    EXPECT_EQ(ViewPixelOnScreen(step, 320, 400), kTitleColour);

    // A file opened from the shell or dropped: an empty one changes nothing,
    // another waits in "file" "load" for the New game posted after it.
    CSingleDocTemplate& docTemplate = *app->GetDocTemplate();
    const fs::path empty = home.Root() / "empty.vld";
    const fs::path save = home.Root() / "day.vld";
    vlmtest::WriteFileBytes(empty, "");
    vlmtest::WriteFileBytes(save, "not really a save");
    EXPECT_TRUE(docTemplate.OpenDocumentFile(empty.string()));
    EXPECT_EQ(platform::GetProfileString("file", "load", ""), "");
    EXPECT_TRUE(docTemplate.OpenDocumentFile(save.string()));
    EXPECT_EQ(platform::GetProfileString("file", "load", ""), save.string());
    EXPECT_EQ(g_pDoc->m_nMode, kModeTitle);
    Pump(200);
    EXPECT_EQ(platform::GetProfileString("file", "load", "unset"), "");
    // The file is refused by the loader; the new game goes on.
    EXPECT_EQ(g_pDoc->m_nMode, kModePlay);
    EXPECT_EQ(g_pDoc->m_pTitle, nullptr);

    // A modal loop (a dialog, a message box) suspends the game: time passes,
    // nothing steps until the main loop runs again.
    g_pDoc->m_nMode = kModeTitle;
    g_pDoc->ReleaseMediaObjects();
    // The cross-fade that the new game's day start began is over by then.
    now += 2000;
    RunLoop(200);
    EXPECT_EQ(g_pDoc->m_pTitle, nullptr) << "the title started inside a nested loop";
    // The new game's first transition has to end before the title steps.
    now += 5000;
    Pump(100);
    ASSERT_NE(g_pDoc->m_pTitle, nullptr);

    // Printing is offered by the view; the About box runs modally.
    wxUpdateUIEvent printState(res::ID_FILE_PRINT);
    printState.Enable(false);
    app->GetDocTemplate()->GetFrame()->ProcessWindowEvent(printState);
    EXPECT_TRUE(printState.GetEnabled());
    wxTimer aboutCloser;
    std::string aboutCaption;
    aboutCloser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                aboutCaption = dialog->GetTitle().utf8_string();
                dialog->EndModal(wxID_OK);
                aboutCloser.Stop();
            }
    });
    aboutCloser.Start(50);
    wxCommandEvent about(wxEVT_MENU, res::ID_APP_ABOUT);
    app->GetDocTemplate()->GetFrame()->ProcessWindowEvent(about);
    EXPECT_EQ(aboutCaption, "Velmora Version");

    // A second start while the game runs ends at once, leaving the atom.
    const std::string program = std::string(VLM_BIN_DIR) + "/Vosk";
    ASSERT_TRUE(fs::exists(program)) << program << " is built before the window tests";
    const auto start = Clock::now();
    const int status = std::system((program + " >/dev/null 2>&1").c_str());
    EXPECT_NE(status, 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(platform::GlobalAtomExists(startup::kWindowAtom));

    // Closing the window writes the settings back.
    g_pDoc->m_settings.m_nBgmVol = 2;
    app->GetDocTemplate()->GetFrame()->Close();
    Pump(200);
    EXPECT_EQ(g_pView, nullptr);
    app->OnExit();
    EXPECT_EQ(g_pDoc, nullptr);
    EXPECT_EQ(platform::GetProfileRoot(), "Software\\Kestrin\\Velmora");
    EXPECT_EQ(platform::GetProfileInt("pref", "bgm_vol", 0), 2);
    EXPECT_EQ(platform::GetProfileInt("pref", "voice_vol", 0), 3);
    EXPECT_EQ(platform::GetProfileString("UserName", "surname", ""), "Anna");
    EXPECT_EQ(platform::GetProfileString("UserName", "firstname", ""), "Smith");
    EXPECT_NE(platform::GetProfileInt("Main", "sizex", 0), 0);
    // The save-file type is known to the desktop.
    EXPECT_TRUE(fs::exists(home.DataHome() / "applications" / "velmora-vosk.desktop"));
    EXPECT_TRUE(fs::exists(home.DataHome() / "mime" / "packages" / "VLM-Doc.xml"));
}

// The fixture's script archive is empty, so the guide's object text is
// missing: "no file" comes once, captioned with the program's title, and the
// game loop (here the title slideshow on its injected clock) stays still
// while the box is up, then goes on where it was.
TEST_F(GameStart, MissingGuideTextShowsOneBoxTitledByTheProgramWhileTheGameWaits) {
    wxTimer nameCloser;
    nameCloser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CUserNameDlg* dialog = FindNameDialog(); dialog && dialog->IsShown()) {
            nameCloser.Stop();
            dialog->GetLeftBox()->SetValue("Anna");
            dialog->GetRightBox()->SetValue("Smith");
            dialog->OnOK();
        }
    });
    nameCloser.Start(50);
    ASSERT_TRUE(app->InitInstance());
    Pump(300);
    ASSERT_NE(g_pDoc->m_pTitle, nullptr);
    g_pDoc->CreatePanels();
    ASSERT_NE(g_pDoc->m_pGuidePanel, nullptr);

    std::vector<std::string> boxes;
    int stepBehindTheBox = -1;
    wxTimer boxWatcher;
    boxWatcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(window);
            if (!box || !box->IsModal() || box->GetTitle().empty())
                continue;
            if (std::find(boxes.begin(), boxes.end(), box->GetTitle().utf8_string()) != boxes.end())
                continue;
            boxes.push_back(box->GetTitle().utf8_string());
            // Long past the slideshow's first step, with idle passes inside
            // the box's loop.
            now += 20000;
            Pump(300);
            stepBehindTheBox = g_pDoc->m_pTitle->GetStep();
            box->EndModal(wxID_OK);
        }
    });
    boxWatcher.Start(50);
    g_pDoc->m_pGuidePanel->ShowObject("OBJCG000.bmp");
    boxWatcher.Stop();
    EXPECT_EQ(boxes, std::vector<std::string>{"Velmora"});
    EXPECT_EQ(stepBehindTheBox, 0) << "the slideshow stepped behind the box";
    Pump(300);
    EXPECT_EQ(g_pDoc->m_pTitle->GetStep(), 1) << "the slideshow did not go on after the box";
    app->GetDocTemplate()->GetFrame()->Close();
    Pump(200);
}

TEST_F(GameStart, CancelledNameDialogEndsBeforeAnyMainWindow) {
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (CUserNameDlg* dialog = FindNameDialog(); dialog && dialog->IsShown()) {
            closer.Stop();
            dialog->OnCancel();
        }
    });
    closer.Start(50);
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(g_pDoc, nullptr);
    EXPECT_EQ(g_pView, nullptr);
}

} // namespace
