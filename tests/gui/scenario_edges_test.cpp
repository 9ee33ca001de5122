// The day and scene driver on the demo data with its real panels, at the
// edges of its state table: the "back" command, the greyed visit button,
// going out on the first visit, three visits without going out, minimising
// during a card, and saving in the middle of a day and loading it again.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/SaveDialogs.h"
#include "core/script/ScenarioSteps.h"
#include "media/Loaders.h"
#include "panels/GuidePanel.h"
#include "panels/JournalPanel.h"
#include "panels/MapPanel.h"
#include "panels/PhotoPanel.h"
#include "panels/ProfilePanel.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/AutoPlayer.h"
#include "tests/support/TestHome.h"

namespace {

using namespace scenario;

// Each test starts a new demo game in its own test home, lets an automated player bring the driver
// to a chosen day and step, and then takes over by hand. From there it clicks panels directly and
// advances the driver with Idle, checking step, flags, score and panels in between. The document
// is shared by the game, the player and the test, so a later PlayTo goes on from wherever the
// hand-made clicks left it. A test that wants other rules must set them before the first PlayTo,
// because that call builds the player from them.
class ScenarioEdges : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<autoplay::Game>();
        ASSERT_NE(game->Doc(), nullptr);
        game->NewGame();
        rules = autoplay::DefaultRules();
        // No album detours: each test decides its own commands.
        rules.command = [](const CVoskDoc&, bool visitEnabled, bool, std::mt19937&) {
            return visitEnabled ? 0 : 2;
        };
    }
    void TearDown() override {
        // The save tests install a dialog whose lambda refers to a path local to the test body.
        // That path is gone by now, so the hook is cleared before the game is taken down.
        docio::SetFileDialog(nullptr);
        game.reset();
    }

    CVoskDoc& Doc() { return *game->Doc(); }

    // Plays by the rules until the driver reaches the state on the day.
    void PlayTo(int day, int step) {
        // The player is built once, with a fixed seed, and kept. A second PlayTo therefore carries
        // on with the same player and its random sequence instead of starting a new one.
        if (!player)
            player = std::make_unique<autoplay::Player>(*game, rules, 7);
        // Both day and step must match, since the same steps come round again on other days. If
        // the player gives up first, the message tells where the driver got stuck.
        ASSERT_TRUE(player->PlayUntil([&](const CVoskDoc& doc) {
            return doc.m_nDay == day && doc.m_nStep == step;
        })) << "stopped in state "
            << Doc().m_nStep << " on day " << Doc().m_nDay;
    }

    // Calls the mouse handlers directly, without the event queue. A click only leaves its result
    // in the panel; the driver picks it up on its next pass, so a test follows the click with Idle
    // and can look at the document in between.
    void Click(CPanelDlg* panel, const wxPoint& point) {
        ASSERT_NE(panel, nullptr);
        panel->OnLButtonDown(point);
        panel->OnLButtonUp(point);
    }

    // The pixel of a picture of the data folder ("Bmp\NAME.BMP").
    uint32_t PicturePixel(const std::string& entry, int x, int y) {
        // The picture is loaded afresh from the data folder on each call, so the expected colour
        // comes from the file and not from anything the game has cached or drawn.
        CBitmap picture;
        EXPECT_TRUE(LoadBitmapFile(game->Frame(), GetDataPath() + "Bmp\\" + entry, &picture))
            << entry;
        return picture.GetPixel(x, y);
    }

    // True when the announce panel shows the card picture at its place.
    bool CardShows(const std::string& entry) {
        const wxImage card = Doc().m_pAnnouncePanel->GetBackImage();
        // The points are picture coordinates near two opposite corners and in the middle. The
        // picture sits at (12, 9) in the panel, so its point (128, 32) is looked up at (140, 41)
        // there.
        for (const wxPoint& at : {wxPoint(10, 10), wxPoint(128, 32), wxPoint(250, 60)})
            if (vlmtest::PixelAt(card, 12 + at.x, 9 + at.y) != PicturePixel(entry, at.x, at.y))
                return false;
        return true;
    }

    // Declared first, so it is built before the game and destroyed after it: the game lives its
    // whole life inside the test home.
    vlmtest::ScopedTestHome home;
    std::unique_ptr<autoplay::Game> game;
    autoplay::Rules rules;
    std::unique_ptr<autoplay::Player> player;
};

