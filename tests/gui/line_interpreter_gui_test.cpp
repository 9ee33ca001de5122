// The line interpreter with the real message panel under a main window: the
// steps of a text line, the read-ahead, the voice counter, name plates and
// the malformed lines that scripts can hold.
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/IdlePace.h"
#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "core/script/ScenarioSteps.h"
#include "media/ArchiveWriter.h"
#include "media/Sound.h"
#include "panels/MessagePanel.h"
#include "platform/CodePage.h"
#include "platform/TickCount.h"
#include "res/Cast.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/OggBuilder.h"

namespace {

namespace fs = std::filesystem;

// The tests write script text in UTF-8, while the document's lists and the panel's Japanese text
// are compared as code page 932 bytes, so non-ASCII literals go through here on both sides.
std::string J(const std::string& utf8) {
    return platform::Utf8ToCp932(utf8).value();
}

// Returns the name as UTF-8, because callers join it into a tag that J converts as a whole. The
// index is not checked here.
std::string Given(int speaker) {
    return cast::kCharacters[static_cast<std::size_t>(speaker)].givenJ;
}

// The built-in slot table with only the message panel in it.
std::array<PanelSlot, kPanelCount> MessageOnlySlots() {
    // The other entries keep their position, name, template id and hide flag, so code that looks a
    // panel up by its index still finds the slot it expects.
    std::array<PanelSlot, kPanelCount> slots;
    const auto builtIn = PanelSlots();
    for (int i = 0; i < kPanelCount; ++i)
        slots[static_cast<std::size_t>(i)] =
            i == 0 ? builtIn[0]
                   : EmptyPanelSlot(builtIn[static_cast<std::size_t>(i)].name,
                                    builtIn[static_cast<std::size_t>(i)].templateId,
                                    builtIn[static_cast<std::size_t>(i)].hideByScriptShow);
    return slots;
}

// Runs scripts one StepScript call at a time against a clock that stands still until a test adds
// to m_now. A text block takes one step to start, further steps to reveal, one to advance after
// the player's click, and one each to pass its Japanese and English lines.
class InterpreterWithPanel : public testing::Test {
protected:
    void SetUp() override {
        m_slots = MessageOnlySlots();
        SetPanelSlotsForTests(m_slots);
        m_data.WriteBmpArchive(
            {{"PART_MSG.BMP", vlmtest::MakeBmp24(425, 356, [](int, int) { return 0xC8C8C8u; })}});
        fs::create_directories(m_data.Dir().Path() / "Voice");
        ArchiveWriter voices;
        const std::string clip = vlmtest::EncodeSineOgg(22050, 1, 44100);
        // The numbers are the voice counter's values. The gap at 6 lets the counter test tell a
        // missing clip from a playing one.
        voices.Add("EV000005.ogg", clip);
        voices.Add("EV000007.ogg", clip);
        voices.Write((m_data.Dir().Path() / "Voice" /
                      (std::string(cast::kCharacters[0].voiceFolder) + ".ARC"))
                         .string());
        // A null device needs no sound hardware, yet a clip started on it still reports that it is
        // playing.
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });

        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(640, 480));
        wxTheApp->SetTopWindow(m_frame);
        platform::SetTickSource([this] { return m_now; });
        // Keeps the real keyboard from influencing the panel during a run.
        CMessagePanel::SetSpaceKeySource([] { return false; });
        m_doc = std::make_unique<CVoskDoc>();
    }
    // The voice and panels go while the document and frame still exist. The tick source captures
    // this fixture, so it must be cleared before the fixture dies.
    void TearDown() override {
        m_doc->m_pVoice.reset();
        m_doc->DestroyPanels();
        m_doc.reset();
        CMessagePanel::SetSpaceKeySource(nullptr);
        platform::SetTickSource(nullptr);
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Destroy on a top-level window is deferred by wxWidgets, so events are pumped to let the
        // deletion happen here and not in the next test.
        vlmtest::Pump(10);
        SetPanelSlotsForTests({});
    }

    // Refills list 0 and makes heroine 0 current so that this list is the one stepped. The
    // reference is to the document's own list, so a second call changes what an earlier reference
    // sees.
    CScriptList& Script(std::initializer_list<std::string> lines) {
        m_doc->m_nHeroine = 0;
        CScriptList& list = m_doc->m_scripts[0];
        list.RemoveAll();
        for (const std::string& line : lines)
            list.AddTail(J(line));
        list.Rewind();
        return list;
    }
    // Valid only after a step has created the panel; before the first text or actor line the
    // pointer may still be null.
    CMessagePanel& Panel() { return *m_doc->m_pMessagePanel; }
    const std::string& Cursor() { return m_doc->m_scripts[0].CurrentLine(); }

    // Steps 5 ms apart until the line is fully shown.
    void StepUntilShown() {
        // The guard allows 2000 steps, or 10 seconds of test time, so a reveal that stalls fails
        // instead of hanging. A failed ASSERT leaves only this helper, and the calling test runs
        // on.
        for (int guard = 0; guard < 2000 && Panel().GetState() != CMessagePanel::kShown; ++guard) {
            ASSERT_EQ(m_doc->StepScript(), 1);
            m_now += 5;
        }
        ASSERT_EQ(Panel().GetState(), CMessagePanel::kShown);
    }
    // Reads the line to its end and clicks on, then the advance step.
    void ReadLine() {
        // Afterwards the cursor stands on the Japanese line, so a test needs two more steps to
        // reach the line after the English one.
        StepUntilShown();
        Panel().OnLButtonDown({300, 60});
        Panel().OnLButtonUp({300, 60});
        ASSERT_EQ(m_doc->StepScript(), 1);
    }

    vlmtest::PanelDataFolder m_data;
    std::array<PanelSlot, kPanelCount> m_slots;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CVoskDoc> m_doc;
    uint32_t m_now = 5000;
};

