// The main frame: its menu, size limits, placement in "Main", the bar layout
// under "Bar\Control" surviving a restart, and the command routing.
#include <fstream>
#include <memory>
#include <string>

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "core/MainFrame.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "panels/UserNameDlg.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "res/Menus.h"
#include "res/Strings.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/RunProgram.h"

namespace {

// Pins the work area to 1280 x 1024, so that expected positions such as x 320 = 1280/2 - 320 do
// not depend on the display the tests run on.
class FixedWorkArea : public platform::SystemInfo {
public:
    wxRect WorkArea() const override { return {0, 0, 1280, 1024}; }
};

// Open() and Close() stand for a start and an exit of the program. The profile kept between two
// Open() calls in one test is what the restart tests rely on.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemInfoForTests(&m_system);
        SetJapaneseFont(true);
    }
    void TearDown() override {
        Close();
        platform::SetSystemInfoForTests(nullptr);
    }
    // Closes the earlier frame first, so a second call in a test acts as a restart. The view is a
    // child of the frame, which destroys it, so m_view is valid only until the next Close().
    CMainFrame* Open() {
        Close();
        m_frame = new CMainFrame;
        // A non-fatal check, because the fatal ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(m_frame->Create());
        m_view = new wxWindow(m_frame, wxID_ANY);
        m_frame->SetView(m_view);
        m_frame->Show();
        vlmtest::Pump(60);
        return m_frame;
    }
    void Close() {
        if (!m_frame)
            return;
        // The forced close cannot be vetoed. wxWidgets puts off deleting a top-level window, so
        // the events are pumped afterwards to let the old frame go before a new one opens.
        m_frame->Close(true);
        m_frame = nullptr;
        vlmtest::Pump(20);
    }

    vlmtest::PanelDataFolder m_data;
    FixedWorkArea m_system;
    CMainFrame* m_frame = nullptr;
    wxWindow* m_view = nullptr;
};

wxMenuBar* Menu(CMainFrame* frame) {
    return frame->GetMenuBar();
}

// Menu items are stored under a mapped id, not the bare command number, so each menu lookup in
// these tests goes through ToMenuItemId().
bool HasItem(CMainFrame* frame, int command) {
    return Menu(frame)->FindItem(res::ToMenuItemId(command)) != nullptr;
}

// Lets every popup ask its update handlers, as before a menu opens.
void UpdateMenus(CMainFrame* frame) {
    for (size_t i = 0; i < Menu(frame)->GetMenuCount(); ++i)
        Menu(frame)->GetMenu(i)->UpdateUI(frame->GetEventHandler());
}

// Sends the bare command number straight to the frame. This goes past the menu item, so a command
// runs even while its item is disabled, which the glossary check in the help test uses.
void Command(CMainFrame* frame, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    vlmtest::Pump(60);
}

// A frame whose status bar cannot be made.
class FrameWithoutStatusBar : public CMainFrame {
protected:
    bool CreateStatusBarPane() override { return false; }
};

TEST_F(MainFrameTest, AFrameThatCouldNotBeCreatedWritesNothing) {
    auto* frame = new FrameWithoutStatusBar;
    EXPECT_FALSE(frame->Create());
    // m_frame was not set, so TearDown() will not close this frame. Destroying it and pumping here
    // lets anything its end might save be written before the checks.
    frame->Destroy();
    vlmtest::Pump(20);
    for (const char* name : {"csx", "csy", "sizex", "sizey"})
        EXPECT_EQ(platform::GetProfileInt("Main", name, -12345), -12345) << name;
    // A successful Create() does write this key at once, as BarLayoutSurvivesARestart shows, so
    // its absence tells that the failed one stopped before saving.
    EXPECT_FALSE(platform::RegKeyExists(platform::GetProfileRoot() + "\\Bar"));
}

