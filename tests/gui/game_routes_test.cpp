// Whole games on the demo data, played by the automated player from New game
// to the last step of the ending screen: a route that goes out with one
// heroine and takes her to the festival, a route that never goes out, and a
// route with a date day. Each checks the road the game took, state by state
// and day by day, against the day driver's state table (what follows each
// state and what each state shows and plays), and what the route must leave
// behind.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CgRecord.h"
#include "core/script/ScenarioSteps.h"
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
using autoplay::RoadEntry;
using autoplay::RoadEvent;
using Road = std::vector<RoadEntry>;
using Events = std::vector<RoadEvent>;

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

bool Entered(const Road& road, int step, int day = -1) {
    return std::any_of(road.begin(), road.end(), [&](const RoadEntry& e) {
        return e.step == step && (day < 0 || e.day == day);
    });
}

// --- The expected road ------------------------------------------------------

// What a route makes of one day, as the route's rules and the demo story
// decide it.
struct DayPlan {
    // The visit after whose leave-taking the visits end: 3, or the one that
    // ends out together (the same-day event follows); 0 on a date day.
    int lastVisit = 3;
    bool out = false; // out together: the evening is the same-day event
    bool date = false;
    // A heroine seen today has a closing scene (the demo story gives one on
    // every third day).
    bool closing = false;
    const char* datePicture = ""; // a date day's scene picture
    bool endingHeroine = false;   // the last day ends with a heroine's ending
};

RoadEvent Picture(const char* name) {
    return {RoadEvent::kPicture, name};
}
RoadEvent Card(std::string picture, int kind) {
    return {RoadEvent::kCard, std::move(picture), kind};
}
RoadEvent Music(const char* name) {
    return {RoadEvent::kMusic, name};
}
RoadEvent Panel(const char* name) {
    return {RoadEvent::kPanel, name};
}
RoadEvent Reset(int heroine) {
    return {RoadEvent::kReset, "", heroine};
}

std::string Describe(const Events& events) {
    std::ostringstream out;
    for (const RoadEvent& e : events) {
        switch (e.kind) {
        case RoadEvent::kPicture:
            out << " picture " << e.name;
            break;
        case RoadEvent::kCard:
            out << " card " << e.name << "/" << e.number;
            break;
        case RoadEvent::kMusic:
            out << " music '" << e.name << "'";
            break;
        case RoadEvent::kPanel:
            out << " show " << e.name;
            break;
        case RoadEvent::kReset:
            out << " message reset " << e.number;
            break;
        }
    }
    return out.str();
}

// Where a state stands in its day: the plan, the visits made today counting
// the one under way, and the heroine of the scene the state prepares (the
// one the next state is entered with).
struct Place {
    const DayPlan& plan;
    int day;
    int visits;
    int heroine;
};

