// The demo story played day by day through the document's own section
// finders, condition evaluator and line interpreter, on a document without
// windows (choices take their first answer, cards pass): a player devoted to
// one heroine from the first day, and one who starts seeing her late. What he
// meets must hold together: no stage scene twice, the confession once and
// before any kiss, no date or opening on a day she is away, dates counted
// truly, and her ending only after her confession.
#include "tests/data/DemoData.h"

#include "core/VoskDoc.h"
#include "core/script/ScriptFiles.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "media/DataFolder.h"
#include "res/Cast.h"
#include "tests/support/NullSoundTest.h"

#include <map>
#include <set>
#include <vector>

namespace {

using demo::J;

constexpr int kFlagKiss = 0x01, kFlagOut = 0x08, kFlagVisited = 0x80;

// Who is open (○) and who is away (neither ○ nor ●) on each day, as the
// index panel reads "Script\Outin.txt".
struct Calendar {
    bool open[kHeroines][kDays] = {};
    bool away[kHeroines][kDays] = {};

    Calendar() {
        const std::string text = demo::ScriptText("Outin.txt");
        script::LineReader reader(text);
        std::string_view line;
        EXPECT_TRUE(reader.Next(line));
        for (int h = 0; h < kHeroines && reader.Next(line); ++h)
            for (int d = 0; d < kDays && size_t(2 * d + 2) <= line.size(); ++d) {
                const std::string_view cell = line.substr(size_t(2 * d), 2);
                open[h][d] = cell == J("○");
                away[h][d] = !open[h][d] && cell != J("●");
            }
    }
};

// What one heroine's route showed the player.
struct Meeting {
    int day;
    std::string block;
};

struct Route {
    int heroine;
    int firstDay; // the first day he visits her
};

class StoryPlay : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        NullSoundTest::SetUp();
        m_oldData = GetDataPath();
        SetDataPath(m_data.Path().string() + "/"); // no music or pictures to start
        NewGame();
    }
    void NewGame() {
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bVoice = false;
        m_doc->m_settings.m_bBgm = false;
        m_met.clear();
    }
    void TearDown() override {
        m_doc.reset();
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    void LoadDay(int d) {
        m_doc->m_nDay = d;
        for (int h = 0; h < kHeroines; ++h)
            ASSERT_TRUE(script::LoadScriptFile(demo::DataFolder(), script::DayScriptName(h, d),
                                               m_doc->m_scripts[h]));
    }

    // Runs heroine h's block from the cursor to its end; false if it never ends.
    bool RunBlock(int h) {
        m_doc->m_nHeroine = h;
        for (int steps = 0; steps < 20000; ++steps)
            if (m_doc->StepScript() == 0)
                return true;
        return false;
    }

    // Puts h's cursor on the named block and runs it.
    void Run(int h, const std::string& block) {
        std::string name = block;
        m_doc->m_scripts[h].JumpToBlock(name);
        ASSERT_FALSE(name.empty()) << "day " << m_doc->m_nDay << " heroine " << h << ": " << block;
        ASSERT_TRUE(RunBlock(h)) << block << " never ends";
    }

    // The leave panel's middle button: greyed when the weekend's date days
    // are taken, on the last day once an ending is chosen.
    bool InviteEnabled(int d) const {
        auto booked = [this](int day) {
            for (int h = 0; h < kHeroines; ++h)
                if (m_doc->m_dayFlags[h][day] & kFlagOut)
                    return true;
            return false;
        };
        if (d <= 4)
            return !(booked(5) && booked(6));
        if (d == 27)
            return m_doc->m_nEndingHeroine == -1;
        return !booked(d == 5 ? 6 : d <= 12 ? 13 : d <= 19 ? 20 : 26);
    }

    // One day of the route: a date, or the opening and a visit to her with
    // a topic and a leave-taking (an invitation whenever the panel allows
    // one, else on some days a walk).
    void PlayDay(const Route& route, int d) {
        LoadDay(d);
        CVoskDoc& doc = *m_doc;
        doc.m_bDateDay = false;
        doc.CheckDateDay();
        const int h = route.heroine;
        if (doc.m_bDateDay) {
            ASSERT_EQ(doc.m_nHeroine, h) << "day " << d << ": only she was invited";
            std::string value;
            doc.GetVisitSection(value);
            m_met.push_back({d, value});
            Run(h, value);
            return;
        }
        std::string opening;
        const int opener = doc.FindOpeningSection(opening);
        if (opener >= 0) {
            EXPECT_TRUE(m_cal.open[opener][d])
                << "day " << d << ": heroine " << opener << " opens the day but is not in";
            if (opener == h)
                m_met.push_back({d, opening});
        }
        if (d < route.firstDay || !m_cal.open[h][d])
            return;
        doc.m_nHeroine = h;
        doc.m_nVisit = 1;
        doc.m_dayFlags[h][d] |= kFlagVisited;
        doc.m_score[h] += 5;
        std::string value;
        doc.GetVisitSection(value);
        m_met.push_back({d, value});
        Run(h, value);
        doc.GetTopicSection(value);
        std::string topics[3];
        ASSERT_TRUE(script::SplitBlockNames(value, topics)) << value;
        Run(h, topics[d % 3]);
        const int leave = InviteEnabled(d) ? 1 : d % 4 == 1 ? 2 : 0;
        doc.GetLeaveSection(value);
        doc.SelectLeaveBlock(leave);
        ASSERT_TRUE(RunBlock(h));
        if (leave == 1)
            m_met.push_back({d, d == 27 ? "festival" : "invitation"});
    }

    void Play(const Route& route) {
        for (int d = 0; d < kDays; ++d) {
            PlayDay(route, d);
            if (HasFatalFailure())
                return;
        }
    }

    // The days on which the route showed a block.
    std::vector<int> DaysOf(const std::string& block) const {
        std::vector<int> days;
        for (const Meeting& m : m_met)
            if (m.block == block)
                days.push_back(m.day);
        return days;
    }

    void ExpectTheStoryHoldsTogether(const Route& route) {
        const int h = route.heroine;
        const std::string who =
            "heroine " + std::to_string(h) + " from day " + std::to_string(route.firstDay) + ": ";
        for (const char* stage : {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "DATE1", "DATE2"})
            EXPECT_LE(DaysOf(stage).size(), 1u) << who << stage << " shown twice";
        // The kiss comes with her confession or after it, never before.
        const std::vector<int> confession = DaysOf("S8");
        for (int d = 0; d < kDays; ++d)
            if (m_doc->m_dayFlags[h][d] & kFlagKiss) {
                ASSERT_FALSE(confession.empty()) << who << "a kiss on day " << d << " unconfessed";
                EXPECT_GE(d, confession[0]) << who << "a kiss before the confession";
            }
        for (int d : DaysOf("DATEL"))
            EXPECT_GT(d, confession.empty() ? kDays : confession[0]) << who;
        // Dates only on days she is in town, counted as they come.
        int dates = 0;
        for (const Meeting& m : m_met) {
            if (m.block.rfind("DATE", 0) != 0)
                continue;
            EXPECT_FALSE(m_cal.away[h][m.day]) << who << m.block << " on day " << m.day;
            ++dates;
            const char* expected = dates == 1 ? "DATE1" : dates == 2 ? "DATE2" : "DATE3";
            if (m.block != "DATEL") {
                EXPECT_EQ(m.block, expected) << who << "date " << dates << " on day " << m.day;
            }
        }
        for (const char* open : {"OPEN", "OPEN2"})
            for (int d : DaysOf(open))
                EXPECT_FALSE(m_cal.away[h][d]) << who << open << " on day " << d;
        // Her ending only after the confession.
        if (m_doc->m_nEndingHeroine == h) {
            EXPECT_FALSE(confession.empty()) << who << "her ending without a confession";
        }
    }

    std::string m_oldData;
    std::unique_ptr<CVoskDoc> m_doc;
    const Calendar m_cal;
    std::vector<Meeting> m_met;
};