TEST_F(MainFrameTest, FirstRunIsCutToTheLargestSizeAroundTheView) {
    CMainFrame* frame = Open();
    EXPECT_EQ(frame->GetTitle(), "Velmora");
    const wxRect rc = frame->GetFrameRect();
    // The frame rectangle leaves out the bars, so their height is added. With both bars hidden the
    // largest height equals the rectangle's own height.
    const wxSize largest(rc.width, rc.height + frame->GetBarsHeight());
    EXPECT_EQ(frame->GetMaxSize(), largest);
    // Asked for 800 x 600 at (1280/2 - 320, 1024/2 - 300): cut down to the
    // largest size, the corner kept.
    EXPECT_EQ(frame->GetRect(), wxRect(wxPoint(320, 212), largest));
    EXPECT_EQ(m_view->GetSize(), wxSize(640, 480));

    // Nothing makes it larger.
    frame->SetSize(wxRect(10, 10, 2000, 2000));
    vlmtest::Pump(60);
    EXPECT_EQ(frame->GetSize(), largest);
    EXPECT_EQ(m_view->GetSize(), wxSize(640, 480));

    const wxSize smallest = frame->GetMinSize();
    EXPECT_EQ(smallest.x, smallest.y);
    EXPECT_GT(smallest.x, 3 * 18);
    EXPECT_LE(smallest.x, largest.x);
}

TEST_F(MainFrameTest, HidingABarShrinksTheLargestSizeAndPullsTheWindowDown) {
    CMainFrame* frame = Open();
    const int before = frame->GetSize().y;
    // Both bar heights are measured while the bar concerned is still visible, since they are what
    // the window must lose.
    const int statusHeight = frame->GetStatusBarWindow()->GetSize().y;
    Command(frame, res::ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame->GetStatusBarWindow()->IsShown());
    EXPECT_EQ(frame->GetSize().y, before - statusHeight);
    // Read between the two commands: with the status bar gone, GetBarsHeight() is the toolbar
    // alone. The view keeps 640 x 480 because the window shrinks by exactly the height of each
    // hidden bar.
    const int toolbarHeight = frame->GetBarsHeight();
    EXPECT_GT(toolbarHeight, 0);
    Command(frame, res::ID_VIEW_TOOLBAR);
    EXPECT_EQ(frame->GetBarsHeight(), 0);
    EXPECT_EQ(frame->GetMaxSize().y, frame->GetFrameRect().height);
    EXPECT_EQ(frame->GetSize().y, before - statusHeight - toolbarHeight);
    EXPECT_EQ(m_view->GetSize(), wxSize(640, 480));
    UpdateMenus(frame);
    EXPECT_FALSE(Menu(frame)->IsChecked(res::ToMenuItemId(res::ID_VIEW_TOOLBAR)));
    EXPECT_FALSE(Menu(frame)->IsChecked(res::ToMenuItemId(res::ID_VIEW_STATUS_BAR)));
}

TEST_F(MainFrameTest, TranslationItemOnlyWithAJapaneseFont) {
    for (bool font : {true, false}) {
        // Set again on each pass, so the value read back depends on the font alone: with a font
        // the 1 is kept, without one opening the frame turns it into 0.
        platform::WriteProfileInt("pref", "jap", 1);
        SetJapaneseFont(font);
        CMainFrame* frame = Open();
        EXPECT_EQ(HasItem(frame, res::ID_TRANSLATION), font);
        EXPECT_TRUE(HasItem(frame, res::ID_ORIGINAL_NAME));
        EXPECT_EQ(platform::GetProfileInt("pref", "jap", -1), font ? 1 : 0);
    }
}

TEST_F(MainFrameTest, TheNameDialogsFontCheckDecidesTheMenu) {
    // Start-up order: the name dialog's font check, then the frame.
    for (bool installed : {false, true}) {
        // SetUp() has set the font flag to true. The false pass therefore proves that the dialog's
        // check clears it, and the true pass that follows proves that the check can set it again.
        CUserNameDlg::SetFontQuery([installed] { return installed; });
        auto* dlg = new CUserNameDlg;
        ASSERT_TRUE(dlg->Create());
        dlg->Destroy();
        CMainFrame* frame = Open();
        EXPECT_EQ(HasItem(frame, res::ID_TRANSLATION), installed);
    }
    // The query is static and outlives the test, so an empty function is put back.
    CUserNameDlg::SetFontQuery({});
}

