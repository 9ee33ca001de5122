// A real block of the demo data played through the line interpreter and the
// script commands with the game's panels, answered as a player would: clicks
// on the message panel to go on, on an answer row, on the cards' OK buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "core/SaveDialogs.h"
#include "core/VoskDoc.h"
#include "core/script/ScriptFiles.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "panels/AnnouncePanel.h"
#include "panels/AnswerPanel.h"
#include "panels/DatePanel.h"
#include "panels/GuidePanel.h"
#include "panels/MapPanel.h"
#include "panels/MessagePanel.h"
#include "platform/TickCount.h"
#include "res/AlbumTables.h"
#include "tests/data/DemoData.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/TestHome.h"

namespace {

class DemoBlockPlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
    }
    void SetUp() override {
        platform::SetTickSource([this] { return m_now; });
        docio::SetMessageBox([this](const std::string& text) { m_messages.push_back(text); });
        m_oldData = GetDataPath();
        SetDataPath(demo::DataFolder());
        m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(646, 560));
        wxTheApp->SetTopWindow(m_main);
        m_main->Show();
        vlmtest::Pump(20);
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = false;
        m_doc->m_settings.m_bVoice = false;
        m_doc->m_settings.m_bBgm = false;
        m_doc->CreatePanels();
    }
    void TearDown() override {
        m_doc->DestroyPanels();
        m_doc.reset();
        wxTheApp->SetTopWindow(nullptr);
        m_main->Destroy();
        vlmtest::Pump(10);
        SetDataPath(m_oldData);
        docio::SetMessageBox(nullptr);
        platform::SetTickSource(nullptr);
    }

    // Puts heroine h's cursor on the block of her script for day d.
    void Open(int h, int d, const char* block) {
        m_doc->m_nHeroine = h;
        m_doc->m_nDay = d;
        CScriptList& list = m_doc->m_scripts[h];
        ASSERT_TRUE(script::LoadScriptFile(demo::DataFolder(), script::DayScriptName(h, d), list));
        std::string name = block;
        list.JumpToBlock(name);
        ASSERT_FALSE(name.empty()) << block;
    }

    // Runs the block to its end, one interpreter step per idle pass, and
    // answers whatever waits for the player: the answer row `answer`, OK on
    // any card, a click on a fully shown line. Returns the number of steps.
    int PlayBlock(int answer) {
        int steps = 0;
        for (; steps < 5000 && m_doc->StepScript() != 0; ++steps) {
            m_now += 20;
            wxTheApp->ProcessPendingEvents();
            if (m_doc->m_pAnswerPanel->IsShown() && m_doc->m_pAnswerPanel->m_bActive) {
                ++m_answers;
                vlmtest::Click(m_doc->m_pAnswerPanel, {200, 19 + 23 * answer + 5});
            } else if (m_doc->m_pDatePanel->IsShown()) {
                vlmtest::Click(m_doc->m_pDatePanel, {200, 120});
            } else if (m_doc->m_pAnnouncePanel->IsShown()) {
                vlmtest::Click(m_doc->m_pAnnouncePanel, {120, 115});
            } else if (m_doc->m_pMessagePanel->GetState() == CMessagePanel::kShown) {
                ++m_lines;
                vlmtest::Click(m_doc->m_pMessagePanel, {150, 60});
            }
        }
        return steps;
    }

    uint32_t m_now = 1000;
    vlmtest::ScopedTestHome m_home;
    std::string m_oldData;
    wxFrame* m_main = nullptr;
    std::unique_ptr<CVoskDoc> m_doc;
    std::vector<std::string> m_messages;
    int m_answers = 0;
    int m_lines = 0;
};

TEST_F(DemoBlockPlayTest, FirstVisitAsksAChoiceAndShowsItsPicture) {
    Open(0, 0, "S1");
    const int steps = PlayBlock(1);
    EXPECT_LT(steps, 5000);
    EXPECT_EQ(m_answers, 1);
    EXPECT_GE(m_lines, 7);           // five before the choice, the answer's and the quote
    EXPECT_EQ(m_doc->m_score[0], 3); // the second answer
    EXPECT_EQ(m_doc->m_cgSeen[0][0], 1);
    EXPECT_TRUE(m_doc->m_pMapPanel->IsShown());
    EXPECT_TRUE(m_doc->m_pGuidePanel->IsShown());
    EXPECT_FALSE(m_doc->m_pAnswerPanel->IsShown());
    EXPECT_EQ(m_doc->m_pMessagePanel->GetPresent()[0], -1); // the plate is gone again
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DemoBlockPlayTest, AnInvitationBooksTheWeekendAndTheDatePlaysItsCards) {
    // Day 2, nothing booked yet: a friend fond enough of the player takes
    // Saturday (day 5).
    m_doc->m_score[0] = 50;
    Open(0, 2, "LEAVE1");
    EXPECT_LT(PlayBlock(0), 5000);
    EXPECT_EQ(m_doc->m_dayFlags[0][5], 0x0A);
    EXPECT_EQ(m_doc->m_dayFlags[0][6], 0);
    EXPECT_FALSE(m_doc->m_pDatePanel->IsShown());
    // Another heroine's invitation that week finds Saturday taken.
    m_doc->m_score[3] = 50;
    Open(3, 2, "LEAVE1");
    EXPECT_LT(PlayBlock(0), 5000);
    EXPECT_EQ(m_doc->m_dayFlags[3][6], 0x0A);
    EXPECT_EQ(m_doc->m_dayFlags[3][5], 0);

    // The first date itself, on day 5: an afternoon card to begin, an
    // evening one near its end.
    m_doc->m_score[0] = 0;
    Open(0, 5, "DATE1");
    EXPECT_LT(PlayBlock(0), 5000);
    EXPECT_EQ(m_doc->m_strMusic, "BGM_11.ogg");
    EXPECT_EQ(m_doc->m_dayFlags[0][5], 0x0A | 0x04);
    for (int number : {3, 4}) {
        int slot = 0;
        while (album::g_aCgOrder[0][slot] != number)
            ++slot;
        EXPECT_EQ(m_doc->m_cgSeen[0][slot], 1) << number;
    }
    EXPECT_EQ(m_doc->m_score[0], 10);
    EXPECT_FALSE(m_doc->m_pAnnouncePanel->IsShown());
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 0);

    // A date after her confession ends with a kiss.
    Open(0, 26, "DATEL");
    EXPECT_LT(PlayBlock(0), 5000);
    EXPECT_EQ(m_doc->m_dayFlags[0][26] & (0x04 | 0x01), 0x04 | 0x01);
    int kissSlot = 0;
    while (album::g_aCgOrder[0][kissSlot] != 25)
        ++kissSlot;
    EXPECT_EQ(m_doc->m_cgSeen[0][kissSlot], 1);
    EXPECT_EQ(m_doc->m_cmdState.GetState(), 0);
}

} // namespace