// A player who sees her on every day she is open, from the first day: he
// meets every stage once, hears her confession and takes her to the festival.
TEST_F(StoryPlay, DevotedRoutesReachTheConfessionOnceAndTheEnding) {
    for (int h = 0; h < kHeroines; ++h) {
        NewGame();
        const Route route{h, 0};
        Play(route);
        ASSERT_FALSE(HasFatalFailure()) << "heroine " << h;
        ExpectTheStoryHoldsTogether(route);
        for (const char* stage : {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "DATE1"})
            EXPECT_EQ(DaysOf(stage).size(), 1u) << "heroine " << h << " never shows " << stage;
        for (const char* ordinary : {"ORDA", "ORDB", "LOVEA", "LOVEB"})
            EXPECT_FALSE(DaysOf(ordinary).empty()) << "heroine " << h << " never has " << ordinary;
        EXPECT_EQ(m_doc->m_nEndingHeroine, h) << "heroine " << h << " refuses the festival";
    }
}

// A player who first visits her late: what he meets holds together too, and
// without her confession the festival is a kind refusal, not her ending.
TEST_F(StoryPlay, LateRoutesHoldTogetherAndNeedTheConfessionForTheEnding) {
    int refused = 0, ended = 0;
    for (int h = 0; h < kHeroines; ++h)
        for (int first : {9, 16}) {
            NewGame();
            const Route route{h, first};
            Play(route);
            ASSERT_FALSE(HasFatalFailure()) << "heroine " << h;
            ExpectTheStoryHoldsTogether(route);
            const bool confessed = !DaysOf("S8").empty();
            EXPECT_EQ(m_doc->m_nEndingHeroine == h, confessed) << "heroine " << h << " " << first;
            refused += confessed ? 0 : 1;
            ended += confessed ? 1 : 0;
        }
    EXPECT_GT(refused, 0) << "no late route without a confession";
    EXPECT_GT(ended, 0) << "no late route reaches the ending";
}

} // namespace
