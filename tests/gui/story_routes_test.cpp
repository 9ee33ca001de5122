// The demo story played by the automated player over two routes: what the
// player meets between them covers every command word and every section of
// the script language, the visit scenes follow the relationship without a
// scene replayed word for word on consecutive visits, and the festival and
// the finale tell a chosen heroine from none.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/script/ScenarioSteps.h"
#include "core/script/ScriptWords.h"
#include "platform/CodePage.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/AutoPlayer.h"
#include "tests/support/TestHome.h"

namespace {

using namespace scenario;

std::string J(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or("");
}

// The states that show that a section sent the story to its block.
const std::map<int, const char*> kSectionOfState = {
    {kStepOpeningRun, "◆前編"},   {kStepVisitRun, "◆本編"},   {kStepTopicRun, "◆話題"},
    {kStepLeaveRun, "◆辞去"},     {kStepClosingRun, "◆後編"}, {kStepDateEventRun, "◆即日"},
    {kStepMonologueRun, "◆独白"}, {kStepBellWait, "◆呼鈴"}};

// What a player met over the games played.
struct Coverage {
    std::set<std::string> words;    // command words of the lines run
    std::set<std::string> sections; // sections whose blocks ran
    // Per heroine, the visit blocks in the order they ran.
    std::map<int, std::vector<std::string>> visits;
    // The labels the finale passed, by the game.
    std::vector<std::set<std::string>> finaleLabels;

    void Before(const CVoskDoc& doc) {
        if (IsRunState(doc.m_nStep)) {
            const CScriptList& list = doc.m_scripts[doc.m_nHeroine];
            if (list.CurrentPos()) {
                const std::string line = list.CurrentLine();
                if (line.rfind(J("□"), 0) == 0 && line.size() >= 8)
                    words.insert(line.substr(0, 8));
                if (doc.m_nStep == kStepFinaleRun && line.rfind(J("□ＬＢＬ　"), 0) == 0)
                    finaleLabels.back().insert(line.substr(10));
                if (line.rfind(std::string(script::kBlockHeader), 0) == 0) {
                    words.insert(std::string(script::kBlockHeader));
                    if (doc.m_nStep == kStepVisitRun)
                        visits[doc.m_nHeroine].push_back(line);
                }
            }
        }
        const auto it = kSectionOfState.find(doc.m_nStep);
        if (it != kSectionOfState.end())
            sections.insert(J(it->second));
    }

    void After(const CVoskDoc& doc) {
        for (int h = 0; h < kHeroines; ++h)
            for (const std::string& record : doc.m_records[h].GetLines())
                if (!record.empty())
                    sections.insert(J("◆記録"));
        for (int h = 0; h < kHeroines; ++h)
            for (int d = 0; d < kDays; ++d) {
                const CDaySign& sign = doc.m_daySigns[h][d];
                if (!sign.m_strJapanese.empty())
                    sections.insert(J("◆占い"));
                if (sign.m_bLove || sign.m_bDating || sign.m_bMating)
                    sections.insert(J("◆記号"));
            }
    }
};

class StoryRoute : public ::testing::Test {
protected:
    // Plays a whole game; the game stays for the checks.
    void Play(const autoplay::Rules& rules, uint32_t seed) {
        game.reset(); // its end clears the data folder that the next one sets
        game = std::make_unique<autoplay::Game>();
        ASSERT_NE(game->Doc(), nullptr);
        game->NewGame();
        autoplay::Player player(*game, rules, seed);
        coverage.finaleLabels.emplace_back();
        for (long pass = 0; pass < 2'000'000 && player.Stuck().empty(); ++pass) {
            coverage.Before(*game->Doc());
            player.Step();
            const CVoskDoc& doc = *game->Doc();
            if (doc.m_nMode == kModeEnding && doc.m_pEnding &&
                doc.m_pEnding->GetStep() == CEndingSequence::kFinished) {
                coverage.After(doc);
                return;
            }
        }
        FAIL() << player.Stuck() << " (state " << game->Doc()->m_nStep << " on day "
               << game->Doc()->m_nDay << ")";
    }

