// The built script archive: every script decodes, the calendar is complete,
// the diary finds its signs, and every block and label the engine can be sent
// to exists.
#include "tests/data/DemoData.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "res/AlbumTables.h"
#include "res/Cast.h"

#include <map>
#include <set>

namespace {

using demo::DataFolder;
using demo::J;
using platform::MbContains;

std::vector<std::string> AllScriptNames() {
    std::vector<std::string> names;
    for (int h = 0; h < script::kHeroineCount; ++h) {
        for (int d = 0; d < script::kDayCount; ++d)
            names.push_back(script::DayScriptName(h, d));
        names.push_back(script::EndingScriptName(h));
    }
    names.push_back(script::kPrologueName);
    names.push_back(script::kFinaleName);
    return names;
}

CScriptList Load(const std::string& name) {
    CScriptList list;
    EXPECT_TRUE(script::LoadScriptFile(DataFolder(), name, list)) << name;
    return list;
}

bool HasBlock(CScriptList& list, const std::string& block) {
    std::string name = block;
    list.JumpToBlock(name);
    return !name.empty();
}

bool HasLabel(CScriptList& list, const std::string& label) {
    std::string name = label;
    list.JumpToLabel(name);
    return !name.empty();
}

TEST(DemoScripts, EveryEntryDecodesFromCodePage932) {
    const std::vector<std::string> names = demo::EntryNames("Script.arc");
    ASSERT_GE(names.size(), 336u + 2 + 12 + 1);
    for (const std::string& name : names) {
        const std::string text = demo::ScriptText(name);
        ASSERT_FALSE(text.empty()) << name;
        const std::string utf8 = platform::Cp932ToUtf8(text);
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos)
            << name << " holds an undecodable byte";
        EXPECT_EQ(platform::Utf8ToCp932(utf8).value_or(""), text) << name;
    }
}

TEST(DemoScripts, CalendarIsCompleteAndEveryScriptEnds) {
    for (const std::string& name : AllScriptNames()) {
        CScriptList list = Load(name);
        ASSERT_GE(list.GetCount(), 2u) << name;
        // the file's own end line, before the one the loader appends
        auto last = list.GetLines().end();
        --last;
        --last;
        EXPECT_TRUE(MbContains(*last, script::kEndLine)) << name;
    }
}

TEST(DemoScripts, DaySignScanFindsAFortuneForEveryHeroineAndDay) {
    std::vector<CDaySign> signs(script::kHeroineCount * script::kDayCount);
    ASSERT_TRUE(script::ScanAllDaySigns(DataFolder(), [&](int h, int d) -> CDaySign& {
        return signs[size_t(h * script::kDayCount + d)];
    }));
    int love = 0;
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (int d = 0; d < script::kDayCount; ++d) {
            const CDaySign& s = signs[size_t(h * script::kDayCount + d)];
            EXPECT_FALSE(s.m_strJapanese.empty()) << h << "/" << d;
            EXPECT_FALSE(s.m_strEnglish.empty()) << h << "/" << d;
            EXPECT_TRUE(platform::IsCp932LeadByte(uint8_t(s.m_strJapanese[0]))) << h << "/" << d;
            // The diary shows the fortune as it is, without the name
            // replacement of the other texts: it names no one by a key.
            for (const cast::NameRow& row : cast::kNameTable)
                EXPECT_FALSE(MbContains(s.m_strJapanese, J(row.key))) << h << "/" << d;
            love += s.m_bLove;
        }
    EXPECT_GT(love, 0); // the sign lines are read, not only the fortunes
}

