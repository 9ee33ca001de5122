// The demo story as a player can meet it: every condition of every day
// script can hold in some game, the condition forms of the evaluator are all
// used, the visit section reaches each stage's scenes and both dates, and
// the visit scenes of a heroine tell different things, her own.
#include "tests/data/DemoData.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "res/Cast.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using demo::DataFolder;
using demo::J;
using platform::MbContains;

constexpr int kHeroines = script::kHeroineCount;
constexpr int kDays = script::kDayCount;

CScriptList Load(const std::string& name) {
    CScriptList list;
    EXPECT_TRUE(script::LoadScriptFile(DataFolder(), name, list)) << name;
    return list;
}

bool IsDateDay(int d) {
    return d == 5 || d == 6 || d == 13 || d == 20 || d == 26;
}

// Who can be visited on which day, and who is away: the cells of
// "Script\Outin.txt" as the index panel reads them (a header line, then 28
// two-byte cells a row; ○ open, ● busy, anything else away).
struct Availability {
    bool open[kHeroines][kDays] = {};
    bool away[kHeroines][kDays] = {};

    Availability() {
        const std::string text = demo::ScriptText("Outin.txt");
        script::LineReader reader(text);
        std::string_view line;
        EXPECT_TRUE(reader.Next(line));
        const std::string circle = J("○"), dot = J("●");
        for (int h = 0; h < kHeroines && reader.Next(line); ++h)
            for (int d = 0; d < kDays && size_t(2 * d + 2) <= line.size(); ++d) {
                const std::string_view cell = line.substr(size_t(2 * d), 2);
                open[h][d] = cell == circle;
                away[h][d] = !open[h][d] && cell != dot;
            }
    }

    bool CanDate(int h, int d) const { return IsDateDay(d) && !away[h][d]; }

    // Whether some game sets the flag bit for heroine h on day d: visits
    // only on open days; going out and the same-day event after a visit or
    // on a date day she is in town for; bookings and the date's flags on
    // those date days; the kiss with the confession on a visit or on a later
    // date.
    bool CanSet(int h, int d, uint32_t bit) const {
        if (h < 0 || h >= kHeroines)
            return false;
        switch (bit) {
        case 0x80:
            return open[h][d];
        case 0x08:
        case 0x40:
            return open[h][d] || CanDate(h, d);
        case 0x02:
        case 0x04:
            return CanDate(h, d);
        case 0x01:
            return open[h][d] || (CanDate(h, d) && d > 5);
        default:
            return false;
        }
    }

    // The most selected days on which the condition's flags can match.
    int MostMatchingDays(const script::Condition& c) const {
        int days = 0;
        for (int d = 0; d < kDays && d < int(c.days.size()); ++d) {
            if (c.days[size_t(d)] != '1')
                continue;
            bool all = true, some = false;
            for (uint32_t bit = 1; bit <= 0x80; bit <<= 1)
                if (c.mask & bit) {
                    all = all && CanSet(c.character, d, bit);
                    some = some || CanSet(c.character, d, bit);
                }
            days += (c.orMode ? some : all) ? 1 : 0;
        }
        return days;
    }
};

script::ConditionContext Context(int h, std::function<int(int, int)> flags) {
    script::ConditionContext context;
    context.dayFlags = std::move(flags);
    context.characterOf = [h](std::string_view initial) {
        for (int i = 0; i < cast::kCharacterCount; ++i)
            if (MbContains(initial, J(cast::kCharacters[size_t(i)].initial)))
                return i;
        return h;
    };
    return context;
}

const std::string_view kSections[] = {
    script::kSecOpening, script::kSecVisit,     script::kSecTopic,
    script::kSecLeave,   script::kSecClosing,   script::kSecSameDay,
    script::kSecBell,    script::kSecMonologue, script::kSecRecord};

