// The common panel base: placement of both kinds with their profile sections,
// the sheet copy, the button pattern, the View-menu show rules, the keys and
// the translation toggle.
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "panels/PanelDlg.h"
#include "platform/System.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"

namespace {

using vlmtest::PixelAt;

// The three colours differ from each other and from black, so a single pixel read from the back
// buffer tells which source was copied there.
constexpr uint32_t kSheetBack = 0x204060;
constexpr uint32_t kSheetPressed = 0xE0E000;
constexpr uint32_t kOtherPicture = 0x00C0C0;

// A sheet of w x h background with a 20 x 20 pressed image below it.
std::string Sheet(int w, int h) {
    // The pressed image starts at (0, h), directly under the background. Sheet(216, 140) gives a
    // 216 x 160 bitmap with pressed pixels at x 0 to 19, y 140 to 159, and black to the right of
    // them.
    return vlmtest::MakeBmp24(w, h + 20, [h](int x, int y) -> uint32_t {
        return y < h ? kSheetBack : (x < 20 ? kSheetPressed : 0);
    });
}

// A panel with one usable button at (10, 10) 20 x 20 and one at (40, 10)
// whose pressed image is missing (it is still a button).
class TestPanel : public CPanelDlg {
public:
    explicit TestPanel(int id) : CPanelDlg(id) {}

    // The log keeps call order, so a test can check that a press draws the pressed image before
    // the release draws the normal one.
    std::vector<std::pair<int, bool>> drawn; // (button, pressed)
    std::vector<int> released;
    int glyphs = 0;
    int collapsedLayouts = 0;
    int expandedLayouts = 0;

    using CPanelDlg::CentreOverOwner;
    using CPanelDlg::ToggleExpanded;

protected:
    // Writes rect on a hit and leaves it alone on a miss; 0 stands for no button, so numbering
    // starts at 1. Button 2 gets x = 10 + 30 * 1 = 40 and covers x 40 to 59, since the right edge
    // is exclusive.
    int HitButton(const wxPoint& point, wxRect& rect) override {
        for (int n = 1; n <= 2; ++n) {
            const wxRect r(10 + 30 * (n - 1), 10, 20, 20);
            if (panel_layout::HitRect(r, point)) {
                rect = r;
                return n;
            }
        }
        return 0;
    }
    // Logs both buttons but paints button 1 alone. Its pressed image comes from (0, template
    // height), which is (0, 140) for the map and so must match the height given to Sheet. Its
    // normal image is the background at the same place, (10, 10), which erases the pressed one.
    void DrawButton(int number, bool pressed) override {
        drawn.emplace_back(number, pressed);
        if (number == 1)
            BltParts(10, 10, 20, 20, pressed ? 0 : 10, pressed ? GetTemplate().height : 10);
    }
    void OnButtonReleased(int number) override { released.push_back(number); }
    void DrawToggleGlyph() override { ++glyphs; }
    // Counts and still runs the base drawing, unlike the glyph and expanded overrides, which count
    // and draw nothing.
    void DrawCollapsedLayout() override {
        ++collapsedLayouts;
        CPanelDlg::DrawCollapsedLayout();
    }
    void DrawExpandedLayout() override { ++expandedLayouts; }
};

// A panel window that wx destroys at the end of the scope.
struct PanelPtr {
    // The guard holds a raw pointer because a wx window is ended through Destroy, not delete. A
    // test that destroys the panel itself must put a new one in the panel member, or the guard
    // would destroy the old one a second time.
    explicit PanelPtr(int id) : panel(new TestPanel(id)) {}
    ~PanelPtr() {
        panel->Destroy();
        vlmtest::Pump(10);
    }
    TestPanel* operator->() const { return panel; }
    TestPanel* panel;
};

// A fixed work area makes the expected positions independent of the real screen. Its last column
// is 1279 and its last row 1023.
class FixedWorkArea : public platform::SystemInfo {
public:
    wxRect WorkArea() const override { return {0, 0, 1280, 1024}; }
};

class PanelDlgTest : public ::testing::Test {
protected:
    // The system override and the sheets must be in place before a test calls Create, which places
    // the window and loads its sheet.
    void SetUp() override {
        platform::SetSystemInfoForTests(&m_system);
        m_data.WriteBmpArchive({{"PART_MAP.BMP", Sheet(216, 140)},
                                {"PART_MSG.BMP", Sheet(425, 215)},
                                {"PART_COM.BMP", Sheet(340, 44)},
                                {"PART_DTE.BMP", Sheet(285, 147)}});
    }
    // Guards local to a test body have run by now, so the panels go before their owner. The
    // override is cleared last, while m_system still exists.
    void TearDown() override {
        // Null in tests that work without a main window.
        if (m_main)
            m_main->Destroy();
        vlmtest::Pump(10);
        platform::SetSystemInfoForTests(nullptr);
    }
    // A shown main window at (200, 100), 646 x 560.
    wxFrame* MakeMain() {
        // This is the requested geometry; the tests compute from GetRect, so they hold even if the
        // window manager changes it.
        m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 100), wxSize(646, 560));
        m_main->Show();
        vlmtest::Pump(30);
        return m_main;
    }
    // The default is far from every position used here, so a value that was not written fails the
    // comparison.
    static int Profile(const char* section, const char* value) {
        return platform::GetProfileInt(section, value, -99999);
    }

    vlmtest::PanelDataFolder m_data;
    FixedWorkArea m_system;
    wxFrame* m_main = nullptr;
};