// The values a section can take: its unconditional value, or every table row.
std::vector<std::string> SectionValues(CScriptList& list, std::string_view word, bool& found) {
    std::string value;
    const script::ValueKind kind = script::FindSection(list, word, value);
    found = kind == script::ValueKind::Absolute || kind == script::ValueKind::Conditional;
    if (kind == script::ValueKind::Absolute)
        return {value};
    std::vector<std::string> rows;
    if (kind != script::ValueKind::Conditional)
        return rows;
    int conditions = 0;
    while (MbContains(list.CurrentLine(), script::kCheck)) {
        ++conditions;
        list.NextLine();
    }
    for (int r = 0; r < (1 << conditions); ++r) {
        const std::string row = list.NextLine();
        EXPECT_TRUE(MbContains(row, script::kTableRow)) << "missing row " << r;
        std::string v = row.substr(row.find(script::kTableRow) + script::kTableRow.size());
        while (v.rfind(script::kIdeoSpace, 0) == 0 || v.rfind(" ", 0) == 0)
            v.erase(0, v[0] == ' ' ? 1 : 2);
        rows.push_back(v);
    }
    return rows;
}

// The values once each, in their first order: a table names a block in many rows.
std::vector<std::string> Distinct(const std::vector<std::string>& values) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& v : values)
        if (seen.insert(v).second)
            out.push_back(v);
    return out;
}

TEST(DemoScripts, EveryBlockASectionNamesExists) {
    const std::string_view single[] = {script::kSecOpening, script::kSecVisit,
                                       script::kSecClosing, script::kSecSameDay,
                                       script::kSecBell,    script::kSecMonologue};
    const std::string_view triple[] = {script::kSecTopic, script::kSecLeave};
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (int d = 0; d < script::kDayCount; ++d) {
            const std::string name = script::DayScriptName(h, d);
            CScriptList list = Load(name);
            for (std::string_view word : single) {
                bool found = false;
                for (const std::string& v : Distinct(SectionValues(list, word, found))) {
                    if (!script::IsFalseValue(v)) {
                        EXPECT_TRUE(HasBlock(list, v)) << name << ": " << v;
                    }
                }
                EXPECT_TRUE(found) << name;
            }
            for (std::string_view word : triple) {
                bool found = false;
                for (const std::string& v : Distinct(SectionValues(list, word, found))) {
                    std::string blocks[3];
                    ASSERT_TRUE(script::SplitBlockNames(v, blocks)) << name << ": " << v;
                    for (const std::string& b : blocks)
                        EXPECT_TRUE(HasBlock(list, b)) << name << ": " << b;
                }
                EXPECT_TRUE(found) << name; // a missing one restarts the day
            }
        }
}

TEST(DemoScripts, TopicBlocksCarryBothTitles) {
    for (int h = 0; h < script::kHeroineCount; ++h) {
        CScriptList list = Load(script::DayScriptName(h, 0));
        bool found = false;
        const std::vector<std::string> v = SectionValues(list, script::kSecTopic, found);
        ASSERT_EQ(v.size(), 1u);
        std::string blocks[3];
        ASSERT_TRUE(script::SplitBlockNames(v[0], blocks));
        for (std::string& b : blocks) {
            list.JumpToBlock(b);
            list.NextLine();
            EXPECT_EQ(list.NextLine().rfind(script::kBullet, 0), 0u) << h << " " << b;
            EXPECT_EQ(list.CurrentLine().rfind(script::kBullet, 0), 0u) << h << " " << b;
        }
    }
}

// The label prefix of a □ＢＲＡ line.
std::string BranchPrefix(const std::string& line) {
    std::string rest = line.substr(8);
    const size_t space = rest.find(script::kIdeoSpace);
    return space == std::string::npos ? rest : rest.substr(space + 2);
}

