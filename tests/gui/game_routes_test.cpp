// Whole games on the demo data, played by the automated player from New game
// to the last step of the ending screen: a route that goes out with one
// heroine and takes her to the festival, a route that never goes out, and a
// route with a date day. Each checks what the route must leave behind.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/CgRecord.h"
#include "core/script/ScenarioSteps.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "panels/GuidePanel.h"
#include "panels/JournalPanel.h"
#include "panels/MapPanel.h"
#include "panels/PhotoPanel.h"
#include "panels/ProfilePanel.h"
#include "platform/CodePage.h"
#include "res/Cast.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/AutoPlayer.h"
#include "tests/support/TestHome.h"

namespace {

using namespace scenario;
using autoplay::Transition;

constexpr int kVisited = 0x80;
constexpr int kEventHeld = 0x40;
constexpr int kOut = 0x08;
constexpr int kBooked = 0x02;

// The heroine of the first route and the one invited on the third, seen
// every day until she is a friend and then invited.
constexpr int kSweetheart = 3;
constexpr int kDate = 1;
constexpr int kInviteDay = 4;

// "MMDD" of day 0..27 (May 19 to June 15).
std::string DateCode(int day) {
    const int month = day < 13 ? 5 : 6;
    const int date = day < 13 ? 19 + day : day - 12;
    return "0" + std::to_string(month) + (date < 10 ? "0" : "") + std::to_string(date);
}

std::string Two(int n) {
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

bool Saw(const std::vector<Transition>& trace, int from, int to, int day = -1) {
    return std::any_of(trace.begin(), trace.end(), [&](const Transition& t) {
        return t.from == from && t.to == to && (day < 0 || t.day == day);
    });
}

bool Entered(const std::vector<Transition>& trace, int step, int day = -1) {
    return std::any_of(trace.begin(), trace.end(), [&](const Transition& t) {
        return t.to == step && (day < 0 || t.day == day);
    });
}

class GameRoute : public ::testing::Test {
protected:
    // Plays a whole game under the rules; the game stays for the checks.
    void Play(const autoplay::Rules& rules, uint32_t seed) {
        game = std::make_unique<autoplay::Game>();
        ASSERT_NE(game->Doc(), nullptr);
        game->NewGame();
        ASSERT_EQ(game->Doc()->m_nMode, kModePlay);
        player = std::make_unique<autoplay::Player>(*game, rules, seed);
        ASSERT_TRUE(player->PlayToEnd())
            << "stuck in state " << game->Doc()->m_nStep << " on day " << game->Doc()->m_nDay;
    }

    const CVoskDoc& Doc() const { return *game->Doc(); }

    int VisitsOf(int h) const {
        int visits = 0;
        for (int d = 0; d < kDays; ++d)
            visits += (Doc().m_dayFlags[h][d] & kVisited) != 0;
        return visits;
    }

    // The record a day script gives for heroine h: its unconditional value,
    // or the row its conditions choose. They count only days before the
    // record's own, whose flags the game has not changed since it was
    // stored.
    std::string RecordOf(int h, CScriptList& script) const {
        std::string value;
        const script::ValueKind kind = script::FindSection(script, script::kSecRecord, value);
        EXPECT_TRUE(kind == script::ValueKind::Absolute || kind == script::ValueKind::Conditional);
        if (kind != script::ValueKind::Conditional)
            return value;
        script::ConditionContext context;
        context.dayFlags = [this](int who, int day) {
            return who < kHeroines ? Doc().m_dayFlags[who][day] : 0;
        };
        context.characterOf = [h](std::string_view initial) {
            for (int i = 0; i < cast::kCharacterCount; ++i)
                if (platform::MbContains(
                        initial, *platform::Utf8ToCp932(cast::kCharacters[size_t(i)].initial)))
                    return i;
            return h;
        };
        return script::EvaluateConditions(script, context);
    }

    // What every route leaves: the last day reached, every day with its
    // record for every heroine, scores of at least five per visit, seen
    // slots recorded for the album viewer, the ending screen at its end.
    void CheckCommonOutcome() {
        const CVoskDoc& doc = Doc();
        EXPECT_EQ(doc.m_nMode, kModeEnding);
        EXPECT_EQ(doc.m_nDay, 27);
        EXPECT_EQ(doc.m_nStep, kStepDone);
        ASSERT_NE(doc.m_pEnding, nullptr);
        EXPECT_EQ(doc.m_pEnding->GetStep(), CEndingSequence::kFinished);
        // The ending screen took every View-menu permission back.
        for (const CPanelDlg* panel : {static_cast<const CPanelDlg*>(doc.m_pMapPanel),
                                       static_cast<const CPanelDlg*>(doc.m_pGuidePanel),
                                       static_cast<const CPanelDlg*>(doc.m_pJournalPanel),
                                       static_cast<const CPanelDlg*>(doc.m_pPhotoPanel),
                                       static_cast<const CPanelDlg*>(doc.m_pProfilePanel),
                                       static_cast<const CPanelDlg*>(doc.m_pMessagePanel)}) {
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->IsScriptShown()) << panel->GetTitle();
        }

        CScriptList script;
        for (int h = 0; h < kHeroines; ++h) {
            ASSERT_EQ(doc.m_records[h].GetCount(), size_t(kDays)) << h;
            int d = 0;
            for (const std::string& record : doc.m_records[h].GetLines()) {
                ASSERT_TRUE(game->Doc()->LoadScript("SC" + Two(h) + DateCode(d), script));
                EXPECT_EQ(record, RecordOf(h, script)) << "heroine " << h << " day " << d;
                ++d;
            }
            EXPECT_GE(doc.m_score[h], 5 * VisitsOf(h)) << h;
        }

        const std::optional<cg::Record> read = cg::ReadRecord();
        ASSERT_TRUE(read.has_value()) << "the settings store could not be read";
        const cg::Record& record = *read;
        EXPECT_TRUE(cg::IsValid(record));
        for (int h = 0; h < kHeroines; ++h) {
            const int seen =
                int(std::count(std::begin(doc.m_cgSeen[h]), std::end(doc.m_cgSeen[h]), 1));
            if (VisitsOf(h) > 0) {
                EXPECT_GT(seen, 0) << "a visit shows pictures of " << h;
                EXPECT_NE(record[h], 0u) << "the album viewer learns of " << h;
            }
        }
        // Every day ran its morning and its night, the last day its finale.
        for (int d = 0; d < kDays; ++d)
            EXPECT_TRUE(Entered(player->Trace(), kStepDayCard, d)) << d;
        EXPECT_TRUE(Saw(player->Trace(), kStepEvening, kStepFinale, 27));
        EXPECT_FALSE(Entered(player->Trace(), kStepNight, 27)) << "the last day has no night";
    }

    vlmtest::ScopedTestHome home;
    std::unique_ptr<autoplay::Game> game;
    std::unique_ptr<autoplay::Player> player;
};

TEST_F(GameRoute, OutWithOneHeroineAndHerEnding) {
    const std::set<int> walkDays{1, 2, 8};
    autoplay::Rules rules = autoplay::DefaultRules();
    const auto pickAny = rules.heroine;
    rules.heroine = [pickAny](const CVoskDoc& doc, std::mt19937& rng) {
        const std::vector<int> open = autoplay::OpenUnvisited(doc);
        if (std::find(open.begin(), open.end(), kSweetheart) != open.end())
            return kSweetheart;
        return pickAny(doc, rng);
    };
    rules.leave = [walkDays](const CVoskDoc& doc, bool rightEnabled, std::mt19937&) {
        if (doc.m_nHeroine != kSweetheart)
            return autoplay::kLeavePlain;
        if (doc.m_nDay == 27 && rightEnabled)
            return autoplay::kLeaveInvite;
        return walkDays.count(doc.m_nDay) ? autoplay::kLeaveWalk : autoplay::kLeavePlain;
    };
    Play(rules, 11);
    CheckCommonOutcome();
    const CVoskDoc& doc = Doc();
    const auto& trace = player->Trace();

    EXPECT_EQ(doc.m_nEndingHeroine, kSweetheart);
    EXPECT_EQ(doc.m_pEnding->GetHeroine(), kSweetheart);
    EXPECT_TRUE(Saw(trace, kStepEndingCardWait, kStepEndingRun));
    EXPECT_TRUE(Saw(trace, kStepEndingRun, kStepEndingFade));
    for (int d : walkDays) {
        // Out together on her visit: the visits end, the same-day event runs.
        EXPECT_EQ(doc.m_dayFlags[kSweetheart][d] & (kVisited | kOut | kEventHeld),
                  kVisited | kOut | kEventHeld)
            << d;
        EXPECT_TRUE(Saw(trace, kStepLeaveRun, kStepEvening, d)) << d;
        EXPECT_TRUE(Saw(trace, kStepDateEventCard, kStepDateEventRun, d)) << d;
    }
    EXPECT_GE(VisitsOf(kSweetheart), 20);
    for (int h = 0; h < kHeroines; ++h)
        if (h != kSweetheart) {
            EXPECT_GT(doc.m_score[kSweetheart], doc.m_score[h]) << h;
        }
}

TEST_F(GameRoute, NeverOutLonelyEveningsAndNoEndingHeroine) {
    Play(autoplay::DefaultRules(), 22);
    CheckCommonOutcome();
    const CVoskDoc& doc = Doc();
    const auto& trace = player->Trace();

    EXPECT_EQ(doc.m_nEndingHeroine, -1);
    EXPECT_EQ(doc.m_pEnding->GetHeroine(), -1);
    // The kind-7 card goes straight to the ending screen.
    EXPECT_TRUE(Saw(trace, kStepEndingCardWait, kStepDone));
    EXPECT_FALSE(Entered(trace, kStepEndingRun));
    for (int d = 0; d < kDays; ++d) {
        int visited = 0;
        for (int h = 0; h < kHeroines; ++h) {
            EXPECT_EQ(doc.m_dayFlags[h][d] & (kOut | kEventHeld | kBooked), 0) << h << " " << d;
            visited += (doc.m_dayFlags[h][d] & kVisited) != 0;
        }
        EXPECT_EQ(visited, 3) << "three visits on day " << d;
        if (d < 27) {
            EXPECT_TRUE(Entered(trace, kStepLonelyWait, d)) << "lonely evening on day " << d;
        }
        // Every third day has a closing scene for a heroine seen today; the
        // lonely card follows it.
        if (d % 3 == 2 && d < 27) {
            EXPECT_TRUE(Saw(trace, kStepClosingRun, kStepLonelyWait, d)) << d;
        }
    }
}

TEST_F(GameRoute, InvitationMakesADateDay) {
    autoplay::Rules rules = autoplay::DefaultRules();
    const auto pickAny = rules.heroine;
    rules.heroine = [pickAny](const CVoskDoc& doc, std::mt19937& rng) {
        const std::vector<int> open = autoplay::OpenUnvisited(doc);
        if (doc.m_nDay <= kInviteDay && std::find(open.begin(), open.end(), kDate) != open.end())
            return kDate;
        return pickAny(doc, rng);
    };
    rules.leave = [](const CVoskDoc& doc, bool rightEnabled, std::mt19937&) {
        return doc.m_nDay == kInviteDay && doc.m_nHeroine == kDate && rightEnabled
                   ? autoplay::kLeaveInvite
                   : autoplay::kLeavePlain;
    };
    Play(rules, 33);
    CheckCommonOutcome();
    const CVoskDoc& doc = Doc();
    const auto& trace = player->Trace();

    // The invitation books Saturday or Sunday of the first weekend.
    std::vector<int> dateDays;
    for (int d : {5, 6})
        if ((doc.m_dayFlags[kDate][d] & (kOut | kBooked)) == (kOut | kBooked))
            dateDays.push_back(d);
    ASSERT_EQ(dateDays.size(), 1u);
    const int day = dateDays[0];
    EXPECT_NE(doc.m_dayFlags[kDate][day] & kEventHeld, 0);
    // Her main scene at once behind the cross-fade, then the night: no card,
    // no selection, no visit.
    EXPECT_TRUE(Saw(trace, kStepDayCard, kStepVisit, day));
    EXPECT_TRUE(Saw(trace, kStepVisit, kStepDateScene, day));
    EXPECT_TRUE(Saw(trace, kStepDateFade, kStepVisitRun, day));
    EXPECT_TRUE(Saw(trace, kStepVisitRun, kStepNight, day));
    EXPECT_FALSE(Entered(trace, kStepDayCardWait, day));
    EXPECT_FALSE(Entered(trace, kStepSelectWait, day));
    EXPECT_FALSE(Entered(trace, kStepVisitCard, day));
    EXPECT_FALSE(Entered(trace, kStepEvening, day));
    for (int h = 0; h < kHeroines; ++h)
        EXPECT_EQ(doc.m_dayFlags[h][day] & kVisited, 0) << h;
    EXPECT_EQ(doc.m_nEndingHeroine, -1);
}

} // namespace