// Covers the whole life of a saved position: default placement, the write during Create, the save
// on destruction and the reuse by the next panel.
TEST_F(PanelDlgTest, FirstRunPlacesAroundMainWindowAndWritesSectionAtOnce) {
    wxFrame* main = MakeMain();
    const wxRect m = main->GetRect();
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(main));
    EXPECT_EQ(map->GetClientSize(), wxSize(216, 140));
    // GetRight is the last column inside the rectangle, so + 1 is the first one beside it. A
    // window at x 200, 646 wide, ends at 845 and puts the map at 846.
    EXPECT_EQ(map->GetPosition(), wxPoint(m.GetRight() + 1, m.GetTop()));
    EXPECT_EQ(Profile("Map", "csx"), m.GetRight() + 1);
    EXPECT_EQ(Profile("Map", "csy"), m.GetTop());

    PanelPtr message(res::IDD_MESSAGE);
    ASSERT_TRUE(message->Create(main));
    // The message panel goes below instead: left edges align and its top is one row past the main
    // window's bottom.
    EXPECT_EQ(message->GetPosition(), wxPoint(m.GetLeft(), m.GetBottom() + 1));
    // The back buffer has the largest (expanded) size.
    EXPECT_EQ(message->m_bmpBack.GetSize(), wxSize(425, 215));

    // Destruction saves where the window stands then.
    map->Move(321, 123);
    // No events are pumped between this call and the profile reads, so the position must already
    // be saved when they happen.
    map->Destroy();
    map.panel = new TestPanel(res::IDD_MAP); // the guard destroys this one
    EXPECT_EQ(Profile("Map", "csx"), 321);
    EXPECT_EQ(Profile("Map", "csy"), 123);
    ASSERT_TRUE(map->Create(main));
    EXPECT_EQ(map->GetPosition(), wxPoint(321, 123));
}

TEST_F(PanelDlgTest, WithoutMainWindowStartsAt100) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    EXPECT_EQ(map->GetPosition(), wxPoint(100, 100));
}

// All three sections get the same bad position before creation, so the different results come from
// the panel kinds alone.
TEST_F(PanelDlgTest, SavedPositionOffScreenIsPulledBackOnlyWhereKeptOnScreen) {
    for (const char* section : {"Message", "Map", "Command"}) {
        platform::WriteProfileInt(section, "csx", 5000);
        platform::WriteProfileInt(section, "csy", -700);
    }
    wxFrame* main = MakeMain();
    PanelPtr message(res::IDD_MESSAGE);
    PanelPtr map(res::IDD_MAP);
    PanelPtr command(res::IDD_COMMAND);
    ASSERT_TRUE(message->Create(main));
    ASSERT_TRUE(map->Create(main));
    ASSERT_TRUE(command->Create(main));
    const wxRect r = message->GetRect();
    // Pulled back just far enough: the right edge lands on the last column, 0 + 1280 - 1, and the
    // top on row 0.
    EXPECT_EQ(r.GetRight(), 1279);
    EXPECT_EQ(r.GetTop(), 0);
    // The size check shows that the window was moved, not shrunk, and that it starts with the
    // collapsed client height of 141.
    EXPECT_EQ(r.GetSize(), message->WindowSizeForClient(wxSize(425, 141)));
    // These two keep the saved position exactly, although it lies outside the work area.
    EXPECT_EQ(map->GetPosition(), wxPoint(5000, -700));
    EXPECT_EQ(command->GetPosition(), wxPoint(5000, -700));
}