TEST(DemoScripts, EveryLabelABranchCanReachExists) {
    const std::string branch = J("□ＢＲＡ"), skip = J("□ＳＫＰ");
    const std::string words[] = {J("□ＳＬＴ"), J("□ＳＴＧ"), J("□ＣＭＰ"), J("□ＤＣＫ"),
                                 J("□ＰＳＴ")};
    int branches = 0;
    for (const std::string& name : AllScriptNames()) {
        CScriptList list = Load(name);
        const std::vector<std::string> lines(list.GetLines().begin(), list.GetLines().end());
        for (size_t i = 0; i < lines.size(); ++i) {
            for (const std::string& w : words) {
                if (!MbContains(lines[i], w) || MbContains(lines[i], script::kOpenBracket))
                    continue;
                ASSERT_LT(i + 1, lines.size());
                ASSERT_TRUE(MbContains(lines[i + 1], branch)) << name << ": " << lines[i];
                for (const char* c : {"00", "01", "02"})
                    EXPECT_TRUE(HasLabel(list, BranchPrefix(lines[i + 1]) + c))
                        << name << ": " << lines[i + 1] << c;
                ++branches;
            }
            if (lines[i].rfind(skip, 0) == 0) {
                EXPECT_TRUE(HasLabel(list, BranchPrefix(lines[i]))) << name << ": " << lines[i];
            }
        }
    }
    EXPECT_GT(branches, 0);
}

bool IsCommandLine(const std::string& line) {
    return line.rfind(J("□"), 0) == 0 || MbContains(line, script::kDiamond);
}

// An English line is drawn with a one-byte font once the cast's name keys and
// the player's placeholders are replaced: nothing else may be double-byte.
bool IsPlainEnglish(std::string line) {
    for (const cast::NameRow& row : cast::kNameTable)
        platform::MbReplaceAll(line, J(row.key), row.english);
    platform::MbReplaceAll(line, J(cast::kFamilyPlaceholder), cast::kPlayerFamilyLatin);
    platform::MbReplaceAll(line, J(cast::kGivenPlaceholder), cast::kPlayerGivenLatin);
    for (char c : line)
        if (uint8_t(c) >= 0x80)
            return false;
    return true;
}

TEST(DemoScripts, TextEntriesHaveAKnownSpeakerAndBothLanguages) {
    std::vector<std::string> speakers;
    for (const cast::Character& c : cast::kCharacters)
        speakers.push_back(J(c.givenJ));
    int withoutEnglish = 0;
    for (const std::string& name : AllScriptNames()) {
        CScriptList list = Load(name);
        const std::vector<std::string> lines(list.GetLines().begin(), list.GetLines().end());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!MbContains(lines[i], script::kOpenBracket) ||
                MbContains(lines[i], script::kBlockHeader))
                continue;
            ASSERT_LT(i + 2, lines.size()) << name;
            const std::string& jp = lines[i + 1];
            const std::string& en = lines[i + 2];
            bool known = false;
            for (const std::string& s : speakers)
                known = known || MbContains(lines[i], s);
            EXPECT_TRUE(known) << name << ": " << lines[i];
            EXPECT_FALSE(IsCommandLine(jp) || MbContains(jp, script::kOpenBracket))
                << name << ": " << jp;
            EXPECT_TRUE(platform::IsCp932LeadByte(uint8_t(jp[0]))) << name << ": " << jp;
            // An entry may leave out its English line when a command follows,
            // which the interpreter shows as an empty English text.
            if (en.rfind(J("□"), 0) == 0) {
                ++withoutEnglish;
                continue;
            }
            EXPECT_FALSE(IsCommandLine(en) || MbContains(en, script::kOpenBracket))
                << name << ": " << en;
            EXPECT_TRUE(IsPlainEnglish(en)) << name << ": " << en;
        }
    }
    EXPECT_GT(withoutEnglish, 0) << "no entry shows an empty English line";
}

// The main scene a heroine's script picks on a day, given her day flags.
std::string MainScene(int h, int d, const std::map<int, int>& flagsByDay) {
    CScriptList list = Load(script::DayScriptName(h, d));
    std::string value;
    EXPECT_EQ(script::FindSection(list, script::kSecVisit, value), script::ValueKind::Conditional);
    script::ConditionContext context;
    context.dayFlags = [&](int who, int day) {
        const auto it = flagsByDay.find(day);
        return who == h && it != flagsByDay.end() ? it->second : 0;
    };
    context.characterOf = [h](std::string_view initial) {
        for (int i = 0; i < cast::kCharacterCount; ++i)
            if (MbContains(initial, J(cast::kCharacters[i].initial)))
                return i;
        return h;
    };
    return script::EvaluateConditions(list, context);
}