// The states that may follow a state, as the state table has it.
std::set<int> NextStates(int step, const Place& at) {
    const DayPlan& plan = at.plan;
    switch (step) {
    case kStepStart:
        return {at.day == 0 ? kStepPrologue : kStepDayBegin};
    case kStepPrologue:
        return {kStepDayBegin};
    case kStepDayBegin:
        return {kStepDayCard};
    case kStepDayCard:
        return {plan.date ? kStepVisit : kStepDayCardWait};
    case kStepDayCardWait:
        return {kStepOpening};
    case kStepOpening:
        return {kStepOpeningRun, kStepSelectBegin};
    case kStepOpeningRun:
        return {kStepSelectBegin};
    case kStepSelectBegin:
        return {kStepSelectShow};
    case kStepSelectShow:
        return {kStepSelectWait};
    case kStepSelectWait:
        return {kStepHeroineShow};
    case kStepHeroineShow:
        return {kStepCommandWait};
    case kStepCommandWait:
        return {kStepVisit, kStepAlbumShow, kStepSelectShow};
    case kStepAlbumShow:
        return {kStepAlbumWait};
    case kStepAlbumWait:
        return {kStepHeroineShow};
    case kStepVisit:
        return {plan.date ? kStepDateScene : kStepVisitCard};
    case kStepVisitCard:
        return {kStepVisitCardWait};
    case kStepVisitCardWait:
        return {kStepVisitRun};
    case kStepVisitRun:
        return {plan.date ? kStepNight : kStepTopicShow};
    case kStepDateScene:
        return {kStepDateFade};
    case kStepDateFade:
        return {kStepVisitRun};
    case kStepTopicShow:
        return {kStepTopicWait};
    case kStepTopicWait:
        return {kStepTopicRun};
    case kStepTopicRun:
        return {kStepLeaveShow};
    case kStepLeaveShow:
        return {kStepLeaveWait};
    case kStepLeaveWait:
        return {kStepLeaveRun};
    case kStepLeaveRun:
        return {at.visits < plan.lastVisit ? kStepSelectBegin : kStepEvening};
    case kStepEvening:
        return {at.day == kDays - 1 ? kStepFinale : kStepClosing};
    case kStepClosing:
        return {plan.closing ? kStepClosingRun : plan.out ? kStepDateEvent : kStepLonelyWait};
    case kStepClosingRun:
        return {plan.out ? kStepDateEvent : kStepLonelyWait};
    case kStepLonelyWait:
        return {kStepNight};
    case kStepDateEvent:
        return {kStepDateEventCard};
    case kStepDateEventCard:
        return {kStepDateEventRun};
    case kStepDateEventRun:
        return {kStepNight};
    case kStepNight:
        return {kStepMonologueCard, kStepMidnightCard};
    case kStepMonologueCard:
        return {kStepMonologueRun};
    case kStepMonologueRun:
        return {kStepBell};
    case kStepMidnightCard:
        return {kStepBell};
    case kStepBell:
        return {kStepBellShow, kStepDayEnd};
    case kStepBellShow:
        return {kStepBellWait};
    case kStepBellWait:
        return {kStepDayEnd};
    case kStepDayEnd:
        return {kStepDayEndFade};
    case kStepDayEndFade:
        return {kStepDayBegin};
    case kStepFinale:
        return {kStepFinaleCard};
    case kStepFinaleCard:
        return {kStepFinaleRun};
    case kStepFinaleRun:
        return {kStepFinaleFade};
    case kStepFinaleFade:
        return {kStepEndingBack};
    case kStepEndingBack:
        return {kStepEndingCard};
    case kStepEndingCard:
        return {kStepEndingCardWait};
    case kStepEndingCardWait:
        return {plan.endingHeroine ? kStepEndingRun : kStepDone};
    case kStepEndingRun:
        return {kStepEndingFade};
    case kStepEndingFade:
        return {kStepEndingBackWait};
    case kStepEndingBackWait:
        return {kStepDone};
    default:
        return {};
    }
}

// The evening alone: the lonely card over the evening picture.
Events LonelyEvening() {
    return {Picture("BGRND015"), Card("ANC_LNLY.BMP", 1), Panel("announce"), Music("BGM_11")};
}