TEST_F(ScenarioEdges, BackReturnsToTheSelectionWithGuideAndMap) {
    PlayTo(0, kStepCommandWait);
    CVoskDoc& doc = Doc();
    EXPECT_TRUE(doc.m_pCommandPanel->IsShown());
    EXPECT_TRUE(doc.m_pJournalPanel->IsScriptShown());
    EXPECT_FALSE(doc.m_pGuidePanel->IsShown());

    // The first pass after the click takes the result and goes to the show step, the second puts
    // up the panels and waits. Two Idle calls are needed for the whole way back.
    Click(doc.m_pCommandPanel, autoplay::kCommandButtons[kCommandBack]);
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepSelectShow);
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepSelectWait);
    // Looking at a heroine and going back does not count as a visit.
    EXPECT_EQ(doc.m_nVisit, 0);
    for (CPanelDlg* panel :
         {static_cast<CPanelDlg*>(doc.m_pGuidePanel), static_cast<CPanelDlg*>(doc.m_pMapPanel)}) {
        // A panel has two separate states, the window being visible and the flag set by the
        // script. Both must be back for the guide and the map.
        EXPECT_TRUE(panel->IsShown());
        EXPECT_TRUE(panel->IsScriptShown());
    }
    EXPECT_TRUE(doc.m_pIndexPanel->IsShown());
    // The earlier choice has to be forgotten, or the wait for a selection would end at once with
    // the old heroine.
    EXPECT_FALSE(doc.m_pIndexPanel->HasChoice());
    for (CPanelDlg* panel :
         {static_cast<CPanelDlg*>(doc.m_pPhotoPanel), static_cast<CPanelDlg*>(doc.m_pProfilePanel),
          static_cast<CPanelDlg*>(doc.m_pJournalPanel),
          static_cast<CPanelDlg*>(doc.m_pCommandPanel)})
        EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(doc.m_pJournalPanel->IsScriptShown());
    EXPECT_FALSE(doc.m_pMessagePanel->IsScriptShown());
    // The background lies unscaled at the view's origin, so the same coordinates serve for the
    // screen and for the picture.
    for (const wxPoint& at : {wxPoint(5, 5), wxPoint(320, 240), wxPoint(630, 470)})
        EXPECT_EQ(game->View()->GetScreen().GetPixel(at.x, at.y),
                  PicturePixel("BGRND008.BMP", at.x, at.y));
}

TEST_F(ScenarioEdges, VisitButtonIsGreyedForClosedAndVisitedHeroines) {
    // Day 0: heroine 0 is closed, heroine 2 open.
    PlayTo(0, kStepSelectWait);
    CVoskDoc& doc = Doc();
    ASSERT_FALSE(doc.m_pIndexPanel->IsOpen(0, 0));
    ASSERT_TRUE(doc.m_pIndexPanel->IsOpen(2, 0));
    // Choosing works for closed and visited heroines too; only the visit button depends on that.
    // The offset moves the click from the button's corner to its inside, and one Idle leads from
    // the selection to the command wait.
    const auto choose = [&](int h) {
        Click(doc.m_pIndexPanel, autoplay::kIndexButtons[h] + wxPoint(50, 11));
        game->Idle();
        ASSERT_EQ(doc.m_nStep, kStepCommandWait);
        ASSERT_EQ(doc.m_nHeroine, h);
    };
    choose(0);
    Click(doc.m_pCommandPanel, autoplay::kCommandButtons[kCommandVisit]);
    // With no result the driver has nothing to act on and stays in the command wait, which is why
    // the back button can be clicked right after.
    EXPECT_FALSE(doc.m_pCommandPanel->HasResult()) << "a closed heroine cannot be visited";
    Click(doc.m_pCommandPanel, autoplay::kCommandButtons[kCommandBack]);
    game->Idle();
    game->Idle();
    ASSERT_EQ(doc.m_nStep, kStepSelectWait);

    choose(2);
    Click(doc.m_pCommandPanel, autoplay::kCommandButtons[kCommandVisit]);
    ASSERT_TRUE(doc.m_pCommandPanel->HasResult());
    // Read between the click and the next pass, because the five points are added when the driver
    // takes the result and not by the click itself.
    const int score = doc.m_score[2];
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepVisit);
    // Bit 0x80 marks the heroine as visited on that day. It is set when the visit begins, not when
    // it ends.
    EXPECT_EQ(doc.m_dayFlags[2][0] & 0x80, 0x80);
    EXPECT_EQ(doc.m_score[2], score + 5);
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepVisitCard);
    EXPECT_EQ(doc.m_nVisit, 1);

    // After her visit she is offered again, but greyed.
    PlayTo(0, kStepSelectWait);
    choose(2);
    Click(doc.m_pCommandPanel, autoplay::kCommandButtons[kCommandVisit]);
    EXPECT_FALSE(doc.m_pCommandPanel->HasResult()) << "a visited heroine cannot be visited again";
}