// Visits on the first n days of a heroine's calendar.
std::map<int, int> Visits(int n, int from = 0) {
    std::map<int, int> flags;
    for (int d = from; d < from + n; ++d)
        flags[d] = 0x80;
    return flags;
}

// The scenes chosen on days between which her visit days go up by one: her
// three ordinary days take turns.
std::set<std::string> OnDays(int h, std::initializer_list<int> days,
                             const std::map<int, int>& flags) {
    std::set<std::string> scenes;
    for (int d : days)
        scenes.insert(MainScene(h, d, flags));
    return scenes;
}

TEST(DemoScripts, MainSceneFollowsHowWellThePlayerKnowsHer) {
    const int h = 3;                       // open on days 11 to 16, of them only 13 a date day
    EXPECT_EQ(MainScene(h, 11, {}), "S1"); // never met
    EXPECT_EQ(MainScene(h, 11, {{11, 0x80}}), "S1"); // today's visit is not "before"
    // Each visit before today brings the next scene, each of them once.
    const char* const scenes[] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7"};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(MainScene(h, 11, Visits(n)), scenes[n]) << n << " visits";
    // Then her ordinary days until the confession, which comes once.
    using Scenes = std::set<std::string>;
    for (int n = 7; n < 12; ++n)
        EXPECT_EQ(OnDays(h, {11, 12, 14}, Visits(n)), (Scenes{"ORDA", "ORDB", "ORDC"}))
            << n << " visits";
    EXPECT_EQ(MainScene(h, 16, Visits(12)), "S8");
    std::map<int, int> confessed = Visits(13);
    confessed[12] |= 0x01;
    EXPECT_EQ(OnDays(h, {14, 15, 16}, confessed), (Scenes{"LOVEA", "LOVEB", "LOVEC"}));
    // A booked date today: counted by the dates before it; after the
    // confession, the lovers' date.
    EXPECT_EQ(MainScene(h, 13, {{13, 0x08 | 0x02}}), "DATE1");
    EXPECT_EQ(MainScene(h, 13, {{5, 0x08 | 0x02}, {13, 0x08 | 0x02}}), "DATE2");
    EXPECT_EQ(MainScene(h, 13, {{5, 0x0A}, {6, 0x0A}, {13, 0x0A}}), "DATE3");
    EXPECT_EQ(MainScene(h, 13, {{5, 0x0A}, {12, 0x81}, {13, 0x0A}}), "DATEL");
    EXPECT_EQ(MainScene(h, 5, {{5, 0x08 | 0x02}}), "DATE1");
}

TEST(DemoScripts, DatesBookOnlyTheWeekendTheLeavePanelGuards) {
    const std::string date = J("□ＤＴＥ");
    const int booked[] = {5, 6, 13, 20, 26};
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (int d = 0; d < script::kDayCount; ++d) {
            CScriptList list = Load(script::DayScriptName(h, d));
            for (const std::string& line : list.GetLines()) {
                if (line.rfind(date, 0) != 0)
                    continue;
                const int n = std::atoi(line.substr(10).c_str());
                if (d == 27) {
                    EXPECT_EQ(n, 6) << "the last day chooses the ending";
                    continue;
                }
                ASSERT_GE(n, 1);
                ASSERT_LE(n, 5);
                // date days are found when a day starts: today's is too late
                EXPECT_NE(d, 26) << "heroine " << h << " books on the last Saturday";
                const int day = booked[n - 1];
                const bool guarded = d <= 4    ? (day == 5 || day == 6)
                                     : d == 5  ? day == 6
                                     : d <= 12 ? day == 13
                                     : d <= 19 ? day == 20
                                               : day == 26;
                EXPECT_TRUE(guarded) << "heroine " << h << " day " << d << " books day " << day;
                EXPECT_GT(day, d) << "heroine " << h << " day " << d;
            }
        }
}