// Every condition line of every section can hold in some game and, with a
// threshold above 0, fail in another; between them the lines use every
// form the evaluator reads.
TEST(DemoStory, EveryConditionCanHoldAndFailAndEveryFormIsUsed) {
    const Availability cal;
    std::set<uint32_t> bitsTested;
    bool otherCharacter = false, spaceFields = false, zeroThreshold = false, orMode = false,
         leaveConditional = false;
    for (int h = 0; h < kHeroines; ++h)
        for (int d = 0; d < kDays; ++d) {
            const std::string name = script::DayScriptName(h, d);
            CScriptList list = Load(name);
            for (std::string_view word : kSections) {
                std::string value;
                if (script::FindSection(list, word, value) != script::ValueKind::Conditional)
                    continue;
                leaveConditional = leaveConditional || word == script::kSecLeave;
                int threshold = 0;
                for (std::string line = list.CurrentLine(); MbContains(line, script::kCheck);
                     line = list.CurrentLine()) {
                    script::Condition c;
                    ASSERT_TRUE(script::ParseCondition(line, Context(h, {}), threshold, c))
                        << name << ": " << line;
                    EXPECT_GE(cal.MostMatchingDays(c), c.threshold)
                        << name << ": the condition can never hold: " << line;
                    for (uint32_t bit = 1; bit <= 0x80; bit <<= 1)
                        if (c.mask & bit)
                            bitsTested.insert(bit);
                    otherCharacter = otherCharacter || c.character != h;
                    spaceFields = spaceFields || !MbContains(line, script::kIdeoSpace);
                    zeroThreshold = zeroThreshold || c.threshold == 0;
                    orMode = orMode || c.orMode;
                    list.NextLine();
                }
            }
        }
    EXPECT_EQ(bitsTested, (std::set<uint32_t>{0x01, 0x02, 0x04, 0x08, 0x40, 0x80}));
    EXPECT_TRUE(otherCharacter) << "no condition on another character";
    EXPECT_TRUE(spaceFields) << "no condition split by single-byte spaces";
    EXPECT_TRUE(zeroThreshold) << "no threshold of 0";
    EXPECT_TRUE(orMode) << "no OR condition";
    EXPECT_TRUE(leaveConditional) << "no conditional leave-taking";
}

// The main scene a day script chooses for flags laid down on her calendar.
std::string MainScene(CScriptList& list, int h, const std::map<int, int>& flags) {
    std::string value;
    if (script::FindSection(list, script::kSecVisit, value) != script::ValueKind::Conditional)
        return value;
    return script::EvaluateConditions(list, Context(h, [&flags, h](int who, int day) {
                                          const auto it = flags.find(day);
                                          return who == h && it != flags.end() ? it->second : 0;
                                      }));
}

// Over the games a player can play, the visit section of a heroine chooses
// each of her stage scenes, her ordinary days before and after the
// confession, and each of her dates.
TEST(DemoStory, VisitsReachEveryStageEveryOrdinaryDayAndEveryDate) {
    const Availability cal;
    for (int h = 0; h < kHeroines; ++h) {
        std::set<std::string> chosen;
        for (int d = 0; d < kDays; ++d) {
            CScriptList list = Load(script::DayScriptName(h, d));
            // Visits on her first v open days before today.
            std::vector<int> openBefore;
            for (int k = 0; k < d; ++k)
                if (cal.open[h][k])
                    openBefore.push_back(k);
            for (size_t v = 0; v <= openBefore.size(); ++v) {
                std::map<int, int> flags;
                for (size_t i = 0; i < v; ++i)
                    flags[openBefore[i]] = 0x80;
                for (bool confessed : {false, true}) {
                    if (confessed && v > 0)
                        flags[openBefore[v - 1]] |= 0x01;
                    if (cal.open[h][d])
                        chosen.insert(MainScene(list, h, flags));
                    if (!cal.CanDate(h, d))
                        continue;
                    // A date today, after none, one or two earlier ones.
                    std::map<int, int> dated = flags;
                    dated[d] = 0x08 | 0x02;
                    chosen.insert(MainScene(list, h, dated));
                    for (int k = 0; k < d; ++k)
                        if (cal.CanDate(h, k)) {
                            dated[k] = 0x08 | 0x02 | 0x04;
                            chosen.insert(MainScene(list, h, dated));
                        }
                }
            }
        }
        std::set<std::string> expected = {"S1",    "S2",    "S3",    "S4",    "S5",   "S6",
                                          "S7",    "S8",    "ORDA",  "ORDB",  "ORDC", "LOVEA",
                                          "LOVEB", "LOVEC", "DATE1", "DATE2", "DATEL"};
        // A third date needs three date days she is in town for.
        int dateDays = 0;
        for (int d = 0; d < kDays; ++d)
            dateDays += cal.CanDate(h, d);
        if (dateDays >= 3)
            expected.insert("DATE3");
        EXPECT_EQ(chosen, expected) << "heroine " << h;
    }
}