TEST_F(ScenarioEdges, GoingOutOnTheFirstVisitEndsTheVisits) {
    // Set before PlayTo builds the player, so that the very first leave choice is the walk.
    rules.leave = [](const CVoskDoc&, bool, std::mt19937&) { return autoplay::kLeaveWalk; };
    PlayTo(0, kStepLeaveRun);
    CVoskDoc& doc = Doc();
    const int h = doc.m_nHeroine;
    // Leaving takes an unknown number of passes, so the player steps until the state changes and
    // stops at the first state after it.
    while (doc.m_nStep == kStepLeaveRun)
        player->Step();
    EXPECT_EQ(doc.m_nStep, kStepEvening);
    // The counter still stands at the first visit: the evening came from the walk and not from
    // using up the visits.
    EXPECT_EQ(doc.m_nVisit, 1);
    // 0x88 is 0x80 for the visit plus 0x08 for the date. Once the event runs, 0x40 joins them,
    // which makes 0xC8 with these three bits.
    EXPECT_EQ(doc.m_dayFlags[h][0] & 0x88, 0x88);
    // Her same-day event follows and is marked as held.
    PlayTo(0, kStepDateEventRun);
    EXPECT_EQ(doc.m_nHeroine, h);
    EXPECT_EQ(doc.m_dayFlags[h][0] & 0x40, 0x40);
}

TEST_F(ScenarioEdges, ThreeVisitsWithoutGoingOutEndInTheLonelyCard) {
    PlayTo(0, kStepLonelyWait);
    CVoskDoc& doc = Doc();
    // The counter has moved past the third visit. The flags are counted separately below to show
    // that three different heroines were really seen.
    EXPECT_EQ(doc.m_nVisit, 4);
    EXPECT_TRUE(doc.m_pAnnouncePanel->IsShown());
    EXPECT_TRUE(CardShows("ANC_LNLY.BMP"));
    EXPECT_FALSE(doc.m_pMessagePanel->IsShown());
    EXPECT_FALSE(doc.m_pMapPanel->IsScriptShown());
    int visited = 0;
    for (int h = 0; h < kHeroines; ++h)
        visited += (doc.m_dayFlags[h][0] & 0x80) != 0;
    EXPECT_EQ(visited, 3);
}

TEST_F(ScenarioEdges, PanelFlagsSetEachViewMenuPanelAndShowNothing) {
    CVoskDoc& doc = Doc();
    doc.CreatePanels();
    // In the argument order: map, guide, journal, photo, profile, message.
    CPanelDlg* const panels[6] = {doc.m_pMapPanel,   doc.m_pGuidePanel,   doc.m_pJournalPanel,
                                  doc.m_pPhotoPanel, doc.m_pProfilePanel, doc.m_pMessagePanel};
    // The map is the one visible window throughout. With its flag cleared it must stay visible,
    // and the other five must stay hidden with theirs set, which shows that flags and windows do
    // not touch each other.
    doc.m_pMapPanel->Show();
    for (int only = 0; only < 6; ++only) {
        int flags[6] = {0, 0, 0, 0, 0, 0};
        // One flag per round also checks that the call clears the flag of the round before and
        // that no two arguments are swapped.
        flags[only] = 1;
        doc.SetPanelFlags(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], 1);
        for (int i = 0; i < 6; ++i) {
            ASSERT_NE(panels[i], nullptr);
            EXPECT_EQ(panels[i]->IsScriptShown(), i == only) << only << " " << i;
            EXPECT_EQ(panels[i]->IsShown(), i == 0) << "shows and hides nothing";
        }
    }
}