TEST(DemoScripts, AvailabilityTableHasTwelveRowsOfTwentyEightCells) {
    const std::string text = demo::ScriptText("Outin.txt");
    script::LineReader reader(text);
    std::string_view line;
    ASSERT_TRUE(reader.Next(line)); // header
    const std::string open = J("○"), closed = J("●"), absent = J("ー");
    int openOnDay[28] = {};
    for (int h = 0; h < 12; ++h) {
        ASSERT_TRUE(reader.Next(line)) << "row " << h;
        ASSERT_GE(line.size(), 56u);
        for (int d = 0; d < 28; ++d) {
            const std::string_view cell = line.substr(size_t(2 * d), 2);
            EXPECT_TRUE(cell == open || cell == closed || cell == absent) << h << "/" << d;
            openOnDay[d] += cell == open;
        }
        // her ending is chosen during a visit on the last day
        EXPECT_EQ(line.substr(2 * 27, 2), open)
            << "heroine " << h << " cannot be visited on day 27";
    }
    for (int d = 0; d < 28; ++d)
        EXPECT_GE(openOnDay[d], 3) << "day " << d << " leaves too few to visit";
}

TEST(DemoScripts, GuideTextsHaveTheirFourFields) {
    for (int n = 0; n <= 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "OBJTX%03d.txt", n);
        const std::string text = demo::ScriptText(name);
        script::LineReader reader(text);
        std::string_view field;
        int fields = 0;
        while (reader.Next(field))
            ++fields;
        EXPECT_GE(fields, 4) << name;
    }
}

} // namespace

namespace {

// Every section and command word of the script language is met somewhere in
// the story, so that each path of the engine has content behind it.
TEST(DemoScripts, EverySectionAndCommandWordIsUsed) {
    std::string all;
    for (const std::string& name : AllScriptNames()) {
        const CScriptList list = Load(name);
        for (const std::string& line : list.GetLines())
            all += line + "\n";
    }
    const char* const words[] = {
        "◆前編",   "◆本編",   "◆話題",   "◆辞去",   "◆後編",         "◆即日",   "◆呼鈴",
        "◆独白",   "◆記録",   "◆記号",   "◆占い",   "□ＡＢＳ",       "□ＣＨＫ", "□ＴＢＬ",
        "□ＡＣＴ", "□ＣＧＭ", "□ＣＧＳ", "□ＭＡＰ", "□ＳＬＴ",       "□ＳＴＧ", "□ＳＫＰ",
        "□ＬＢＬ", "□ＢＲＡ", "□ＡＤＤ", "□ＷＬＫ", "□ＭＮＧ",       "□ＫＳＴ", "□ＣＭＰ",
        "□ＤＴＥ", "□ＡＦＴ", "□ＥＶＧ", "□ＥＶＨ", "□ＭＩＤ",       "□ＭＩＨ", "□ＤＣＫ",
        "□ＰＳＴ", "□ＳＥＶ", "□ＶＳＴ", "□ＥＸＴ", "［スクリプト："};
    for (const char* w : words)
        EXPECT_TRUE(MbContains(all, J(w))) << "never used: " << w;
    for (const char* e : {"通常", "笑顔", "怒り", "驚き", "真剣", "困り", "悲しい", "Ｈ１",
                          "はじらい", "キス", "Ｈ２", "Ｈ３"})
        EXPECT_TRUE(MbContains(all, J(e))) << "no face for " << e;
    // speaker tags in each of the three bracket pairs, on text lines
    for (const char* pair : {"］\n", "」［", "】［"})
        EXPECT_TRUE(MbContains(all, J(pair))) << "no speaker tag closed by " << pair;
    // the family-name and the parenthesised keys of the name table
    for (const char* key : {"大河内", "（椿）"})
        EXPECT_TRUE(MbContains(all, J(key))) << "no text names " << key;
}

} // namespace