TEST_F(PanelDlgTest, CentredKindCentresOverShownMainWindowElseWorkArea) {
    PanelPtr date(res::IDD_DATE);
    ASSERT_TRUE(date->Create(nullptr));
    EXPECT_EQ(platform::GetProfileInt("", "csx", -1), -1);
    date->CentreOverOwner();
    // Reused below for the second date panel, which has the same template and so the same size.
    const wxSize size = date->GetSize();
    EXPECT_EQ(date->GetPosition(), wxPoint((1280 - size.x) / 2, (1024 - size.y) / 2));

    wxFrame* main = MakeMain();
    PanelPtr over(res::IDD_DATE);
    ASSERT_TRUE(over->Create(main));
    over->CentreOverOwner();
    const wxRect m = main->GetRect();
    // Half the difference in size is added to the owner's corner. With an owner at x 200, 646
    // wide, and a panel 300 wide, x is 200 + 346 / 2 = 373.
    EXPECT_EQ(over->GetPosition(),
              wxPoint(m.x + (m.width - size.x) / 2, m.y + (m.height - size.y) / 2));
    main->Hide();
    // A hidden owner counts as no owner, so the same panel now goes to the middle of the work
    // area.
    over->CentreOverOwner();
    EXPECT_EQ(over->GetPosition(), wxPoint((1280 - size.x) / 2, (1024 - size.y) / 2));
}

TEST_F(PanelDlgTest, BltPartsCopiesFromSheetOrGivenPicture) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    wxImage back = map->GetBackImage();
    EXPECT_EQ(PixelAt(back, 0, 0), kSheetBack); // the initial image
    EXPECT_EQ(PixelAt(back, 215, 139), kSheetBack);
    // Arguments are target x, y, width, height, then source x, y. Source (0, 140) is the pressed
    // image, so target pixels 100 to 119 by 50 to 69 change and (120, 70) is the first one
    // diagonally outside.
    map->BltParts(100, 50, 20, 20, 0, 140);
    CBitmap other;
    const std::string bytes = vlmtest::MakeBmp24(8, 8, [](int, int) { return kOtherPicture; });
    ASSERT_TRUE(
        ParseBitmapFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), other));
    // With a picture given, the source point (2, 2) refers to that picture instead of the sheet.
    map->BltParts(0, 0, 4, 4, 2, 2, &other);
    back = map->GetBackImage();
    EXPECT_EQ(PixelAt(back, 100, 50), kSheetPressed);
    EXPECT_EQ(PixelAt(back, 119, 69), kSheetPressed);
    EXPECT_EQ(PixelAt(back, 120, 70), kSheetBack);
    EXPECT_EQ(PixelAt(back, 3, 3), kOtherPicture);
    EXPECT_EQ(PixelAt(back, 4, 4), kSheetBack);
}