TEST_F(ScenarioEdges, EndingScreenTakesTheViewMenuPanelsAway) {
    CVoskDoc& doc = Doc();
    doc.CreatePanels();
    // All six flags and three of the windows are switched on first, so that the checks below have
    // something to see removed.
    doc.SetPanelFlags(1, 1, 1, 1, 1, 1, 0);
    doc.ShowPanels(doc.m_pMessagePanel, doc.m_pMapPanel, doc.m_pGuidePanel, nullptr, nullptr);
    doc.m_nMode = kModeEnding;
    // -1 stands for no chosen heroine.
    doc.m_nEndingHeroine = -1;
    // The ending appears within a few passes. The limit turns a missing ending into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 4 && !doc.m_pEnding; ++i)
        game->Idle();
    ASSERT_NE(doc.m_pEnding, nullptr);
    for (CPanelDlg* panel :
         {static_cast<CPanelDlg*>(doc.m_pMapPanel), static_cast<CPanelDlg*>(doc.m_pGuidePanel),
          static_cast<CPanelDlg*>(doc.m_pJournalPanel), static_cast<CPanelDlg*>(doc.m_pPhotoPanel),
          static_cast<CPanelDlg*>(doc.m_pProfilePanel),
          static_cast<CPanelDlg*>(doc.m_pMessagePanel)})
        EXPECT_FALSE(panel->IsScriptShown()) << panel->GetTitle();
    for (CPanelDlg* panel :
         {static_cast<CPanelDlg*>(doc.m_pMessagePanel), static_cast<CPanelDlg*>(doc.m_pMapPanel),
          static_cast<CPanelDlg*>(doc.m_pGuidePanel)})
        EXPECT_FALSE(panel->IsShown()) << panel->GetTitle();
}

// A main window that reports itself minimised the way a window manager tells
// a window so; the tests' display has no window manager to minimise one.
class MinimisableFrame : public wxFrame {
public:
    MinimisableFrame() : wxFrame(nullptr, wxID_ANY, "Velmora") {}
    // Neither override calls the base class, so the answer depends only on this flag and not on
    // the display.
    void Iconize(bool iconize) override { m_bIconized = iconize; }
    bool IsIconized() const override { return m_bIconized; }

private:
    bool m_bIconized = false;
};

TEST_F(ScenarioEdges, MinimisingDuringACardFreezesTheDriver) {
    PlayTo(1, kStepDayCardWait);
    CVoskDoc& doc = Doc();
    auto* main = new MinimisableFrame;
    wxTheApp->SetTopWindow(main);
    main->Iconize(true);
    // The click comes while the window is minimised. Its result must be kept, neither acted on nor
    // lost.
    Click(doc.m_pAnnouncePanel, autoplay::kCardOk);
    for (int i = 0; i < 20; ++i) {
        game->Idle(5000);
        EXPECT_EQ(doc.StepScenario(), 0);
    }
    EXPECT_EQ(doc.m_nStep, kStepDayCardWait) << "the clicked card waits for the window";
    EXPECT_TRUE(doc.m_pAnnouncePanel->IsShown());
    main->Iconize(false);
    // Called directly instead of through Idle, so that exactly one step is taken and its return
    // value can be checked: 0 while frozen, 1 once it moves.
    EXPECT_EQ(doc.StepScenario(), 1);
    EXPECT_EQ(doc.m_nStep, kStepOpening);
    EXPECT_FALSE(doc.m_pAnnouncePanel->IsShown());
    // The game's own frame becomes the top window again before this one is destroyed, so the
    // application is not left pointing at it.
    wxTheApp->SetTopWindow(game->Frame());
    main->Destroy();
}