namespace {

// Latin text as the panels draw it: name keys and placeholders replaced.
std::string AsShown(std::string line) {
    for (const cast::NameRow& row : cast::kNameTable)
        platform::MbReplaceAll(line, J(row.key), row.english);
    platform::MbReplaceAll(line, J(cast::kFamilyPlaceholder), cast::kPlayerFamilyLatin);
    platform::MbReplaceAll(line, J(cast::kGivenPlaceholder), cast::kPlayerGivenLatin);
    return line;
}

// The telephone card shows one line of each language in a 145-pixel box,
// unwrapped; the diary gives its fortune three English rows of 41 letters
// and its record three rows of 40.
TEST(DemoScripts, TextsFitTheBoxesThatShowThem) {
    int bells = 0;
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (int d = 0; d < script::kDayCount; ++d) {
            const std::string name = script::DayScriptName(h, d);
            const std::string text = demo::ScriptText(name + ".txt");
            CDaySign sign;
            ASSERT_TRUE(script::ScanDaySignText(text, sign));
            EXPECT_LE(sign.m_strEnglish.size(), 3u * 41) << name;
            CScriptList list = Load(name);
            bool hasRecord = false;
            for (const std::string& record : SectionValues(list, script::kSecRecord, hasRecord)) {
                if (record.empty())
                    continue; // nothing to record before they have met
                const size_t colon = platform::MbFind(record, script::kColon);
                ASSERT_NE(colon, std::string::npos) << name;
                // the diary splits at the first colon: a second one would put
                // the end of the Japanese text into the English one
                EXPECT_EQ(platform::MbFind(record.substr(colon + 2), script::kColon),
                          std::string::npos)
                    << name;
                EXPECT_LE(AsShown(record.substr(colon + 2)).size(), 3u * 40) << name;
            }
            bool found = false;
            for (const std::string& v : SectionValues(list, script::kSecBell, found)) {
                if (script::IsFalseValue(v))
                    continue;
                std::string block = v;
                list.JumpToBlock(block);
                list.NextLine();
                for (std::string line = list.NextLine(); !MbContains(line, script::kEndLine);
                     line = list.NextLine()) {
                    EXPECT_LE(line.size(), 24u) << name << ": " << line;
                    ++bells;
                }
            }
        }
    EXPECT_GT(bells, 0);
}

} // namespace

