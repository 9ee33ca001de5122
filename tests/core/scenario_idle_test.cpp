// What the day driver tells the game loop: a step that only waits on a click
// or a told deadline lets the loop sleep until then; a step that moved the
// day on, or a state that moves by itself, keeps the bounded poll.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IdlePace.h"
#include "core/VoskDoc.h"
#include "core/script/ScenarioSteps.h"
#include "tests/support/WindowlessDriverTest.h"

namespace {

using namespace scenario;

class ScenarioIdle : public vlmtest::WindowlessDriverTest {
protected:
    // One pass of the game loop over the driver in state `step`: the time
    // the loop may then sleep.
    uint32_t SleepAfterStep(int step) {
        doc.m_nStep = step;
        idle::BeginPass();
        doc.StepScenario();
        return idle::EndPass(now);
    }
};

TEST_F(ScenarioIdle, StatesWaitingOnAClickSleepUntilAnEvent) {
    // Without windows these panels never answer: the state waits for ever.
    for (const int step : {kStepSelectWait, kStepCommandWait, kStepAlbumWait, kStepTopicWait,
                           kStepLeaveWait, kStepBellWait}) {
        EXPECT_EQ(SleepAfterStep(step), idle::kLongestSleepMs) << "state " << step;
        EXPECT_EQ(doc.m_nStep, step);
    }
}

TEST_F(ScenarioIdle, TheOneShotTimerIsToldAndItsExpiryPolled) {
    EXPECT_EQ(SleepAfterStep(kStepFinaleFade), idle::kLongestSleepMs) << "2001 ms away";
    now += 1500;
    EXPECT_EQ(SleepAfterStep(kStepFinaleFade), 501u) << "the first tick past the deadline";
    now += 501;
    EXPECT_LE(SleepAfterStep(kStepFinaleFade), idle::kPollMs) << "moved on: the next state";
    EXPECT_EQ(doc.m_nStep, kStepEndingBack);
}

TEST_F(ScenarioIdle, StepsThatMoveKeepTheBoundedPoll) {
    EXPECT_LE(SleepAfterStep(kStepEvening), idle::kPollMs) << "a state that moves by itself";
    EXPECT_NE(doc.m_nStep, kStepEvening);

    // A script line that needs no window moves the cursor in a running state.
    doc.m_nHeroine = 1;
    doc.m_scripts[1].RemoveAll();
    for (const std::string line : {"plain", "text", "more"})
        doc.m_scripts[1].AddTail(line);
    doc.m_scripts[1].Rewind();
    EXPECT_LE(SleepAfterStep(kStepVisitRun), idle::kPollMs);
    EXPECT_EQ(doc.m_scripts[1].CurrentLine(), "text");
    EXPECT_EQ(doc.m_nStep, kStepVisitRun);
}

} // namespace
