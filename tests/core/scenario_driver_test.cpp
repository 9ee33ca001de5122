// The day and scene driver without any window: the states whose work is the
// document's own (day start, visit rules, evening, last day, endings), the
// failure paths that restart the day, the topic name rule and the one-shot
// timer. Panels and view do not exist here, so cards count as clicked away.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/VoskDoc.h"
#include "core/script/ScenarioSteps.h"
#include "core/script/ScriptWords.h"
#include "tests/support/ScriptWordStrings.h"
#include "tests/support/WindowlessDriverTest.h"

namespace {

using namespace scenario;
using namespace vlmtest::words;

const std::string kVisitWord(script::kSecVisit);
const std::string kTopicWord(script::kSecTopic);
const std::string kHeaderStart(script::kBlockHeader);
const std::string kClose(script::kCloseBracket);
const std::string kEvening = "\x81\xA0\x82\x64\x82\x75\x82\x66"; // □ＥＶＧ

class ScenarioDriver : public vlmtest::WindowlessDriverTest {
protected:
    // Runs one step of the state `step` and returns the state after it.
    int StepFrom(int step) {
        doc.m_nStep = step;
        EXPECT_EQ(doc.StepScenario(), 1);
        return doc.m_nStep;
    }

    void SetScript(int h, const std::vector<std::string>& lines) {
        doc.m_scripts[h].RemoveAll();
        for (const std::string& line : lines)
            doc.m_scripts[h].AddTail(line);
        doc.m_scripts[h].Rewind();
    }