// Calls the handlers directly and follows the pressed number, the pressed rectangle, the drawing
// log and the back buffer through three press and release pairs.
TEST_F(PanelDlgTest, ButtonPattern) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    map->Show();
    vlmtest::Pump(20);

    // Press and release on the button: pressed image, action, normal image.
    map->OnLButtonDown({29, 29});
    // (29, 29) is the last pixel inside button 1, as 10 + 20 - 1 = 29.
    EXPECT_EQ(map->GetPressedNumber(), 1);
    EXPECT_EQ(map->GetPressedRect(), wxRect(10, 10, 20, 20));
    // Pixel (15, 15) is (5, 5) within the button, so it comes from sheet pixel (5, 145) while
    // pressed and from (15, 15) afterwards.
    EXPECT_EQ(PixelAt(map->GetBackImage(), 15, 15), kSheetPressed);
    // The release may be anywhere in the pressed rectangle; this is the corner opposite to the
    // press.
    map->OnLButtonUp({10, 10});
    EXPECT_EQ(map->released, std::vector<int>{1});
    EXPECT_EQ(PixelAt(map->GetBackImage(), 15, 15), kSheetBack);
    EXPECT_EQ(map->GetPressedNumber(), 0);
    EXPECT_TRUE(map->GetPressedRect().IsEmpty());
    EXPECT_FALSE(map->HasCapture());

    // Released outside (the right edge is outside): redrawn, no action.
    map->OnLButtonDown({45, 15});
    EXPECT_EQ(map->GetPressedNumber(), 2);
    // Button 2 covers x 40 to 59, so 60 is the first column outside it.
    map->OnLButtonUp({60, 15});
    EXPECT_EQ(map->released, std::vector<int>{1});
    const std::vector<std::pair<int, bool>> drawn{{1, true}, {1, false}, {2, true}, {2, false}};
    EXPECT_EQ(map->drawn, drawn);

    // A press beside every button and a release over one does nothing.
    map->OnLButtonDown({100, 100});
    EXPECT_EQ(map->GetPressedNumber(), 0);
    map->OnLButtonUp({15, 15});
    EXPECT_EQ(map->released, std::vector<int>{1});
    // Still the four draws from before: a press that hits nothing draws nothing, and neither does
    // its release.
    EXPECT_EQ(map->drawn.size(), 4u);
}

// Panels have no double-click handling unless they ask for it.
TEST_F(PanelDlgTest, SecondPressOfADoubleClickIsNoPressByDefault) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    map->Show();
    vlmtest::Pump(20);
    // The events of a double click in order, sent through the event table because the choice
    // between press and double click is made there. The third starts no press, so the last release
    // has nothing to act on and the list holds a single 1.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(15, 15));
        event.SetEventObject(map.panel);
        map->ProcessWindowEvent(event);
    }
    EXPECT_EQ(map->released, (std::vector<int>{1}));
}

// Unlike the map, this panel does not save its position on destruction: the move to (40, 50)
// leaves the values written by Create.
TEST_F(PanelDlgTest, TopicSectionIsOnlyTouchedAtCreation) {
    wxFrame* main = MakeMain();
    m_data.WriteBmpArchive({{"PART_TOP.BMP", Sheet(304, 330)}});
    PanelPtr topic(res::IDD_TOPIC);
    ASSERT_TRUE(topic->Create(main));
    const wxRect m = main->GetRect();
    EXPECT_EQ(Profile("Topic", "csx"), m.GetLeft());
    EXPECT_EQ(Profile("Topic", "csy"), m.GetBottom() + 1);
    EXPECT_EQ(topic->m_bmpBack.GetSize(), wxSize(304, 330));
    topic->Move(40, 50);
    topic->Destroy();
    // Gives the guard a live panel to destroy. It is not created, and its different kind keeps it
    // away from the section being checked.
    topic.panel = new TestPanel(res::IDD_DATE);
    EXPECT_EQ(Profile("Topic", "csx"), m.GetLeft());
    EXPECT_EQ(Profile("Topic", "csy"), m.GetBottom() + 1);
}

TEST_F(PanelDlgTest, LostCaptureForgetsThePress) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    map->Show();
    vlmtest::Pump(20);
    map->OnLButtonDown({15, 15});
    // Losing the capture must both reset the pressed number and redraw the normal image; otherwise
    // the button would stay down on screen and the later release would still fire it.
    wxMouseCaptureLostEvent lost(map->GetId());
    lost.SetEventObject(map.panel);
    map->ProcessWindowEvent(lost);
    EXPECT_EQ(map->GetPressedNumber(), 0);
    EXPECT_EQ(PixelAt(map->GetBackImage(), 15, 15), kSheetBack);
    map->OnLButtonUp({15, 15});
    EXPECT_TRUE(map->released.empty());
}