TEST_F(ScenarioEdges, SavedMidDayRestartsTheDayAtItsMorningCard) {
    const std::string path = (home.Root() / "midday.vld").string();
    docio::SetFileDialog([&](const docio::FileDialogRequest&) { return std::optional(path); });
    PlayTo(2, kStepVisitRun);
    CVoskDoc& doc = Doc();
    const int h = doc.m_nHeroine;
    ASSERT_EQ(doc.m_dayFlags[h][2] & 0x80, 0x80);
    // A copy taken before saving, so the comparison after loading does not lean on the document's
    // own m_dayStart. The visit already shows in the live flags but not here, so the two states
    // can be told apart.
    const CDayStart morning = doc.m_dayStart;
    EXPECT_EQ(morning.m_dayFlags[h][2] & 0x80, 0) << "the copy is the day's start";
    doc.OnFileSave();

    ASSERT_TRUE(doc.LoadGame(path));
    EXPECT_EQ(doc.m_nMode, kModePlay);
    EXPECT_EQ(doc.m_nStep, kStepStart);
    EXPECT_EQ(doc.m_nDay, 2);
    // Compares every day and not just day 2: earlier days must survive the loading while today's
    // visit disappears.
    for (int g = 0; g < kHeroines; ++g) {
        EXPECT_EQ(doc.m_score[g], morning.m_score[g]);
        for (int d = 0; d < kDays; ++d)
            EXPECT_EQ(doc.m_dayFlags[g][d], morning.m_dayFlags[g][d]);
    }
    // Each pass is one step of the table: start, day begin, day card. Two more passes put the card
    // up and reach its wait.
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepDayBegin);
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepDayCard);
    EXPECT_EQ(doc.m_nVisit, 0);
    game->Idle();
    game->Idle();
    EXPECT_EQ(doc.m_nStep, kStepDayCardWait);
    EXPECT_TRUE(doc.m_pAnnouncePanel->IsShown());
    EXPECT_TRUE(CardShows("ANC_AFTR.BMP"));
}

TEST_F(ScenarioEdges, ThePrologueShowsTheEveningInPlaceOfTheTitlePicture) {
    // The title picture asks for a new game; once the prologue's first line
    // is on the message panel, the view shows the evening the script opens
    // on.
    player = std::make_unique<autoplay::Player>(*game, rules, 7);
    ASSERT_TRUE(player->PlayUntil(
        [](const CVoskDoc& d) { return d.m_pMessagePanel && d.m_pMessagePanel->GetState() != 0; }));
    ASSERT_EQ(Doc().m_nStep, kStepPrologue);
    for (const wxPoint& at : {wxPoint(5, 5), wxPoint(320, 290), wxPoint(630, 470)}) {
        const uint32_t shown = game->View()->GetScreen().GetPixel(at.x, at.y);
        EXPECT_EQ(shown, PicturePixel("BGRND015.BMP", at.x, at.y));
    }
    // Makes sure the two pictures differ at this point; otherwise the matches above could not rule
    // out the title.
    EXPECT_NE(game->View()->GetScreen().GetPixel(320, 290), PicturePixel("TITLE.BMP", 320, 290));
}

TEST_F(ScenarioEdges, SaveOfDayZeroReplaysThePrologue) {
    const std::string path = (home.Root() / "first.vld").string();
    docio::SetFileDialog([&](const docio::FileDialogRequest&) { return std::optional(path); });
    PlayTo(0, kStepSelectWait);
    CVoskDoc& doc = Doc();
    doc.OnFileSave();
    ASSERT_TRUE(doc.LoadGame(path));
    game->Idle();
    // Day 0 needs one pass to get from the loaded start to the prologue, where a later day goes to
    // its day begin.
    EXPECT_EQ(doc.m_nStep, kStepPrologue);
    EXPECT_EQ(doc.m_nHeroine, 0);
    // The prologue's lines reach the message panel again.
    ASSERT_TRUE(player->PlayUntil(
        [](const CVoskDoc& d) { return d.m_pMessagePanel && d.m_pMessagePanel->GetState() != 0; }));
    EXPECT_EQ(doc.m_nStep, kStepPrologue);
    EXPECT_TRUE(doc.m_pMessagePanel->IsShown());
}

} // namespace