    static std::string Header(const std::string& name) { return kHeaderStart + name + kClose; }
};

TEST_F(ScenarioDriver, StartPlaysThePrologueOnlyOnDayZero) {
    doc.m_nHeroine = 7;
    EXPECT_EQ(StepFrom(kStepStart), kStepPrologue);
    EXPECT_EQ(doc.m_nHeroine, 0);
    doc.m_nDay = 4;
    doc.m_nHeroine = 7;
    EXPECT_EQ(StepFrom(kStepStart), kStepDayBegin);
    EXPECT_EQ(doc.m_nHeroine, 7);
}

TEST_F(ScenarioDriver, OtherStateValuesDoNothing) {
    for (int step : {5, 36, 64, 131, -1}) {
        doc.m_nDay = 3;
        EXPECT_EQ(StepFrom(step), step);
        EXPECT_EQ(doc.m_nDay, 3);
    }
}

TEST_F(ScenarioDriver, DayBeginCopiesTheStateAndFindsTheDateDay) {
    doc.m_nDay = 6;
    doc.m_nVisit = 4;
    doc.m_score[2] = 17;
    doc.m_dayFlags[9][6] = 0x0A;
    doc.m_dayFlags[11][6] = 0x08;
    doc.m_cgSeen[1][25] = 1;
    EXPECT_EQ(StepFrom(kStepDayBegin), kStepDayCard);
    EXPECT_EQ(doc.m_nVisit, 0);
    EXPECT_EQ(doc.m_dayStart.m_score[2], 17);
    EXPECT_EQ(doc.m_dayStart.m_dayFlags[9][6], 0x0A);
    EXPECT_EQ(doc.m_dayStart.m_cgSeen[1][25], 1);
    // The lower heroine out together today makes the date day.
    EXPECT_TRUE(doc.m_bDateDay);
    EXPECT_EQ(doc.m_nHeroine, 9);
    EXPECT_EQ(doc.m_dayFlags[9][6], 0x4A);
    // On a date day the morning card is skipped.
    EXPECT_EQ(StepFrom(kStepDayCard), kStepVisit);

    doc.m_nDay = 7;
    EXPECT_EQ(StepFrom(kStepDayBegin), kStepDayCard);
    EXPECT_FALSE(doc.m_bDateDay);
    EXPECT_EQ(StepFrom(kStepDayCard), kStepDayCardWait);
}

TEST_F(ScenarioDriver, DayIndexFromOutsideIsHeldToTheCalendar) {
    doc.m_nDay = 40;
    EXPECT_EQ(StepFrom(kStepDayBegin), kStepDayCard);
    EXPECT_EQ(doc.m_nDay, 27);
    doc.m_nDay = -3;
    EXPECT_EQ(StepFrom(kStepDayBegin), kStepDayCard);
    EXPECT_EQ(doc.m_nDay, 0);
}

TEST_F(ScenarioDriver, VisitCountsAndCardsOrRunsTheDateScene) {
    doc.m_nHeroine = 3;
    doc.m_nDay = 2;
    SetScript(3, {kVisitWord, kAbs + kSp + "VISIT1", Header("VISIT1"), kEvening, kEnd});
    EXPECT_EQ(StepFrom(kStepVisit), kStepVisitCard);
    EXPECT_EQ(doc.m_nVisit, 1);
    EXPECT_EQ(doc.m_scripts[3].CurrentLine(), Header("VISIT1"));
    EXPECT_EQ(StepFrom(kStepVisitCard), kStepVisitCardWait);

    // A date day: no count, no card; the look-ahead leaves the cursor on the
    // header.
    doc.m_bDateDay = true;
    doc.m_nVisit = 0;
    SetScript(3, {kVisitWord, kAbs + kSp + "VISIT1", Header("VISIT1"), kEvening, kEnd});
    EXPECT_EQ(StepFrom(kStepVisit), kStepDateScene);
    EXPECT_EQ(doc.m_nVisit, 0);
    EXPECT_EQ(StepFrom(kStepDateScene), kStepDateFade);
    EXPECT_EQ(doc.m_scripts[3].CurrentLine(), Header("VISIT1"));
    EXPECT_EQ(StepFrom(kStepDateFade), kStepVisitRun);
}

TEST_F(ScenarioDriver, MissingMainScenesRestartTheDayExceptOnADateDay) {
    const std::vector<std::vector<std::string>> scripts{
        {},                                                      // no script at all
        {kTopicWord, kAbs + kSp + "A B C", kEnd},                // no main-scene section
        {kVisitWord, kAbs + kSp + "NOWHERE", Header("X"), kEnd}, // a block it lacks
    };
    for (const auto& lines : scripts) {
        doc.m_nHeroine = 5;
        doc.m_nDay = 6;
        doc.m_bDateDay = false;
        doc.m_dayFlags[5][6] = 0x4A;
        SetScript(5, lines);
        EXPECT_EQ(StepFrom(kStepVisit), kStepStart);
        EXPECT_EQ(doc.m_dayFlags[5][6], 0x4A) << "a restart rolls nothing back";
        // Restarting a date day would come straight back here: it goes on as
        // an ordinary day with its morning card instead, and the date that did
        // not happen leaves neither "out together" nor "event held" behind.
        doc.m_bDateDay = true;
        doc.m_dayFlags[5][5] = 0x48;
        doc.m_dayFlags[4][6] = 0x48;
        SetScript(5, lines);
        EXPECT_EQ(StepFrom(kStepVisit), kStepDayCard);
        EXPECT_FALSE(doc.m_bDateDay);
        EXPECT_EQ(doc.m_dayFlags[5][6], 0x02);
        EXPECT_EQ(doc.m_dayFlags[5][5], 0x48) << "other days keep their flags";
        EXPECT_EQ(doc.m_dayFlags[4][6], 0x48) << "other heroines keep theirs";
    }
}

TEST_F(ScenarioDriver, MissingTopicsOrLeaveTakingRestartTheDay) {
    doc.m_nHeroine = 1;
    SetScript(1, {kVisitWord, kAbs + kSp + "V", Header("V"), kEnd});
    EXPECT_EQ(StepFrom(kStepTopicShow), kStepStart);
    EXPECT_EQ(StepFrom(kStepLeaveShow), kStepStart);
    // Topics naming blocks that do not exist build no list.
    SetScript(1, {kTopicWord, kAbs + kSp + "T0" + kSp + "T1" + kSp + "T2", kEnd});
    EXPECT_EQ(StepFrom(kStepTopicShow), kStepStart);
}

TEST_F(ScenarioDriver, LeaveSceneEndsTheVisitsWhenOutOrAfterTheThird) {
    struct Case {
        int flags, visit, next, visitAfter;
    };
    const Case cases[] = {
        {0x08, 1, kStepEvening, 1}, // out together on the first visit
        {0x00, 1, kStepSelectBegin, 1}, {0x00, 2, kStepSelectBegin, 2},
        {0x00, 3, kStepEvening, 4}, // three visits without going out
        {0x88, 3, kStepEvening, 3},
    };
    for (const Case& c : cases) {
        doc.m_nHeroine = 6;
        doc.m_nDay = 10;
        doc.m_dayFlags[6][10] = c.flags;
        doc.m_nVisit = c.visit;
        SetScript(6, {kEnd});
        EXPECT_EQ(StepFrom(kStepLeaveRun), c.next) << c.flags << " " << c.visit;
        EXPECT_EQ(doc.m_nVisit, c.visitAfter);
    }
}

TEST_F(ScenarioDriver, EveningIsLonelyAfterThreeVisitsAndSkippedOnTheLastDay) {
    doc.m_nDay = 12;
    doc.m_nVisit = 4;
    EXPECT_EQ(StepFrom(kStepEvening), kStepLonelyWait);
    doc.m_nVisit = 2;
    EXPECT_EQ(StepFrom(kStepEvening), kStepDateEvent);
    // Nobody out together today: no same-day event, the night follows.
    EXPECT_EQ(StepFrom(kStepDateEvent), kStepNight);
    doc.m_nDay = 27;
    EXPECT_EQ(StepFrom(kStepEvening), kStepFinale);
}

TEST_F(ScenarioDriver, DayEndMovesToTheNextDayButNeverPastTheLast) {
    doc.m_nDay = 5;
    EXPECT_EQ(StepFrom(kStepDayEndFade), kStepDayBegin);
    EXPECT_EQ(doc.m_nDay, 6);
    doc.m_nDay = 27;
    EXPECT_EQ(StepFrom(kStepDayEndFade), kStepFinale);
    EXPECT_EQ(doc.m_nDay, 27);
}

TEST_F(ScenarioDriver, NightWithoutMonologueOrBellGoesToTheDayEnd) {
    EXPECT_EQ(StepFrom(kStepNight), kStepMidnightCard);
    EXPECT_EQ(StepFrom(kStepMidnightCard), kStepBell);
    EXPECT_EQ(StepFrom(kStepBell), kStepDayEnd);
    EXPECT_EQ(StepFrom(kStepDayEnd), kStepDayEndFade);
}

TEST_F(ScenarioDriver, EndingRunsOnlyForAHeroineOfTheCast) {
    for (int heroine : {-1, 12, 99, INT_MIN}) {
        doc.m_nEndingHeroine = heroine;
        EXPECT_EQ(StepFrom(kStepEndingCardWait), kStepDone) << heroine;
    }
    doc.m_nEndingHeroine = 4;
    EXPECT_EQ(StepFrom(kStepEndingCardWait), kStepEndingRun);
    EXPECT_EQ(doc.m_nHeroine, 4);
    EXPECT_EQ(StepFrom(kStepDone), kStepDone);
    EXPECT_EQ(doc.m_nMode, kModeEnding);
}

TEST_F(ScenarioDriver, EachStateStartsItsOwnMusic) {
    struct Case {
        int step;
        const char* music; // "" stops the music
        int day = 4;
        bool dateDay = false;
        int endingHeroine = -1;
    };
    const Case cases[] = {
        {kStepStart, "BGM_14.ogg", 0},
        {kStepDayBegin, "BGM_03.ogg"},
        {kStepSelectBegin, "BGM_01.ogg"},
        {kStepVisit, "BGM_11.ogg"},
        {kStepVisitCardWait, "BGM_05.ogg"},
        {kStepDateEventCard, "BGM_09.ogg"},
        {kStepNight, "BGM_04.ogg"},
        {kStepFinale, "BGM_03.ogg"},
        {kStepFinaleCard, "BGM_14.ogg"},
        {kStepEndingCard, ""},
        {kStepEndingCardWait, "BGM_15.ogg", 27, false, 4},
        {kStepEndingFade, ""},
    };
    for (const Case& c : cases) {
        doc.m_nDay = c.day;
        doc.m_bDateDay = c.dateDay;
        doc.m_nEndingHeroine = c.endingHeroine;
        doc.m_nHeroine = 3;
        SetScript(3, {kVisitWord, kAbs + kSp + "V", Header("V"), kEnd});
        doc.m_strMusic = "BEFORE.ogg";
        StepFrom(c.step);
        EXPECT_EQ(doc.m_strMusic, c.music) << "state " << c.step;
    }
    // A date day's main scene keeps the morning's music.
    doc.m_bDateDay = true;
    doc.m_nHeroine = 3;
    SetScript(3, {kVisitWord, kAbs + kSp + "V", Header("V"), kEnd});
    doc.m_strMusic = "BGM_03.ogg";
    EXPECT_EQ(StepFrom(kStepVisit), kStepDateScene);
    EXPECT_EQ(doc.m_strMusic, "BGM_03.ogg");
}

TEST_F(ScenarioDriver, FinaleFadeWaitsTwoSecondsOnTheOneShotTimer) {
    EXPECT_EQ(StepFrom(kStepFinaleFade), kStepFinaleFade);
    now += 1000;
    EXPECT_EQ(StepFrom(kStepFinaleFade), kStepFinaleFade);
    now += 1000;
    EXPECT_EQ(StepFrom(kStepFinaleFade), kStepFinaleFade) << "only past the deadline";
    now += 1;
    EXPECT_EQ(StepFrom(kStepFinaleFade), kStepEndingBack);
    // Disarmed when it fired: the next wait starts afresh.
    EXPECT_FALSE(doc.WaitElapsed(10));
    now += 11;
    EXPECT_TRUE(doc.WaitElapsed(5000)) << "an armed timer ignores the new time";
}

TEST_F(ScenarioDriver, OneShotTimerWorksAcrossTheCounterWrap) {
    now = 0xFFFFFF00u;
    EXPECT_FALSE(doc.WaitElapsed(0x200));
    now = 0x00000050u;
    EXPECT_FALSE(doc.WaitElapsed(0x200));
    now = 0x00000101u;
    EXPECT_TRUE(doc.WaitElapsed(0x200));
}

TEST(TopicBlockName, ChoosesByResultAndHoldsItToTheThreeTopics) {
    const std::string wide = "T0" + kSp + "T1" + kSp + "T2";
    const std::string narrow = "T0 T1 T2";
    const std::string mixed = "T0 T1" + kSp + "T2";
    struct Case {
        const std::string* value;
        int result;
        const char* name;
    };
    const Case cases[] = {
        {&wide, 0, "T0"},   {&wide, 1, "T1"},   {&wide, 2, "T2"},   {&wide, -4, "T0"},
        {&wide, 9, "T2"},   {&narrow, 0, "T0"}, {&narrow, 1, "T1"}, {&narrow, 2, "T2"},
        {&narrow, 7, "T2"}, {&mixed, 1, "T2"},  {&mixed, 0, "T0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scenario::TopicBlockName(*c.value, c.result), c.name)
            << *c.value << " " << c.result;
    // A full-width space is found only on a character boundary: the lead
    // byte 0x81 after a trail byte 0x81 does not begin one.
    const std::string trail = "\x81\x81\x40" + kSp + "B";
    EXPECT_EQ(scenario::TopicBlockName(trail, 1), "B");
    EXPECT_EQ(scenario::TopicBlockName("single", 2), "single");
}

} // namespace