// What a state that runs no script shows and plays, by the state it goes to.
Events StateWork(int step, int next, const Place& at) {
    const DayPlan& plan = at.plan;
    const int h = at.heroine;
    static const char* const kSelectionPictures[] = {"BGRND009", "BGRND010", "BGRND011"};
    switch (step) {
    case kStepStart:
        return at.day == 0 ? Events{Music("BGM_14")} : Events{};
    case kStepDayBegin:
        return plan.date ? Events{Music("BGM_03")} : Events{Picture("BGRND012"), Music("BGM_03")};
    case kStepDayCard:
        return plan.date ? Events{} : Events{Card("ANC_AFTR.BMP", 0), Panel("announce")};
    case kStepOpening:
        return next == kStepOpeningRun ? Events{Picture("BGRND006"), Music("BGM_08"), Reset(h)}
                                       : Events{};
    case kStepSelectBegin:
        return {Picture("BGRND008"), Music("BGM_01")};
    case kStepSelectShow:
        return {Panel("guide"), Panel("map"), Panel("index")};
    case kStepHeroineShow:
        return {Picture(kSelectionPictures[at.visits < 3 ? at.visits : 0]), Panel("photo"),
                Panel("profile"), Panel("journal"), Panel("command")};
    case kStepCommandWait:
        return next == kStepSelectShow ? Events{Picture("BGRND008")} : Events{};
    case kStepAlbumShow:
        return {Panel("album")};
    case kStepVisit:
        return plan.date ? Events{Reset(h)} : Events{Reset(h), Music("BGM_11")};
    case kStepVisitCard:
        return {Card("ANC_ROUD.BMP", 3 + at.visits), Panel("announce")};
    case kStepVisitCardWait:
        return {Music("BGM_05")};
    case kStepDateScene:
        return {Picture(plan.datePicture)};
    case kStepTopicShow:
        return {Panel("topic")};
    case kStepTopicWait:
        return {Reset(h)};
    case kStepLeaveShow:
        return {Panel("leave")};
    case kStepClosing:
        if (next == kStepClosingRun)
            return {Picture("BGRND005"), Music("BGM_06"), Reset(h)};
        return next == kStepLonelyWait ? LonelyEvening() : Events{};
    case kStepDateEvent:
        return {Reset(h), Picture("BGRND015"), Card("ANC_EVEG.BMP", 1), Panel("announce"),
                Music("BGM_11")};
    case kStepDateEventCard:
        return {Music("BGM_09")};
    case kStepNight:
        if (next == kStepMonologueCard)
            return {Picture("BGRND000"), Panel("announce"), Card("ANC_MN" + Two(h) + ".BMP", 2),
                    Panel("announce"), Music("BGM_07")};
        return {Picture("BGRND000"), Panel("announce"), Card("ANC_MIDN.BMP", 2), Panel("announce"),
                Music("BGM_04")};
    case kStepMonologueCard:
        return {Reset(h)};
    case kStepBell:
        return next == kStepBellShow ? Events{Picture("BGRND000"), Music("BGM_02"), Reset(h)}
                                     : Events{};
    case kStepBellShow:
        return {Panel("bell")};
    case kStepDayEnd:
        return {Picture("BGRND001")};
    case kStepFinale:
        return {Picture("BGRND012"), Card("ANC_AFTR.BMP", 1), Panel("announce"), Music("BGM_03")};
    case kStepFinaleCard:
        return {Music("BGM_14"), Reset(0)};
    case kStepEndingBack:
        return {Picture("END_BACK")};
    case kStepEndingCard:
        return {Card("ANC_EVEG.BMP", 7), Panel("announce"), Music("")};
    case kStepEndingCardWait:
        return next == kStepEndingRun ? Events{Reset(h), Music("BGM_15")} : Events{};
    case kStepEndingFade:
        return {Music(""), Picture("END_BACK")};
    default:
        return {};
    }
}

// The time-of-day cards of the script commands: the picture each shows at
// once behind its card, the music while it is up ("" for unchanged) and the
// music once it is closed.
struct TimeCard {
    const char* card;
    int kind;
    const char* background;
    const char* whileUp;
    const char* after;
};
constexpr TimeCard kTimeCards[] = {{"ANC_EVEG.BMP", 0, "BGRND016", "", "BGM_12"},
                                   {"ANC_EVEG.BMP", 1, "BGRND015", "BGM_03", "BGM_11"},
                                   {"ANC_DNIT.BMP", 3, "BGRND002", "BGM_03", "BGM_13"}};

// Checks the cards of a script block: each time-of-day card comes over its
// background and with its music. Returns the cards met, by kind.
std::set<int> CheckTimeCards(const RoadEntry& entry) {
    std::set<int> met;
    const Events& events = entry.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].kind != RoadEvent::kCard)
            continue;
        const auto card =
            std::find_if(std::begin(kTimeCards), std::end(kTimeCards), [&](const TimeCard& c) {
                return c.card == events[i].name && c.kind == events[i].number;
            });
        if (card == std::end(kTimeCards))
            continue;
        met.insert(card->kind);
        const std::string where = "day " + std::to_string(entry.day) + ", state " +
                                  std::to_string(entry.step) + ", card " + card->card + "/" +
                                  std::to_string(card->kind);
        EXPECT_TRUE(i > 0 && events[i - 1] == Picture(card->background))
            << where << ": not over " << card->background << ";"
            << Describe(
                   Events(events.begin() + long(i > 2 ? i - 2 : 0), events.begin() + long(i) + 1));
        Events music;
        for (std::size_t j = i + 1; j < events.size() && music.size() < 2; ++j)
            if (events[j].kind == RoadEvent::kMusic)
                music.push_back(events[j]);
        Events expected;
        if (*card->whileUp)
            expected.push_back(Music(card->whileUp));
        expected.push_back(Music(card->after));
        music.resize(std::min(music.size(), expected.size()));
        EXPECT_EQ(Describe(music), Describe(expected)) << where;
    }
    return met;
}