// Every block that books a date books a day she is in town for, and no
// heroine opens the day on a day she cannot be visited.
TEST(DemoStory, DatesAndOpeningsOnlyOnDaysSheIsIn) {
    const Availability cal;
    const int booked[] = {5, 6, 13, 20, 26};
    const std::string date = J("□ＤＴＥ");
    for (int h = 0; h < kHeroines; ++h)
        for (int d = 0; d < kDays; ++d) {
            CScriptList list = Load(script::DayScriptName(h, d));
            for (const std::string& line : list.GetLines()) {
                if (line.rfind(date, 0) != 0)
                    continue;
                const int n = std::atoi(line.substr(10).c_str());
                if (n >= 1 && n <= 5) {
                    EXPECT_FALSE(cal.away[h][booked[n - 1]])
                        << "heroine " << h << " day " << d << " books day " << booked[n - 1];
                }
            }
            std::string value;
            const script::ValueKind kind = script::FindSection(list, script::kSecOpening, value);
            if (kind == script::ValueKind::Conditional)
                value = script::EvaluateConditions(list, Context(h, [](int, int) { return 0x80; }));
            if (!cal.open[h][d]) {
                EXPECT_TRUE(script::IsFalseValue(value)) << "heroine " << h << " day " << d;
            }
        }
}

// The Japanese lines of the text entries of a block.
std::vector<std::string> BlockText(CScriptList& list, const std::string& block) {
    std::string name = block;
    list.JumpToBlock(name);
    EXPECT_FALSE(name.empty()) << block;
    std::vector<std::string> text;
    if (name.empty())
        return text;
    list.NextLine();
    for (std::string line = list.NextLine();
         list.CurrentPos() && !MbContains(line, script::kEndLine); line = list.NextLine())
        if (MbContains(line, script::kOpenBracket))
            text.push_back(list.CurrentLine());
    return text;
}

// No two of a heroine's visit scenes or dates tell the same text, and each
// holds a line that no other heroine's scene of the same name holds.
TEST(DemoStory, VisitScenesOfAHeroineDifferAndAreHerOwn) {
    const char* const scenes[] = {"S1",    "S2",    "S3",    "S4",    "S5",    "S6",
                                  "S7",    "ORDA",  "ORDB",  "ORDC",  "S8",    "LOVEA",
                                  "LOVEB", "LOVEC", "DATE1", "DATE2", "DATE3", "DATEL"};
    std::map<std::string, std::vector<std::set<std::string>>> byScene;
    for (int h = 0; h < kHeroines; ++h) {
        CScriptList list = Load(script::DayScriptName(h, 20));
        std::vector<std::vector<std::string>> texts;
        for (const char* scene : scenes) {
            texts.push_back(BlockText(list, scene));
            EXPECT_GE(texts.back().size(), 2u) << h << " " << scene;
            byScene[scene].emplace_back(texts.back().begin(), texts.back().end());
        }
        for (size_t a = 0; a < texts.size(); ++a)
            for (size_t b = a + 1; b < texts.size(); ++b)
                EXPECT_NE(texts[a], texts[b]) << "heroine " << h << ": " << scenes[a] << " and "
                                              << scenes[b] << " say the same";
    }
    for (const auto& [scene, sets] : byScene)
        for (size_t h = 0; h < sets.size(); ++h) {
            bool own = false;
            for (const std::string& line : sets[h]) {
                bool shared = false;
                for (size_t k = 0; k < sets.size(); ++k)
                    shared = shared || (k != h && sets[k].count(line));
                own = own || !shared;
            }
            EXPECT_TRUE(own) << "heroine " << h << "'s " << scene << " is everyone's";
        }
}