TEST_F(MainFrameTest, WithoutAJapaneseFontTheDocumentDropsTheTranslation) {
    CVoskDoc doc;
    doc.m_settings.m_bJap = true;
    SetJapaneseFont(false);
    // The document is built before the frame and is not handed to it, yet opening the frame clears
    // the document's own flag.
    Open();
    EXPECT_FALSE(doc.m_settings.m_bJap);
}

TEST_F(MainFrameTest, HelpPagesOpenWithTheShell) {
    std::vector<std::string> launched;
    bool launcherWorks = true;
    // The lambda reads launcherWorks at each call, so flipping the variable later changes the
    // outcome. It holds references to locals, which is why both hooks are emptied at the end of
    // the test.
    platform::SetShellLauncherForTests([&](const std::string& path) {
        launched.push_back(path);
        return launcherWorks;
    });
    std::vector<std::string> messages;
    CMainFrame::SetHelpMessageBox([&](const std::string& m) { messages.push_back(m); });

    CMainFrame* frame = Open();
    wxMenuBar* bar = Menu(frame);
    UpdateMenus(frame);
    EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(res::ID_HELP_INDEX))) << "no help folder";
    EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(res::ID_GLOSSARY)));

    // The page is created while the frame is open. The next update enables the item, so the
    // handler looks at the disk again each time; the glossary stays disabled because only
    // index.html exists.
    std::filesystem::create_directories(m_data.Dir().Path() / "html");
    vlmtest::WriteFileBytes(m_data.Dir().Path() / "html" / "index.html", "<html></html>");
    UpdateMenus(frame);
    EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(res::ID_HELP_INDEX)));
    EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(res::ID_GLOSSARY)));

    Command(frame, res::ID_HELP_INDEX);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (m_data.Dir().Path() / "html" / "index.html").string());
    EXPECT_TRUE(messages.empty());

    // No application takes the page: the shell's message for that.
    launcherWorks = false;
    Command(frame, res::ID_HELP_INDEX);
    EXPECT_EQ(messages, std::vector<std::string>{res::ShellErrorMessage(31)});
    // The glossary's failures are silent.
    Command(frame, res::ID_GLOSSARY);
    // Still the one message from the help index: the glossary command was sent although its item
    // is disabled, and it added none.
    EXPECT_EQ(messages.size(), 1u);

    CMainFrame::SetHelpMessageBox({});
    platform::SetShellLauncherForTests({});
}

TEST_F(MainFrameTest, PlacementSurvivesARestart) {
    CMainFrame* frame = Open();
    // Chosen so that nothing is clamped: the window ends at 750 x 660, well inside the work area,
    // and 600 x 500 lies within the size limits.
    frame->SetSize(wxRect(150, 160, 600, 500));
    vlmtest::Pump(60);
    Close();
    EXPECT_EQ(platform::GetProfileInt("Main", "csx", -1), 150);
    EXPECT_EQ(platform::GetProfileInt("Main", "csy", -1), 160);
    EXPECT_EQ(platform::GetProfileInt("Main", "sizex", -1), 600);
    EXPECT_EQ(platform::GetProfileInt("Main", "sizey", -1), 500);
    frame = Open();
    EXPECT_EQ(frame->GetRect(), wxRect(150, 160, 600, 500));
}

// Each saved value is corrected by itself. With a width of 600 the window is pulled left from 3000
// to 680, because 680 + 600 - 1 = 1279; y goes from -400 to 0, and the height of 5000 is cut to
// the largest.
TEST_F(MainFrameTest, SavedPlacementOffTheWorkAreaComesBack) {
    platform::WriteProfileInt("Main", "csx", 3000);
    platform::WriteProfileInt("Main", "csy", -400);
    platform::WriteProfileInt("Main", "sizex", 600);
    platform::WriteProfileInt("Main", "sizey", 5000);
    CMainFrame* frame = Open();
    const wxRect r = frame->GetRect();
    EXPECT_EQ(r.GetRight(), 1279);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.GetSize(), wxSize(600, frame->GetMaxSize().y));
}