TEST_F(InterpreterWithPanel, ATextLineStartsWaitsAdvancesAndSkipsItsTwoLines) {
    Script({"［" + Given(2) + "：困り］", "こんにちは", "Hello there.", "□ＡＣＴ　５　ＯＮ",
            "□ＥＸＴ"});
    EXPECT_EQ(m_doc->StepScript(), 1);
    ASSERT_NE(m_doc->m_pMessagePanel, nullptr) << "created by the first text line";
    CMessagePanel& panel = Panel();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_TRUE(panel.IsScriptShown());
    EXPECT_EQ(panel.GetSpeaker(), 2);
    EXPECT_EQ(panel.GetFace(), 1);
    EXPECT_EQ(panel.GetJapanese(), J("こんにちは"));
    EXPECT_EQ(panel.GetEnglish(), "Hello there.");
    EXPECT_EQ(Cursor(), J("［" + Given(2) + "：困り］")) << "the read-ahead puts the cursor back";

    StepUntilShown();
    EXPECT_EQ(Cursor(), J("［" + Given(2) + "：困り］"));
    m_doc->StepScript();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown) << "waits for the player";
    panel.OnEnterUp();
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kIdle);
    EXPECT_EQ(Cursor(), J("こんにちは"));
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(Cursor(), "Hello there.");
    // The first of these two steps leaves the English line and the second runs the actor command.
    // The spoken line already occupies slot 0, so actor 5 lands in slot 1.
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(m_doc->StepScript(), 1);
    EXPECT_EQ(panel.GetPresent()[1], 5);
    EXPECT_EQ(m_doc->StepScript(), 0);
}

TEST_F(InterpreterWithPanel, HiddenPanelPausesTheReveal) {
    Script({"［x］", "あ", "Some text", "□ＥＸＴ"});
    m_doc->StepScript();
    // Hides the window directly, without the script's own show command. The 25 ms that pass
    // meanwhile are not caught up: after ScriptShow, one step reveals one character.
    Panel().Hide();
    for (int i = 0; i < 5; ++i) {
        m_now += 5;
        m_doc->StepScript();
    }
    EXPECT_EQ(Panel().GetRevealChar(), 0);
    Panel().ScriptShow(SW_SHOW);
    m_doc->StepScript();
    EXPECT_EQ(Panel().GetRevealChar(), 1);
}

