// One block of a demo day script run line by line through the interpreter
// with the real panels, from its header to its end line, answered the way a
// player would: clicks on the message panel and the first answer.
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/VoskDoc.h"
#include "core/script/ScriptFiles.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "panels/AnswerPanel.h"
#include "panels/MessagePanel.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"
#include "tests/data/DemoData.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/TestHome.h"

namespace {

// The panels are real but time and input are not: the clock moves when the test adds to m_now, and
// clicks are direct calls to the panel's handlers.
class DemoBlock : public testing::Test {
protected:
    void SetUp() override {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        m_savedData = GetDataPath();
        SetDataPath(demo::DataFolder());
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(640, 480));
        wxTheApp->SetTopWindow(m_frame);
        platform::SetTickSource([this] { return m_now; });
        // The space key reads as up, so a key held on the test machine cannot change the run.
        CMessagePanel::SetSpaceKeySource([] { return false; });
        m_doc = std::make_unique<CVoskDoc>();
    }
    void TearDown() override {
        // The order matters: media objects and panels are released through the document, so it
        // must still exist, and the frame is destroyed after them.
        m_doc->ReleaseMediaObjects();
        m_doc->DestroyPanels();
        m_doc.reset();
        CMessagePanel::SetSpaceKeySource(nullptr);
        platform::SetTickSource(nullptr);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // wxWidgets puts off deleting a top-level window until the event loop is idle, so events
        // are run for a moment.
        vlmtest::Pump(10);
        SetDataPath(m_savedData);
    }

    static void Click(CPanelDlg& panel, const wxPoint& point) {
        panel.OnLButtonDown(point);
        panel.OnLButtonUp(point);
    }

    // Declared first and so destroyed last, after the document member.
    vlmtest::ScopedTestHome m_home;
    std::string m_savedData;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CVoskDoc> m_doc;
    uint32_t m_now = 10000;
};

TEST_F(DemoBlock, FirstVisitRunsFromItsHeaderToItsEnd) {
    CVoskDoc& doc = *m_doc;
    doc.m_nHeroine = 0;
    ASSERT_TRUE(doc.LoadScript(script::DayScriptName(0, 0), doc.m_scripts[0]));
    CScriptList& list = doc.m_scripts[0];
    std::string block = "S1";
    // The name is passed by reference, and the check below takes an emptied one to mean that the
    // block was not found.
    list.JumpToBlock(block);
    ASSERT_FALSE(block.empty()) << "the demo day script holds the first visit";

    std::set<int> kinds;
    int linesShown = 0;
    bool voicePlayed = false;
    int steps = 0;
    // The limit turns a block that hangs into a failure. At 5 ticks a step it allows 250000 ticks.
    for (; steps < 50000; ++steps) {
        // Read before the step, which may move the list on. A line met again while a panel is busy
        // adds nothing new to the set.
        if (list.CurrentPos())
            kinds.insert(doc.ClassifyLine(list.CurrentLine()));
        // A line is counted when the panel goes from idle to revealing within one step, so a long
        // reveal counts once. A missing panel is taken as idle, because the step may create it.
        const bool idleBefore =
            !doc.m_pMessagePanel || doc.m_pMessagePanel->GetState() == CMessagePanel::kIdle;
        if (doc.StepScript() == 0)
            break;
        m_now += 5;
        CMessagePanel* message = doc.m_pMessagePanel;
        if (message && idleBefore && message->GetState() == CMessagePanel::kRevealing) {
            ++linesShown;
            voicePlayed = voicePlayed || (doc.m_pVoice && doc.m_pVoice->IsPlaying());
        }
        if (message && message->GetState() == CMessagePanel::kShown)
            Click(*message, {300, 60});
        CAnswerPanel* answer = doc.m_pAnswerPanel;
        // Clicks while no answer is given yet, so the choice is made once.
        if (answer && answer->m_bActive && !answer->HasAnswer())
            Click(*answer, {100, 25});
    }
    ASSERT_LT(steps, 50000) << "the block did not end";
    // The last step leaves the list on the end line, kind 23, and does not move past it.
    EXPECT_EQ(doc.ClassifyLine(list.CurrentLine()), 23);

    // Header and labels, voice counter, map, guide picture, plates, text,
    // choice, score, jump, CG, the skipped lines and the end.
    EXPECT_EQ(kinds, (std::set<int>{-1, 0, 1, 2, 3, 4, 5, 6, 8, 10, 22, 23}));
    EXPECT_EQ(linesShown, 7) << "five greetings, the first answer's reply and the farewell";
    EXPECT_TRUE(voicePlayed);
    EXPECT_EQ(doc.m_score[0], 5) << "the first answer's score";
    EXPECT_EQ(doc.m_pMessagePanel->GetPresent(), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(doc.m_nVoice, -1);
    EXPECT_FALSE(doc.m_pVoice);
    EXPECT_FALSE(doc.m_pMessagePanel->GetEnglish().empty()) << "the last line stays drawn";
}

} // namespace