namespace {

// The event pictures of heroine h that the lines from the cursor line to the
// next end line show (□ＣＧＭ LVCG + her page + the number).
void CollectPictures(CScriptList& list, int h, std::set<int>& numbers) {
    const std::string show = J("□ＣＧＭ"),
                      prefix = "LVCG" + std::string(h < 10 ? "0" : "") + std::to_string(h);
    while (list.CurrentPos()) {
        const std::string line = list.NextLine();
        if (MbContains(line, script::kEndLine))
            return;
        const size_t at = line.find(prefix);
        if (MbContains(line, show) && at != std::string::npos && line.size() >= at + 8)
            numbers.insert(std::atoi(line.substr(at + 6, 2).c_str()));
    }
}

// Her album's first 20 slots, all seen, give the ending its ninth picture:
// each of their pictures must be shown by a block that one of her sections
// sends the story to on some day, or by her ending.
TEST(DemoScripts, EveryPictureOfTheFirstTwentyAlbumSlotsCanBeSeen) {
    const std::string_view single[] = {script::kSecOpening, script::kSecVisit, script::kSecClosing,
                                       script::kSecSameDay, script::kSecMonologue};
    const std::string_view triple[] = {script::kSecTopic, script::kSecLeave};
    for (int h = 0; h < script::kHeroineCount; ++h) {
        std::set<int> shown;
        for (int d = 0; d < script::kDayCount; ++d) {
            CScriptList list = Load(script::DayScriptName(h, d));
            std::vector<std::string> blocks;
            bool found = false;
            for (std::string_view word : single)
                for (const std::string& v : Distinct(SectionValues(list, word, found)))
                    if (!script::IsFalseValue(v))
                        blocks.push_back(v);
            for (std::string_view word : triple)
                for (const std::string& v : Distinct(SectionValues(list, word, found))) {
                    std::string names[3];
                    if (script::SplitBlockNames(v, names))
                        blocks.insert(blocks.end(), names, names + 3);
                }
            for (std::string b : blocks) {
                list.JumpToBlock(b);
                if (!b.empty())
                    CollectPictures(list, h, shown);
            }
        }
        CScriptList ending = Load(script::EndingScriptName(h));
        ending.Rewind();
        CollectPictures(ending, h, shown);
        for (int slot = 0; slot < 20; ++slot)
            EXPECT_TRUE(shown.count(album::g_aCgOrder[h][slot]))
                << "heroine " << h << " never sees picture " << album::g_aCgOrder[h][slot]
                << " of album slot " << slot;
    }
}

} // namespace

namespace {

// The argument forms of the command words: W (after the word, single-byte
// blanks trimmed, then through the first full-width space if one remains), M
// (the same, but only a leading full-width space goes), L (the first eight
// bytes go, then as W).
std::string TrimBlanks(std::string s) {
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t'))
        s.erase(0, 1);
    return s;
}
std::string ThroughFirstSpace(std::string s) {
    const size_t at = platform::MbFind(s, script::kIdeoSpace);
    return at == std::string::npos ? s : s.substr(at + 2);
}
std::string FormM(const std::string& line, const std::string& word) {
    std::string rest = TrimBlanks(line.substr(platform::MbFind(line, word) + word.size()));
    return rest.rfind(script::kIdeoSpace, 0) == 0 ? rest.substr(2) : rest;
}
std::string FormL(const std::string& line) {
    return ThroughFirstSpace(TrimBlanks(line.substr(8)));
}

std::vector<std::string> SplitAt(std::string s, const std::string& sep) {
    std::vector<std::string> out;
    for (size_t at; (at = platform::MbFind(s, sep)) != std::string::npos;
         s.erase(0, at + sep.size()))
        out.push_back(s.substr(0, at));
    out.push_back(s);
    return out;
}

bool AllOf(const std::string& s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c))
            return false;
    return !s.empty();
}