TEST_F(InterpreterWithPanel, VoiceCounterNumbersThreeLinesWithVoicesOnAndOff) {
    for (const bool voices : {true, false}) {
        Script({"［a］", "一", "One.", "［b］", "二", "Two.", "［c］", "三", "Three.", "□ＥＸＴ"});
        m_doc->m_settings.m_bVoice = voices;
        // Set on each pass, because the end of the script puts the counter back to -1. With voices
        // off it still counts 4, 5, 6 and ends at 7, so switching voices on later would not shift
        // the clips.
        m_doc->m_nVoice = 4;
        // Only clips 5 and 7 exist: lines 1..3 play 4 (missing), 5, 6 (missing).
        std::array<bool, 3> played{};
        for (bool& p : played) {
            m_doc->StepScript();
            // Sampled straight after the starting step, before ReadLine moves the script on.
            p = m_doc->m_pVoice && m_doc->m_pVoice->IsPlaying();
            ReadLine();
            // These two steps pass the Japanese and English lines, so the next round begins on a
            // speaker tag.
            m_doc->StepScript();
            m_doc->StepScript();
        }
        EXPECT_EQ(played, (std::array<bool, 3>{false, voices, false})) << voices;
        EXPECT_EQ(m_doc->m_nVoice, 7);
        EXPECT_EQ(m_doc->StepScript(), 0);
        EXPECT_EQ(m_doc->m_nVoice, -1);
        EXPECT_FALSE(m_doc->m_pVoice);
    }
}

TEST_F(InterpreterWithPanel, AnEnglishLineThatIsACommandIsShownEmptyAndRunsAfterwards) {
    Script({"［y］", "日本語だけ", "□ＡＣＴ　０７　ＯＮ", "□ＥＸＴ"});
    m_doc->StepScript();
    EXPECT_TRUE(Panel().GetEnglish().empty());
    m_doc->StepScript();
    EXPECT_EQ(Panel().GetState(), CMessagePanel::kShown) << "nothing to reveal";
    ReadLine();
    m_doc->StepScript(); // the Japanese line, skipped
    m_doc->StepScript(); // the command
    // Slot 0 holds heroine 0, since the tag names no known character; the command then adds 7
    // beside her.
    EXPECT_EQ(Panel().GetPresent(), (std::array<int, 3>{0, 7, -1}));
}

TEST_F(InterpreterWithPanel, ActorReadsAsciiAndFullWidthNumbers) {
    Script({"□ＡＣＴ　０３　ＯＮ", "□ＡＣＴ　3 ＯＮ", "□ＡＣＴ　１１ ＯＮ", "□ＡＣＴ　11　ＯＦＦ",
            "□ＡＣＴ　４ＯＮ", "□ＡＣＴ　x ＯＮ", "□ＥＸＴ"});
    // One entry for each actor line; the closing line is not reached.
    std::array<std::array<int, 3>, 6> after{};
    for (auto& present : after) {
        m_doc->StepScript();
        present = Panel().GetPresent();
    }
    EXPECT_EQ(after[0], (std::array<int, 3>{3, -1, -1}));
    EXPECT_EQ(after[1], (std::array<int, 3>{3, -1, -1})) << "the same index";
    EXPECT_EQ(after[2], (std::array<int, 3>{3, 11, -1}));
    EXPECT_EQ(after[3], (std::array<int, 3>{3, -1, -1})) << "any other last word removes";
    EXPECT_EQ(after[4], (std::array<int, 3>{3, -1, -1})) << "no separator: nothing";
    EXPECT_EQ(after[5], (std::array<int, 3>{3, 0, -1})) << "no digits: index 0";
}

TEST_F(InterpreterWithPanel, ActorIndexOutOfRangeIsStoredButNeverDrawnOrUsedAsAFace) {
    Script(
        {"□ＡＣＴ　９９　ＯＮ", "□ＡＣＴ　-3 ＯＮ", "［" + Given(4) + "］", "あ", "b", "□ＥＸＴ"});
    m_doc->StepScript();
    m_doc->StepScript();
    EXPECT_EQ(Panel().GetPresent(), (std::array<int, 3>{99, 3, -1})) << "the sign is not a digit";
    m_doc->StepScript();
    // The stored 99 becomes 0 when the line is spoken, not the nearest valid index 13.
    EXPECT_EQ(Panel().GetPresent()[0], 0) << "slot 0 is kept within 0..13";
    EXPECT_EQ(Panel().GetSpeaker(), 4);
}