// Follows the road through the state table: each state must lead to one the
// table allows, and each state that runs no script must show and play what
// the table gives it. Returns the time-of-day cards met, by kind.
std::set<int> CheckRoad(const Road& road, const std::function<DayPlan(int)>& planOf) {
    std::set<int> timeCards;
    int visits = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const RoadEntry& entry = road[i];
        const RoadEntry& next = road[i + 1];
        if (entry.step == kStepDayBegin)
            visits = 0;
        if (entry.step == kStepVisitCard)
            ++visits;
        const DayPlan plan = planOf(entry.day);
        const Place at{plan, entry.day, visits, next.heroine};
        const std::string where = "day " + std::to_string(entry.day) + ", state " +
                                  std::to_string(entry.step) + " (visit " + std::to_string(visits) +
                                  ")";
        const std::set<int> allowed = NextStates(entry.step, at);
        if (!allowed.count(next.step)) {
            std::string list;
            for (int s : allowed)
                list += " " + std::to_string(s);
            ADD_FAILURE() << where << " went to state " << next.step << "; the table says" << list;
            return timeCards;
        }
        if (IsRunState(entry.step)) {
            const std::set<int> met = CheckTimeCards(entry);
            timeCards.insert(met.begin(), met.end());
            // The closing scene ends with the lonely card after a third visit alone.
            if (entry.step == kStepClosingRun && next.step == kStepLonelyWait) {
                const Events lonely = LonelyEvening();
                const Events tail(entry.events.end() -
                                      long(std::min(entry.events.size(), lonely.size())),
                                  entry.events.end());
                EXPECT_EQ(Describe(tail), Describe(lonely)) << where;
            }
            continue;
        }
        EXPECT_EQ(Describe(entry.events), Describe(StateWork(entry.step, next.step, at)))
            << where << " before state " << next.step;
    }
    EXPECT_EQ(road.back().step, kStepDone);
    return timeCards;
}

// --- The day records, read on their own -------------------------------------

std::string U(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// The fields of a condition line (UTF-8), split at full-width or single-byte
// spaces.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line.compare(i, 3, "　") == 0) {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
            i += line[i] == ' ' ? 1 : 3;
        } else {
            field += line[i++];
        }
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

// The text after a word and the separator that follows it.
std::string After(const std::string& line, const std::string& word) {
    std::string rest = line.substr(line.find(word) + word.size());
    if (rest.rfind("　", 0) == 0)
        rest.erase(0, 3);
    else if (rest.rfind(" ", 0) == 0)
        rest.erase(0, 1);
    return rest;
}