// Two states are kept apart: whether the script allows the panel and whether it is on screen. The
// menu changes the second alone, and can show the panel just while the first is set; the script
// changes both.
TEST_F(PanelDlgTest, ScriptShowDecidesWhatTheMenuMayShow) {
    PanelPtr map(res::IDD_MAP);
    ASSERT_TRUE(map->Create(nullptr));
    EXPECT_FALSE(map->IsShown());
    map->MenuShow(SW_SHOW); // the script has not allowed it
    EXPECT_FALSE(map->IsShown());
    map->ScriptShow(SW_SHOW);
    EXPECT_TRUE(map->IsShown());
    EXPECT_TRUE(map->IsScriptShown());
    map->MenuShow(SW_HIDE); // the player may always hide it
    EXPECT_FALSE(map->IsShown());
    EXPECT_TRUE(map->IsScriptShown());
    map->MenuShow(SW_SHOW);
    EXPECT_TRUE(map->IsShown());
    map->ScriptShow(SW_HIDE);
    EXPECT_FALSE(map->IsShown());
    EXPECT_FALSE(map->IsScriptShown());
    // The earlier permission does not outlast a script hide.
    map->MenuShow(SW_SHOW);
    EXPECT_FALSE(map->IsShown());
}

TEST_F(PanelDlgTest, EscapeAndCloseBoxHideOnlyWhereTheTableSays) {
    for (int id : {res::IDD_MAP, res::IDD_COMMAND}) {
        PanelPtr panel(id);
        ASSERT_TRUE(panel->Create(nullptr));
        panel->ScriptShow(SW_SHOW);
        // Enter goes first, to show that the hiding is tied to Escape and not to any key reaching
        // this hook.
        wxKeyEvent enter(wxEVT_CHAR_HOOK);
        enter.m_keyCode = WXK_RETURN;
        panel->ProcessWindowEvent(enter);
        EXPECT_TRUE(panel->IsShown()) << id;
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        panel->ProcessWindowEvent(escape);
        const bool hides = id == res::IDD_MAP;
        EXPECT_EQ(panel->IsShown(), !hides) << id;
        // Shown again so that the close check does not depend on what Escape did.
        panel->Show();
        EXPECT_FALSE(panel->Close()); // the close box: vetoed, the window stays
        EXPECT_EQ(panel->IsShown(), !hides) << id;
        EXPECT_FALSE(panel->IsBeingDeleted());
    }
}

// Follows one panel through option on, open, close, open and option off, with the counters telling
// which layout each step drew.
TEST_F(PanelDlgTest, TranslationToggle) {
    PanelPtr message(res::IDD_MESSAGE);
    ASSERT_TRUE(message->Create(nullptr));
    const wxSize collapsed(425, 141);
    const wxSize expanded(425, 215);
    message->ScriptShow(SW_SHOW);
    vlmtest::Pump(30);
    EXPECT_EQ(message->GetClientSize(), collapsed) << "once on screen";

    message->SetJapaneseOption(true); // glyph drawn, no resize
    EXPECT_EQ(message->glyphs, 1);
    EXPECT_EQ(message->GetClientSize(), collapsed);
    EXPECT_FALSE(message->IsExpanded());

    message->ToggleExpanded();
    EXPECT_TRUE(message->IsExpanded());
    EXPECT_EQ(message->GetClientSize(), expanded);
    EXPECT_EQ(message->expandedLayouts, 1);
    message->ToggleExpanded();
    EXPECT_EQ(message->GetClientSize(), collapsed);
    // One glyph came from switching the option on and one from closing. Opening adds none, as the
    // count is still 2 after the next opening.
    EXPECT_EQ(message->glyphs, 2);

    // Switching off while open closes the extension, without the glyph.
    message->ToggleExpanded();
    // Taken just before the switch, so collapsed layouts drawn earlier in the test do not affect
    // the check for exactly one more.
    const int layouts = message->collapsedLayouts;
    message->SetJapaneseOption(false);
    EXPECT_FALSE(message->IsExpanded());
    EXPECT_EQ(message->GetClientSize(), collapsed);
    EXPECT_EQ(message->collapsedLayouts, layouts + 1);
    EXPECT_EQ(message->glyphs, 2);
}

} // namespace