    vlmtest::ScopedTestHome home;
    std::unique_ptr<autoplay::Game> game;
    Coverage coverage;
};

// Sees one heroine whenever she is open, takes her out and invites her on
// the given days, and to the festival on the last day.
autoplay::Rules Devoted(int heroine, std::set<int> walkDays, std::set<int> inviteDays) {
    autoplay::Rules rules = autoplay::DefaultRules();
    const auto pickAny = rules.heroine;
    rules.heroine = [heroine, pickAny](const CVoskDoc& doc, std::mt19937& rng) {
        const std::vector<int> open = autoplay::OpenUnvisited(doc);
        if (std::find(open.begin(), open.end(), heroine) != open.end())
            return heroine;
        return pickAny(doc, rng);
    };
    rules.command = [](const CVoskDoc&, bool visitEnabled, bool, std::mt19937&) {
        return visitEnabled ? 0 : 2;
    };
    rules.leave = [=](const CVoskDoc& doc, bool rightEnabled, std::mt19937&) {
        if (doc.m_nHeroine != heroine)
            return autoplay::kLeavePlain;
        if (rightEnabled && (doc.m_nDay == 27 || inviteDays.count(doc.m_nDay)))
            return autoplay::kLeaveInvite;
        return walkDays.count(doc.m_nDay) ? autoplay::kLeaveWalk : autoplay::kLeavePlain;
    };
    return rules;
}

TEST_F(StoryRoute, TwoRoutesMeetEveryCommandWordAndEverySection) {
    // An evening dater taken out, invited for two dates and to the festival;
    // then a daytime dater invited once, with the heroine's friend taken out
    // the same day as a visit to her.
    Play(Devoted(3, {1, 2, 8, 16}, {0, 7}), 5);
    EXPECT_EQ(game->Doc()->m_nEndingHeroine, 3);
    // Out with her on the last day, no date the day before: someone waits.
    EXPECT_TRUE(coverage.finaleLabels.back().count("FIN01"));
    const std::vector<std::string> seen = coverage.visits[3];
    Play(Devoted(1, {3, 9}, {0, 14}), 6);

    const char* const words[] = {"□ＡＣＴ", "□ＣＧＭ", "□ＣＧＳ", "□ＭＡＰ", "□ＳＬＴ",
                                 "□ＳＴＧ", "□ＳＫＰ", "□ＬＢＬ", "□ＡＤＤ", "□ＷＬＫ",
                                 "□ＭＮＧ", "□ＫＳＴ", "□ＣＭＰ", "□ＤＴＥ", "□ＡＦＴ",
                                 "□ＥＶＧ", "□ＥＶＨ", "□ＭＩＤ", "□ＭＩＨ", "□ＤＣＫ",
                                 "□ＰＳＴ", "□ＳＥＶ", "□ＶＳＴ", "□ＥＸＴ", "［スクリプト："};
    for (const char* w : words)
        EXPECT_TRUE(coverage.words.count(J(w))) << "the player never met " << w;
    for (const char* s : {"◆前編", "◆本編", "◆話題", "◆辞去", "◆後編", "◆即日", "◆呼鈴", "◆独白",
                          "◆記録", "◆記号", "◆占い"})
        EXPECT_TRUE(coverage.sections.count(J(s))) << "no block of " << s << " ran";

    // The devoted player's visits climb through the stages: her eight scenes
    // and her dates, the scenes of a stage taking turns, so that a scene
    // seldom follows itself and never three times.
    EXPECT_GE(std::set<std::string>(seen.begin(), seen.end()).size(), 10u);
    int repeats = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        repeats += seen[i] == seen[i - 1];
        if (i >= 2) {
            EXPECT_FALSE(seen[i] == seen[i - 1] && seen[i] == seen[i - 2])
                << "visit " << i << " plays its scene a third time in a row";
        }
    }
    EXPECT_LE(repeats * 4, int(seen.size())) << repeats << " of " << seen.size();
}

// The festival refused for lack of affection: no ending heroine, and the
// visits of the last day go on.
TEST_F(StoryRoute, FestivalRefusedWithoutAffection) {
    // The last day's first visit goes to a heroine never seen before, and
    // the player invites her at once.
    autoplay::Rules rules = autoplay::DefaultRules();
    const auto pickAny = rules.heroine;
    rules.heroine = [pickAny](const CVoskDoc& doc, std::mt19937& rng) {
        const std::vector<int> open = autoplay::OpenUnvisited(doc);
        if (doc.m_nDay < 27) {
            std::vector<int> others;
            for (int h : open)
                if (h != 7)
                    others.push_back(h);
            return others.empty() ? pickAny(doc, rng) : autoplay::RandomOf(others, rng);
        }
        return std::find(open.begin(), open.end(), 7) != open.end() ? 7 : pickAny(doc, rng);
    };
    rules.leave = [](const CVoskDoc& doc, bool rightEnabled, std::mt19937&) {
        return doc.m_nDay == 27 && doc.m_nHeroine == 7 && rightEnabled ? autoplay::kLeaveInvite
                                                                       : autoplay::kLeavePlain;
    };
    Play(rules, 7);
    const CVoskDoc& doc = *game->Doc();
    EXPECT_LT(doc.m_score[7], 80);
    EXPECT_EQ(doc.m_nEndingHeroine, -1);
    EXPECT_EQ(doc.m_nVisit, 4) << "a refused invitation does not end the visits";
    // Nobody booked for the last weekend: the finale's branch of a player alone.
    for (int h = 0; h < kHeroines; ++h)
        ASSERT_EQ(doc.m_dayFlags[h][26] & 0x08, 0) << "a date on day 26 with " << h;
    EXPECT_TRUE(coverage.finaleLabels.back().count("FIN02"));
    EXPECT_FALSE(coverage.finaleLabels.back().count("FIN01"));
}

} // namespace