// The record the "◆記録" section of a day script gives heroine h under the
// day flags: its unconditional value, or the table row that its conditions
// choose (conditions count the days their masks select on which the named
// character's flags hold every bit of the flag mask, or one with "ＯＲ").
std::string ExpectedRecord(const CScriptList& script, int h,
                           const std::function<int(int, int)>& flagsOf) {
    std::vector<std::string> lines;
    for (const std::string& line : script.GetLines())
        lines.push_back(U(line));
    const auto section = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("◆記録") != std::string::npos;
    });
    if (section == lines.end() || section + 1 == lines.end())
        return "";
    auto line = section + 1;
    if (line->find("□ＡＢＳ") != std::string::npos)
        return U(*platform::Utf8ToCp932(After(*line, "□ＡＢＳ")));
    unsigned failed = 0;
    int k = 0;
    for (; line != lines.end() && line->find("□ＣＨＫ") != std::string::npos; ++line, ++k) {
        const std::vector<std::string> f = Fields(*line);
        EXPECT_GE(f.size(), 8u) << *line;
        if (f.size() < 8)
            return "?";
        int who = h;
        for (int c = 0; c < cast::kCharacterCount; ++c)
            if (f[1] == cast::kCharacters[size_t(c)].initial)
                who = c;
        const std::string days = f[2] + f[3] + f[4] + f[5];
        const int threshold = std::stoi(f[6]);
        int mask = 0;
        for (char bit : f[7])
            mask = mask << 1 | (bit == '1');
        const bool any = line->find("ＯＲ") != std::string::npos;
        int count = 0;
        for (int d = 0; d < kDays && d < int(days.size()); ++d) {
            const int flags = flagsOf(who, d);
            if (days[size_t(d)] == '1' && (any ? (flags & mask) != 0 : (flags & mask) == mask))
                ++count;
        }
        if (count < threshold)
            failed |= 1u << k;
    }
    line += long(failed);
    EXPECT_TRUE(line < lines.end() && line->find("□ＴＢＬ") != std::string::npos);
    if (line >= lines.end())
        return "?";
    return *platform::Utf8ToCp932(After(*line, "□ＴＢＬ"));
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
            << (player->Stuck().empty() ? "out of passes" : player->Stuck());
    }

    const CVoskDoc& Doc() const { return *game->Doc(); }
    const Road& TheRoad() const { return player->Road(); }

    int VisitsOf(int h) const {
        int visits = 0;
        for (int d = 0; d < kDays; ++d)
            visits += (Doc().m_dayFlags[h][d] & kVisited) != 0;
        return visits;
    }

    // What every route leaves: the road the state table gives its days, the
    // last day reached, every day with its record for every heroine, scores
    // of at least five per visit, seen slots recorded for the album viewer,
    // the ending screen at its end.
    void CheckCommonOutcome(const std::function<DayPlan(int)>& planOf) {
        const std::set<int> timeCards = CheckRoad(TheRoad(), planOf);
        // Every day ran its morning and its night, the last day its finale.
        for (int d = 0; d < kDays; ++d) {
            EXPECT_TRUE(Entered(TheRoad(), kStepDayBegin, d)) << d;
            EXPECT_EQ(Entered(TheRoad(), kStepDayCardWait, d), !planOf(d).date) << d;
            EXPECT_EQ(Entered(TheRoad(), kStepNight, d), d < kDays - 1) << d;
        }
        EXPECT_TRUE(Entered(TheRoad(), kStepFinale, kDays - 1));
        lastTimeCards = timeCards;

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

        // The records count only days before their own, whose flags the game
        // has not changed since they were stored.
        const auto flagsOf = [&doc](int who, int day) {
            return who < kHeroines ? doc.m_dayFlags[who][day] : 0;
        };
        CScriptList script;
        for (int h = 0; h < kHeroines; ++h) {
            ASSERT_EQ(doc.m_records[h].GetCount(), size_t(kDays)) << h;
            int d = 0;
            for (const std::string& record : doc.m_records[h].GetLines()) {
                ASSERT_TRUE(game->Doc()->LoadScript("SC" + Two(h) + DateCode(d), script));
                EXPECT_EQ(record, ExpectedRecord(script, h, flagsOf))
                    << "heroine " << h << " day " << d;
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
    }

    vlmtest::ScopedTestHome home;
    std::unique_ptr<autoplay::Game> game;
    std::unique_ptr<autoplay::Player> player;
    std::set<int> lastTimeCards;
};

// The demo story's closing scene: every third day, for a heroine seen today.
bool ClosingDay(int d) {
    return d % 3 == 2;
}

// Out with her on some days, as the first, second or third visit of the
// day, and to the festival on the last day.
TEST_F(GameRoute, OutWithOneHeroineAndHerEnding) {
    // Day -> the visit that goes out with her: on days 1 and 2 the third, one
    // without and one with a closing scene.
    const std::map<int, int> walks{{1, 3}, {2, 3}, {8, 1}, {16, 2}};
    autoplay::Rules rules = autoplay::DefaultRules();
    const auto pickAny = rules.heroine;
    rules.heroine = [pickAny, walks](const CVoskDoc& doc, std::mt19937& rng) {
        std::vector<int> open = autoplay::OpenUnvisited(doc);
        const bool sheOpen = std::find(open.begin(), open.end(), kSweetheart) != open.end();
        const auto walk = walks.find(doc.m_nDay);
        if (sheOpen && (walk == walks.end() || doc.m_nVisit + 1 == walk->second))
            return kSweetheart;
        open.erase(std::remove(open.begin(), open.end(), kSweetheart), open.end());
        return open.empty() ? pickAny(doc, rng) : autoplay::RandomOf(open, rng);
    };
    rules.leave = [walks](const CVoskDoc& doc, bool rightEnabled, std::mt19937&) {
        if (doc.m_nHeroine != kSweetheart)
            return autoplay::kLeavePlain;
        if (doc.m_nDay == 27 && rightEnabled)
            return autoplay::kLeaveInvite;
        return walks.count(doc.m_nDay) ? autoplay::kLeaveWalk : autoplay::kLeavePlain;
    };
    ASSERT_NO_FATAL_FAILURE(Play(rules, 11));
    CheckCommonOutcome([&walks](int d) {
        DayPlan plan;
        plan.closing = ClosingDay(d);
        if (const auto walk = walks.find(d); walk != walks.end()) {
            plan.lastVisit = walk->second;
            plan.out = true;
        }
        if (d == 27) {
            // She is open on the last day: the festival is the first visit.
            plan.lastVisit = 1;
            plan.endingHeroine = true;
        }
        return plan;
    });
    const CVoskDoc& doc = Doc();

    EXPECT_EQ(doc.m_nEndingHeroine, kSweetheart);
    EXPECT_EQ(doc.m_pEnding->GetHeroine(), kSweetheart);
    for (const auto& [d, visit] : walks) {
        // Out together on her visit: the visits end, the same-day event runs.
        EXPECT_EQ(doc.m_dayFlags[kSweetheart][d] & (kVisited | kOut | kEventHeld),
                  kVisited | kOut | kEventHeld)
            << d;
    }
    // The walk's evening ends under the night card.
    EXPECT_TRUE(lastTimeCards.count(3));
    EXPECT_GE(VisitsOf(kSweetheart), 20);
    for (int h = 0; h < kHeroines; ++h)
        if (h != kSweetheart) {
            EXPECT_GT(doc.m_score[kSweetheart], doc.m_score[h]) << h;
        }
}

TEST_F(GameRoute, NeverOutLonelyEveningsAndNoEndingHeroine) {
    ASSERT_NO_FATAL_FAILURE(Play(autoplay::DefaultRules(), 22));
    CheckCommonOutcome([](int d) {
        DayPlan plan;
        plan.closing = ClosingDay(d);
        return plan;
    });
    const CVoskDoc& doc = Doc();

    EXPECT_EQ(doc.m_nEndingHeroine, -1);
    EXPECT_EQ(doc.m_pEnding->GetHeroine(), -1);
    for (int d = 0; d < kDays; ++d)
        for (int h = 0; h < kHeroines; ++h)
            EXPECT_EQ(doc.m_dayFlags[h][d] & (kOut | kEventHeld | kBooked), 0) << h << " " << d;
    // The player looked into an album and went back from a heroine.
    EXPECT_TRUE(Entered(TheRoad(), kStepAlbumWait));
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
    ASSERT_NO_FATAL_FAILURE(Play(rules, 33));
    const CVoskDoc& doc = Doc();

    // The invitation books Saturday or Sunday of the first weekend.
    std::vector<int> dateDays;
    for (int d : {5, 6})
        if ((doc.m_dayFlags[kDate][d] & (kOut | kBooked)) == (kOut | kBooked))
            dateDays.push_back(d);
    ASSERT_EQ(dateDays.size(), 1u);
    const int day = dateDays[0];
    // Her main scene at once behind the cross-fade, then the night: no card,
    // no selection, no visit. She dates in the daytime: her date opens with
    // the afternoon card, not the evening one.
    CheckCommonOutcome([day](int d) {
        DayPlan plan;
        plan.closing = ClosingDay(d);
        if (d == day) {
            plan.date = true;
            plan.datePicture = "BGRND016";
        }
        return plan;
    });
    EXPECT_NE(doc.m_dayFlags[kDate][day] & kEventHeld, 0);
    EXPECT_TRUE(lastTimeCards.count(0)) << "the afternoon card of her date";
    EXPECT_TRUE(lastTimeCards.count(1)) << "the evening card of her date";
    for (int h = 0; h < kHeroines; ++h)
        EXPECT_EQ(doc.m_dayFlags[h][day] & kVisited, 0) << h;
    EXPECT_EQ(doc.m_nEndingHeroine, -1);
}

} // namespace