// Each command line holds what its handler reads: the engine reports nothing
// and a malformed argument silently changes the story.
TEST(DemoScripts, EveryCommandLineHasTheArgumentItsCommandReads) {
    const std::string act = J("□ＡＣＴ"), map = J("□ＭＡＰ"), select = J("□ＳＬＴ"),
                      add = J("□ＡＤＤ"), compare = J("□ＣＭＰ"), branch = J("□ＢＲＡ"),
                      check = std::string(script::kCheck), on = J("ＯＮ"), off = J("ＯＦＦ"),
                      colon = std::string(script::kColon), box = J("□");
    const std::string letters = J("ＡＢＣＤＥＦＧＨＩＪＫＬ"), digits = J("０１２３４５６７８９");
    auto fullWidthIndex = [](const std::string& set, const std::string& two) {
        for (size_t i = 0; i + 2 <= set.size(); i += 2)
            if (set.compare(i, 2, two) == 0)
                return int(i / 2);
        return -1;
    };
    script::ConditionContext context;
    context.dayFlags = [](int, int) { return 0; };
    context.characterOf = [](std::string_view) { return 0; };
    for (const std::string& name : AllScriptNames()) {
        CScriptList list = Load(name);
        const std::vector<std::string> lines(list.GetLines().begin(), list.GetLines().end());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::string where = name + ": " + line;
            const bool header = line.rfind(script::kBlockHeader, 0) == 0;
            if (!header && MbContains(line, script::kOpenBracket))
                continue; // a text line, whatever else it holds
            // every command word begins its line (form L cuts eight bytes)
            const size_t word = platform::MbFind(line, box);
            if (word != std::string::npos) {
                EXPECT_EQ(word, 0u) << where;
            }
            if (line.rfind(act, 0) == 0) {
                const std::string rest = ThroughFirstSpace(TrimBlanks(line.substr(8)));
                const size_t space =
                    std::min(platform::MbFind(rest, script::kIdeoSpace), rest.find(' '));
                ASSERT_NE(space, std::string::npos) << where;
                const std::string last = rest.substr(space + (rest[space] == ' ' ? 1 : 2));
                EXPECT_TRUE(last == on || last == off) << where;
                std::string number = rest.substr(0, space);
                int index = 0;
                for (size_t k = 0; k < number.size(); k += platform::MbCharLength(number, k)) {
                    const int full = fullWidthIndex(digits, number.substr(k, 2));
                    ASSERT_TRUE(full >= 0 || std::isdigit(uint8_t(number[k]))) << where;
                    index = index * 10 + (full >= 0 ? full : number[k] - '0');
                }
                EXPECT_LT(index, cast::kCharacterCount) << where;
            } else if (line.rfind(map, 0) == 0) {
                const std::string cell = FormM(line, map);
                ASSERT_GE(cell.size(), 4u) << where;
                EXPECT_GE(fullWidthIndex(letters, cell.substr(0, 2)), 0) << where;
                const std::string row = TrimBlanks(cell.substr(2));
                ASSERT_EQ(row.size(), 2u) << where;
                // the city picture is 540 pixels high: rows 0..7
                const int r = fullWidthIndex(digits, row);
                EXPECT_TRUE(r >= 0 && r <= 7) << where;
            } else if (line.rfind(select, 0) == 0) {
                const std::vector<std::string> answers = SplitAt(FormM(line, select), colon);
                ASSERT_EQ(answers.size(), 6u) << where;
                for (size_t k = 0; k < answers.size(); ++k) {
                    EXPECT_FALSE(answers[k].empty()) << where;
                    if (k >= 3) {
                        EXPECT_TRUE(IsPlainEnglish(answers[k])) << where;
                    }
                }
            } else if (line.rfind(add, 0) == 0 || line.rfind(compare, 0) == 0) {
                // an ASCII number: full-width digits would count as nothing
                EXPECT_TRUE(AllOf(FormL(line), [](char c) { return c >= '0' && c <= '9'; }))
                    << where;
            } else if (line.rfind(branch, 0) == 0) {
                EXPECT_FALSE(FormL(line).empty()) << where;
            } else if (line.rfind(check, 0) == 0) {
                // a malformed condition leaves its section without a value
                int threshold = 0;
                script::Condition condition;
                EXPECT_TRUE(script::ParseCondition(line, context, threshold, condition)) << where;
                EXPECT_EQ(condition.days.size(), 28u) << where;
            } else if (header || line.rfind(script::kLabel, 0) == 0) {
                // the search for the name lands on this very line, not on an
                // earlier one that also holds it
                std::string target =
                    header ? line.substr(script::kBlockHeader.size(),
                                         line.size() - script::kBlockHeader.size() - 2)
                           : FormL(line);
                list.Rewind();
                for (size_t k = 0; k < i; ++k)
                    list.NextLine();
                const auto own = list.CurrentPos();
                list.Rewind();
                if (header)
                    list.JumpToBlock(target);
                else
                    list.JumpToLabel(target);
                ASSERT_FALSE(target.empty()) << where;
                EXPECT_TRUE(list.CurrentPos() == own) << where;
            }
        }
    }
}

} // namespace