TEST_F(MainFrameTest, BarLayoutSurvivesARestart) {
    const std::string barKey = platform::GetProfileRoot() + "\\Bar";
    EXPECT_FALSE(platform::RegKeyExists(barKey));
    CMainFrame* frame = Open();
    // The first run saves the default layout at once.
    EXPECT_TRUE(platform::RegKeyExists(barKey));
    // Bottom() changes only the pane's record; the toolbar moves when Update() is called.
    frame->GetAuiManager().GetPane(frame->GetMainToolBar()).Bottom();
    frame->GetAuiManager().Update();
    Command(frame, res::ID_VIEW_STATUS_BAR);
    Close();

    frame = Open();
    const wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane(frame->GetMainToolBar());
    EXPECT_TRUE(pane.IsShown());
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_FALSE(frame->GetStatusBarWindow()->IsShown());
    EXPECT_EQ(m_view->GetSize(), wxSize(640, 480));
    EXPECT_LT(m_view->GetPosition().y, frame->GetMainToolBar()->GetPosition().y);

    // Toggling both swaps their states, so the third run checks the opposite pair: a hidden
    // toolbar and a visible status bar.
    Command(frame, res::ID_VIEW_TOOLBAR);
    Command(frame, res::ID_VIEW_STATUS_BAR);
    Close();
    frame = Open();
    EXPECT_FALSE(frame->GetAuiManager().GetPane(frame->GetMainToolBar()).IsShown());
    EXPECT_TRUE(frame->GetStatusBarWindow()->IsShown());
}

TEST_F(MainFrameTest, CorruptBarLayoutFallsBackToTheDefault) {
    // The stored direction 9 is not one of the wxAUI dock directions, which run from 0 to 5. The
    // frame must still open with the toolbar visible at the top or bottom and the view at its full
    // size.
    platform::WriteProfileString("Bar\\Control", "Perspective",
                                 "layout2|name=ToolBar;dir=9;bestw=3;besth=2;");
    CMainFrame* frame = Open();
    const wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane(frame->GetMainToolBar());
    EXPECT_TRUE(pane.IsShown());
    EXPECT_TRUE(pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(m_view->GetSize(), wxSize(640, 480));
}

// A document that has built two of its commands.
class FakeDocument : public wxEvtHandler {
public:
    FakeDocument() {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); },
            res::ID_SETTINGS);
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, res::ID_SETTINGS);
        // This handler sets the check mark and does not call Enable(). The test still expects the
        // item enabled, so an answer to the update event is enough to count the command as
        // available.
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Check(true); }, res::ID_MUSIC_REPLAY);
    }
    std::vector<int> commands;
};

TEST_F(MainFrameTest, DocumentCommandsWithoutHandlersStayDisabled) {
    CMainFrame* frame = Open();
    FakeDocument doc;
    frame->SetCommandTargets(nullptr, &doc);
    UpdateMenus(frame);
    wxMenuBar* bar = Menu(frame);
    EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(res::ID_SETTINGS)));
    EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(res::ID_MUSIC_REPLAY)));
    EXPECT_TRUE(bar->IsChecked(res::ToMenuItemId(res::ID_MUSIC_REPLAY)));
    // Neither the fake document nor the frame answers for these, so they stay disabled. The
    // commands in the next loop are enabled without any help from the document.
    for (int later : {res::ID_FILE_OPEN, res::ID_FILE_SAVE, res::ID_CITY_MAP, res::ID_CHAT,
                      res::ID_TRANSLATION})
        EXPECT_FALSE(bar->IsEnabled(res::ToMenuItemId(later))) << later;
    for (int now : {res::ID_FILE_NEW, res::ID_APP_EXIT, res::ID_APP_ABOUT, res::ID_VIEW_TOOLBAR})
        EXPECT_TRUE(bar->IsEnabled(res::ToMenuItemId(now))) << now;

    // A menu item reaches the document under its command number.
    wxMenu* menu = nullptr;
    bar->FindItem(res::ToMenuItemId(res::ID_SETTINGS), &menu);
    ASSERT_NE(menu, nullptr);
    // Sends the event as the menu itself would, under the mapped item id. The document receives
    // the bare ID_SETTINGS, so the frame has translated the id on the way.
    menu->SendEvent(res::ToMenuItemId(res::ID_SETTINGS));
    EXPECT_EQ(doc.commands, std::vector<int>{res::ID_SETTINGS});
    // The document is a local and dies before TearDown() closes the frame, so the frame must let
    // go of it here.
    frame->SetCommandTargets(nullptr, nullptr);
}