// The heroine's Japanese lines of the text entries of a block (the player's
// own lines left out).
std::vector<std::string> HerLines(CScriptList& list, const std::string& block) {
    std::string name = block;
    list.JumpToBlock(name);
    EXPECT_FALSE(name.empty()) << block;
    std::vector<std::string> text;
    if (name.empty())
        return text;
    const std::string player = J(cast::kPlayerGivenJ);
    list.NextLine();
    for (std::string line = list.NextLine();
         list.CurrentPos() && !MbContains(line, script::kEndLine); line = list.NextLine())
        if (MbContains(line, script::kOpenBracket) && !MbContains(line, player))
            text.push_back(list.CurrentLine());
    return text;
}

// The morning opening, the first date and the invitation's answers on an
// ordinary day, on day 26 and on the festival day hold no line of a heroine
// that every heroine says.
TEST(DemoStory, OpeningsDatesAndInvitationAnswersAreEachHeroinesOwn) {
    const std::pair<int, const char*> blocks[] = {
        {20, "OPEN"}, {20, "DATE1"}, {20, "LEAVE1"}, {26, "LEAVE1"}, {27, "LEAVE1"}};
    for (const auto& [day, block] : blocks) {
        std::map<std::string, int> saidBy;
        for (int h = 0; h < kHeroines; ++h) {
            CScriptList list = Load(script::DayScriptName(h, day));
            const std::vector<std::string> lines = HerLines(list, block);
            EXPECT_FALSE(lines.empty()) << h << " " << block;
            for (const std::string& line : std::set<std::string>(lines.begin(), lines.end()))
                ++saidBy[line];
        }
        for (const auto& [line, count] : saidBy)
            EXPECT_LT(count, kHeroines) << "day " << day << " " << block
                                        << " is everyone's: " << platform::Cp932ToUtf8(line);
    }
}

// The leave section of the last day offers the festival and no stroll: a
// walk that day would end the visits without choosing an ending.
TEST(DemoStory, LastDayOffersTheFestivalAndNoStroll) {
    for (int h = 0; h < kHeroines; ++h) {
        CScriptList list = Load(script::DayScriptName(h, 27));
        std::string value;
        ASSERT_EQ(script::FindSection(list, script::kSecLeave, value),
                  script::ValueKind::Conditional);
        value = script::EvaluateConditions(list, Context(h, [](int, int) { return 0; }));
        std::string blocks[3];
        ASSERT_TRUE(script::SplitBlockNames(value, blocks)) << value;
        for (const std::string& b : {blocks[0], blocks[2]}) {
            std::string name = b;
            list.JumpToBlock(name);
            ASSERT_FALSE(name.empty()) << b;
            for (std::string line = list.NextLine(); !MbContains(line, script::kEndLine);
                 line = list.NextLine())
                EXPECT_FALSE(MbContains(line, J("□ＷＬＫ"))) << h << " " << b;
        }
    }
}

} // namespace