TEST_F(InterpreterWithPanel, SpeakerLinesNearTheEndReadMissingLinesAsEmpty) {
    CScriptList& list = Script({"□ＲＥＭ　x", "［" + Given(1) + "：キス］", "最後の行"});
    m_doc->StepScript();
    m_doc->StepScript();
    EXPECT_EQ(Panel().GetJapanese(), J("最後の行"));
    EXPECT_TRUE(Panel().GetEnglish().empty());
    EXPECT_EQ(Panel().GetFace(), 3);
    EXPECT_EQ(list.CurrentLine(), J("［" + Given(1) + "：キス］"));
    ReadLine();
    m_doc->StepScript();
    // The step past the last line leaves no current position, and the next one returns 0 just as
    // the end command would.
    EXPECT_FALSE(list.CurrentPos());
    EXPECT_EQ(m_doc->StepScript(), 0);

    CScriptList& last = Script({"［" + Given(1)});
    m_doc->StepScript();
    EXPECT_TRUE(Panel().GetJapanese().empty());
    // The name in the broken tag belongs to character 1, so 0 shows that the tag was ignored.
    EXPECT_EQ(Panel().GetSpeaker(), 0) << "no closing bracket: the current heroine";
    EXPECT_EQ(last.CurrentLine(), J("［" + Given(1)));
}

TEST_F(InterpreterWithPanel, TheTagRunsFromTheFirstOpeningToTheNextClosingBracket) {
    m_doc->m_nHeroine = 0;
    // Either bracket shape is accepted, and the stray opening bracket at the end must not disturb
    // the tag. Speaker 6 differs from the current heroine, so a fallback would show.
    Script({"【" + Given(6) + "：悲しい】［", "あ", "x", "□ＥＸＴ"});
    m_doc->StepScript();
    EXPECT_EQ(Panel().GetSpeaker(), 6);
    EXPECT_EQ(Panel().GetFace(), 1);
}

} // namespace

namespace {

TEST_F(InterpreterWithPanel, ResetPanelsReturnsTheMessagePanelToIdleWithoutPlates) {
    // Stops in mid-reveal with actor 2 present, so the reset has both a running line and a plate
    // to clear.
    Script({"□ＡＣＴ　２　ＯＮ", "［x］", "あ", "Words.", "□ＥＸＴ"});
    m_doc->StepScript();
    m_doc->StepScript();
    ASSERT_EQ(Panel().GetState(), CMessagePanel::kRevealing);
    m_doc->HideAllPanels();
    m_doc->ResetPanels();
    EXPECT_EQ(Panel().GetState(), CMessagePanel::kIdle);
    EXPECT_EQ(Panel().GetPresent(), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_FALSE(Panel().IsScriptShown()) << "the menu may not show it again";
}

TEST_F(InterpreterWithPanel, ADayStepReadingALineSleepsUntilTheNextCharacterOrBlink) {
    Script({"［x］", "あ", "Hi", "□ＥＸＴ"});
    m_doc->m_nMode = kModePlay;
    m_doc->m_nStep = scenario::kStepVisitRun;
    // Wraps one scenario step in an idle pass and returns how many milliseconds the program may
    // sleep before something is due.
    const auto sleepAfterStep = [this] {
        idle::BeginPass();
        m_doc->StepScenario();
        return idle::EndPass(m_now);
    };
    EXPECT_EQ(sleepAfterStep(), 0u) << "the line starts: its first character at once";
    EXPECT_EQ(sleepAfterStep(), 5u);
    EXPECT_EQ(Panel().GetRevealChar(), 1);
    m_now += 5;
    EXPECT_EQ(sleepAfterStep(), 5u) << "shown: the first blink";
    ASSERT_EQ(Panel().GetState(), CMessagePanel::kShown);
    m_now += 5;
    // The blink at 5010 sets the next one for 5510, so at 5110 the remaining sleep is 400.
    EXPECT_EQ(sleepAfterStep(), 500u) << "waits for a click until the next blink";
    m_now += 100;
    EXPECT_EQ(sleepAfterStep(), 400u);
    Panel().OnEnterUp();
    // The key press must cut the wait short: the sleep is bounded by the poll interval, not by the
    // rest of the blink.
    EXPECT_LE(sleepAfterStep(), idle::kPollMs) << "goes on";
    EXPECT_EQ(Panel().GetState(), CMessagePanel::kIdle);
    EXPECT_EQ(m_doc->m_nStep, scenario::kStepVisitRun);
}

} // namespace