// Runs a shell command (xdotool, xwininfo on the test's display); its output.
std::string Shell(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "shell.out";
    // The shell is needed for the pipes in some commands. A pipeline's exit status is that of its
    // last command, so a failed search can still give 0; callers check for an empty result
    // instead.
    EXPECT_EQ(vlmtest::RunProgram({"/bin/sh", "-c", command}, out, dir / "shell.err"), 0)
        << command;
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    return text;
}

// Pumps events until the Num Lock pane reads text, for at most ten seconds.
bool NumLockPaneReads(CMainFrame* frame, const wxString& text) {
    for (int i = 0; i < 200 && frame->GetStatusBarWindow()->GetStatusText(3) != text; ++i)
        vlmtest::Pump(50);
    return frame->GetStatusBarWindow()->GetStatusText(3) == text;
}

// The lock-key panes follow a lock key pressed in the program, and one
// pressed while another window had the keyboard once the program is
// activated again. Num Lock, which no other test's typing depends on, is
// pressed as the X server gets it from a keyboard.
TEST_F(MainFrameTest, LockKeyPanesFollowTheKeys) {
    CMainFrame* frame = Open();
    ASSERT_TRUE(frame->IsWatchingLockKeys());
    const std::string title = "main-frame-lock-keys-test";
    // The search needs a title that no other window has, and the events are pumped so that the X
    // server knows the new title before xdotool looks for it.
    frame->SetTitle(title);
    vlmtest::Pump(100);
    const std::filesystem::path dir = m_data.Dir().Path();
    const std::string window =
        Shell("xdotool search --onlyvisible --name '^" + title + "$' | head -1", dir);
    ASSERT_FALSE(window.empty());
    const std::string root =
        Shell("xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'", dir);
    ASSERT_FALSE(root.empty());
    // The starting state is unknown, so the expected texts are relative to it: if the key was off,
    // the pane reads empty, then the indicator, then empty again.
    const bool wasOn = wxGetKeyState(WXK_NUMLOCK);
    const wxString on = wxString::FromUTF8(res::kIndicatorNum);
    ASSERT_TRUE(NumLockPaneReads(frame, wasOn ? on : wxString()));

    Shell("xdotool windowfocus --sync " + window + " key Num_Lock", dir);
    EXPECT_TRUE(NumLockPaneReads(frame, wasOn ? wxString() : on)) << "pressed in the program";

    // With the focus on the root window, X gives keys to the window under the pointer. Moving the
    // pointer to the far corner keeps the press from reaching the frame, which must then read the
    // key state when it is activated.
    Shell("xdotool mousemove 1279 1023 windowfocus --sync " + root + " key Num_Lock", dir);
    Shell("xdotool windowfocus --sync " + window, dir);
    EXPECT_TRUE(NumLockPaneReads(frame, wasOn ? on : wxString())) << "pressed elsewhere";
    // Two presses cancel out, so this third one is needed only when one of them had no effect.
    if (wxGetKeyState(WXK_NUMLOCK) != wasOn)
        Shell("xdotool key Num_Lock", dir);
}

} // namespace