namespace {

// Every text entry a heroine speaks in her day scripts and her ending, as
// its Japanese and English lines.
std::set<std::string> EntriesOf(int h) {
    const std::string name = J(cast::kCharacters[size_t(h)].givenJ);
    std::set<std::string> entries;
    std::vector<std::string> scripts;
    for (int d = 0; d < kDays; ++d)
        scripts.push_back(script::DayScriptName(h, d));
    scripts.push_back(script::EndingScriptName(h));
    for (const std::string& s : scripts) {
        CScriptList list = Load(s);
        const std::vector<std::string> lines(list.GetLines().begin(), list.GetLines().end());
        for (size_t i = 0; i + 2 < lines.size(); ++i) {
            const std::string& speaker = lines[i];
            if (!MbContains(speaker, script::kOpenBracket) ||
                MbContains(speaker, script::kBlockHeader))
                continue;
            // The tag is what the first bracket pair holds: hers, not a note.
            const size_t end =
                std::min({platform::MbFind(speaker, J("］")), platform::MbFind(speaker, J("」")),
                          platform::MbFind(speaker, J("】"))});
            if (!MbContains(speaker.substr(0, end), name))
                continue;
            entries.insert(lines[i + 1] + "\n" + lines[i + 2]);
        }
    }
    return entries;
}

// Each heroine speaks in her own voice: at most a third of her entries are
// said word for word by two or more other heroines as well.
TEST(DemoStory, AtMostAThirdOfAHeroinesEntriesAreSharedWithTwoOthers) {
    std::vector<std::set<std::string>> entries;
    std::map<std::string, int> saidBy;
    for (int h = 0; h < kHeroines; ++h) {
        entries.push_back(EntriesOf(h));
        for (const std::string& e : entries.back())
            ++saidBy[e];
    }
    for (int h = 0; h < kHeroines; ++h) {
        std::vector<std::string> shared;
        for (const std::string& e : entries[size_t(h)])
            if (saidBy[e] >= 3)
                shared.push_back(e);
        std::string list;
        for (const std::string& e : shared)
            list += "\n  " + platform::Cp932ToUtf8(e.substr(0, e.find('\n')));
        EXPECT_LE(shared.size() * 3, entries[size_t(h)].size())
            << "heroine " << h << ": " << shared.size() << " of " << entries[size_t(h)].size()
            << " entries shared with two or more others:" << list;
        EXPECT_GE(entries[size_t(h)].size(), 60u) << "heroine " << h;
    }
}

// Fiona, the polite one, keeps her register in every line she says: no
// sentence of hers ends in the plain forms the others use.
TEST(DemoStory, FionaKeepsHerPoliteRegister) {
    const int fiona = 11;
    const char* const plain[] = {"だよ",     "だね",   "なの",   "るの",   "たの", "ちゃう",
                                 "ちゃった", "よね",   "かな",   "しよう", "こう", "くれる",
                                 "てね",     "だった", "でしょ", "いい",   "だ"};
    int sentences = 0;
    for (const std::string& entry : EntriesOf(fiona)) {
        const std::string jp = platform::Cp932ToUtf8(entry.substr(0, entry.find('\n')));
        // Sentences end at 。, ？ or ！ (or with the line); brackets and
        // ellipses around them do not count.
        std::string sentence;
        auto check = [&] {
            while (!sentence.empty() && (sentence.rfind("）") == sentence.size() - 3 ||
                                         sentence.rfind("…") == sentence.size() - 3))
                sentence.resize(sentence.size() - 3);
            if (sentence.empty())
                return;
            ++sentences;
            for (const char* p : plain) {
                const std::string end = p;
                EXPECT_FALSE(sentence.size() >= end.size() &&
                             sentence.compare(sentence.size() - end.size(), end.size(), end) == 0)
                    << "plain \"" << end << "\" in: " << jp;
            }
            sentence.clear();
        };
        for (size_t i = 0; i < jp.size();) {
            const size_t len = (uint8_t(jp[i]) >= 0xE0) ? 3 : (uint8_t(jp[i]) >= 0xC0) ? 2 : 1;
            const std::string ch = jp.substr(i, len);
            if (ch == "。" || ch == "？" || ch == "！")
                check();
            else
                sentence += ch;
            i += len;
        }
        check();
    }
    EXPECT_GT(sentences, 60);
}

// Whether some row of the section's value names a block.
bool CanApply(CScriptList& list, std::string_view word) {
    std::string value;
    const script::ValueKind kind = script::FindSection(list, word, value);
    if (kind == script::ValueKind::Absolute)
        return !script::IsFalseValue(value);
    if (kind != script::ValueKind::Conditional)
        return false;
    while (MbContains(list.CurrentLine(), script::kCheck))
        list.NextLine();
    for (; list.CurrentPos() && MbContains(list.CurrentLine(), script::kTableRow); list.NextLine())
        if (!script::IsFalseValue(list.CurrentLine()))
            return true;
    return false;
}

// A telephone call that names tomorrow's event rings on one day only, the
// eve of that event; the others ring now and then.
TEST(DemoStory, ACallAboutTomorrowRingsOnItsEveOnly) {
    int eventCalls = 0;
    for (int h = 0; h < kHeroines; ++h) {
        std::vector<int> rings;
        bool aboutTomorrow = false;
        for (int d = 0; d < kDays; ++d) {
            CScriptList list = Load(script::DayScriptName(h, d));
            if (CanApply(list, script::kSecBell))
                rings.push_back(d);
            std::string block = "BELL";
            list.JumpToBlock(block);
            for (std::string line = list.NextLine(); !MbContains(line, script::kEndLine);
                 line = list.NextLine())
                aboutTomorrow = aboutTomorrow || line.find("tomorrow") != std::string::npos;
        }
        if (aboutTomorrow) {
            EXPECT_EQ(rings.size(), 1u) << "heroine " << h;
            ++eventCalls;
        } else {
            EXPECT_GE(rings.size(), 2u) << "heroine " << h;
        }
    }
    EXPECT_GT(eventCalls, 0);
}

// The middle leave block a day script chooses for her flags.
std::string Invitation(int h, int d, const std::map<int, int>& flags) {
    CScriptList list = Load(script::DayScriptName(h, d));
    std::string value;
    if (script::FindSection(list, script::kSecLeave, value) == script::ValueKind::Conditional)
        value =
            script::EvaluateConditions(list, Context(h, [&flags, h](int who, int day) {
                                           const auto it = flags.find(day);
                                           return who == h && it != flags.end() ? it->second : 0;
                                       }));
    std::string blocks[3];
    EXPECT_TRUE(script::SplitBlockNames(value, blocks)) << value;
    return blocks[1];
}

// She answers an invitation once she is a friend; in the first week, one
// who already holds the weekend says so instead of booking its other day;
// on the festival day only her confession opens her ending.
TEST(DemoStory, TheInvitationIsAnsweredByHowFarTheyHaveCome) {
    const int h = 1; // open on days 0 to 4
    const std::map<int, int> friends = {{0, 0x80}, {1, 0x80}, {2, 0x80}, {3, 0x80}};
    EXPECT_EQ(Invitation(h, 3, {{0, 0x80}, {1, 0x80}, {2, 0x80}}), "LEAVE1E");
    EXPECT_EQ(Invitation(h, 3, friends), "LEAVE1");
    std::map<int, int> holding = friends;
    holding[6] = 0x08 | 0x02;
    EXPECT_EQ(Invitation(h, 3, holding), "LEAVE1H");
    EXPECT_EQ(Invitation(h, 27, friends), "LEAVE1N");
    std::map<int, int> confessed = friends;
    confessed[27] = 0x80 | 0x01; // her confession today, before the leave-taking
    EXPECT_EQ(Invitation(h, 27, confessed), "LEAVE1");
}

} // namespace
