/*
 * Checks the code that turns script sections into results: the topic text built from three named
 * blocks, the list of records kept by day, and the choice of the block to leave through. The
 * scripts are built in memory with the same words the handlers look for, and the cursor starts on
 * the first line. Besides the returned text, the tests fix where the cursor ends up, since the
 * handlers move it on the caller's list.
 */
#include "core/script/SectionHandlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/script/ScriptWords.h"
#include "tests/support/ScriptWordStrings.h"

namespace {

using namespace script;

using namespace vlmtest::words;

const std::string kFamilyPh = "\x91\x8A\x91\xF2"; // 相沢
const std::string kGivenPh = "\x91\xF1\x8A\x43";  // 拓海
const std::string kMisaki = "\x94\xFC\x8D\xE7";   // 美咲, a key of the name table
const std::string kMelissaKana = "\x83\x81\x83\x8A\x83\x62\x83\x54"; // メリッサ

PlayerNames Names() {
    PlayerNames n;
    n.familyPlaceholder = kFamilyPh;
    n.givenPlaceholder = kGivenPh;
    n.familyJ = "\x8D\xB2\x93\xA1"; // 佐藤
    n.givenJ = "\x91\xBE\x98\x59";  // 太郎
    n.familyLatin = "Sato";
    n.givenLatin = "Taro";
    return n;
}

std::string Header(const std::string& name) {
    return std::string(kBlockHeader) + name + std::string(kCloseBracket);
}

CScriptList Make(const std::vector<std::string>& lines) {
    CScriptList list;
    for (const auto& l : lines)
        list.AddTail(l);
    list.Rewind();
    return list;
}

// Both lookups answer 0 for whatever they are asked, so the outcome of a condition depends on its
// script lines alone.
ConditionContext NoFlags() {
    return {[](int, int) { return 0; }, [](std::string_view) { return 0; }};
}

// A script with three topic blocks T1..T3.
std::vector<std::string> TopicScript(const std::string& t2second = kDot + "two") {
    // Each block holds a Japanese title, then an English one. The filler in front keeps the first
    // header away from the head, so a rewound cursor can be told from one on a block. Tests change
    // lines by index: 10 is T3's first title.
    return {"x",
            Header("T1"),
            kDot + kFamilyPh + "1",
            kDot + kGivenPh + " " + kFamilyPh,
            kEnd,
            Header("T2"),
            kDot + kMisaki,
            t2second,
            kEnd,
            Header("T3"),
            kDot + "J3",
            kDot + "E3",
            kEnd};
}

TEST(TopicText, FieldsNamesAndSeparators) {
    // The literal is split because a hex escape takes in every hex digit after it; written
    // together, the "1" would become part of the last byte's escape.
    const std::string expected = "\x8D\xB2\x93\xA1"
                                 "1" +
                                 kSp + kMelissaKana + kSp + "J3" + kSp +       // Japanese titles
                                 "Taro Sato" + kSp + "two" + kSp + "E3" + kSp; // English titles
    // The three names may follow the unconditional word or stand alone, and may be parted by the
    // script separator, plain spaces or a mix of both.
    for (const std::string& value : {kAbs + kSp + "T1" + kSp + "T2" + kSp + "T3",
                                     std::string("T1 T2 T3"), "T1" + kSp + "T2 T3"}) {
        CScriptList script = Make(TopicScript());
        script.NextLine();
        EXPECT_EQ(BuildTopicText(script, value, Names()), expected) << value;
        EXPECT_EQ(script.CurrentPos(), script.HeadPos()) << value;
    }
}

TEST(TopicText, OriginalNamesUseTheLatinNames) {
    PlayerNames names = Names();
    names.originalNames = true;
    CScriptList script = Make(TopicScript());
    const std::string text = BuildTopicText(script, "T2 T3 T1", names);
    EXPECT_EQ(text.substr(0, kMisaki.size()), kMisaki); // the Japanese part keeps the key
    // Titles come in the order of the value, not of the script: T2, T3, T1 gives "two", "E3" and
    // then "Taro Sato".
    EXPECT_NE(text.find("two" + kSp + "E3" + kSp + "Taro Sato" + kSp), std::string::npos);
}

TEST(TopicText, SecondLineWithoutBulletGivesASpace) {
    CScriptList script = Make(TopicScript("plain"));
    const std::string text = BuildTopicText(script, "T2 T1 T3", Names());
    // The value starts with T2, so its English title opens the English part. Without a bullet it
    // shrinks to one space, and the separator checked just before that space closes the Japanese
    // part, so none of "plain" got in.
    const std::size_t english = text.find(" " + kSp + "Taro Sato");
    ASSERT_NE(english, std::string::npos);
    EXPECT_EQ(text.substr(english - kSp.size(), kSp.size()), kSp); // after the Japanese part
}

// Each failure returns empty text, but the cursor depends on how far the work got. With too few
// names, or when the first block is missing, it has not moved and stays put. Once the first block
// has been found, a later failure sends it back to the head.
TEST(TopicText, FailuresGiveNothing) {
    std::vector<std::string> noBullet = TopicScript();
    noBullet[10] = "J3"; // T3's first line lacks the bullet
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string value;
        bool rewound;
    };
    const std::vector<Case> cases = {
        {"two names only", TopicScript(), "T1 T2", false},
        {"a missing block", TopicScript(), "T1 T9 T3", true},
        {"first line without bullet", noBullet, "T1 T2 T3", true},
        {"first block missing", TopicScript(), "T9 T2 T3", false},
    };
    for (const auto& c : cases) {
        CScriptList script = Make(c.lines);
        script.NextLine();
        script.NextLine();
        // Two steps put the cursor on the third line, away from the head, so staying and rewinding
        // give different results.
        const auto before = script.CurrentPos();
        EXPECT_EQ(BuildTopicText(script, c.value, Names()), "") << c.what;
        EXPECT_EQ(script.CurrentPos(), c.rewound ? script.HeadPos() : before) << c.what;
    }
}

TEST(DayRecords, StoreByDay) {
    CScriptList records;
    // The position in the list is the day, so storing day 0 a second time replaces "r0" and leaves
    // day 1 alone.
    StoreRecord(records, 0, "r0");
    StoreRecord(records, 1, "r1");
    StoreRecord(records, 0, "again");
    EXPECT_EQ(std::vector<std::string>(records.GetLines().begin(), records.GetLines().end()),
              (std::vector<std::string>{"again", "r1"}));
    // A list of 28 entries (after a load) gets day 5 replaced, not added.
    CScriptList loaded;
    for (int d = 0; d < 28; ++d) // append: gcc 12 warns falsely (-Wrestrict) on "d" + temporary
        loaded.AddTail(std::string("d").append(std::to_string(d)));
    StoreRecord(loaded, 5, "new");
    EXPECT_EQ(loaded.GetCount(), 28u);
    EXPECT_EQ(*std::next(loaded.GetLines().begin(), 5), "new");
    // A short list is padded so that the entry lands on its own day.
    CScriptList shortList;
    StoreRecord(shortList, 3, "r3");
    EXPECT_EQ(std::vector<std::string>(shortList.GetLines().begin(), shortList.GetLines().end()),
              (std::vector<std::string>{"", "", "", "r3"}));
}

// The line after the section word decides the record. Text behind the unconditional word is taken
// as it stands, a condition takes its text from the table row it picks, and a line of neither kind
// still counts as found but gives an empty record.
TEST(DayRecords, RecordValueKinds) {
    const std::string word(kSecRecord);
    const std::string always = kChk + kSp + "xx" + kSp + "0000000" + kSp + "0000000" + kSp +
                               "0000000" + kSp + "0000000" + kSp + "0" + kSp + "1" + kSp + "n";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool found;
        std::string record;
    };
    const std::vector<Case> cases = {
        {"unconditional",
         {word, kAbs + kSp + "A" + std::string(kColon) + "B", kEnd},
         true,
         "A" + std::string(kColon) + "B"},
        {"FALSE is stored as text",
         {word, kAbs + kSp + std::string(kFalse), kEnd},
         true,
         std::string(kFalse)},
        {"conditional", {word, always, kTbl + kSp + "ROW", kEnd}, true, "ROW"},
        {"other value line", {word, "text", kEnd}, true, ""},
        {"no section", {"text", kEnd}, false, ""},
    };
    for (const auto& c : cases) {
        CScriptList script = Make(c.lines);
        std::string record = "stale";
        ASSERT_EQ(DayRecordOf(script, NoFlags(), record), c.found) << c.what;
        // Without a section the record is left unchecked, so callers should use it only when the
        // result is true.
        if (c.found) {
            EXPECT_EQ(record, c.record) << c.what;
        }
    }
}

TEST(LeaveBlock, Choice) {
    // With all flags reading 0, this condition picks the second table row. Given only one row, it
    // has nothing to pick and its result is empty.
    const std::string chk = kChk + kSp + "xx" + kSp + "1000000" + kSp + "0000000" + kSp +
                            "0000000" + kSp + "0000000" + kSp + "1" + kSp + "1" + kSp + "n";
    auto script = [&](const std::string& value, std::vector<std::string> rows = {}) {
        std::vector<std::string> lines = {std::string(kSecLeave), value};
        lines.insert(lines.end(), rows.begin(), rows.end());
        for (const char* b : {"L0", "L1", "L2"}) {
            lines.push_back(Header(b));
            lines.push_back(kEnd);
        }
        return lines;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int result;
        // Holds the header the cursor should land on; an empty string stands for the list's second
        // line, and "stay" for the value line it started on.
        std::string cursorLine;
    };
    const std::string abs = kAbs + kSp + "L0" + kSp + "L1" + kSp + "L2";
    // The result picks one of the three names, counted from 0. In the conditional case the second
    // row "L2 L1 L0" applies, so result 0 leads to L2. An unknown block, a result of 3 or an empty
    // condition falls back to the second line, while a value without three names leaves the cursor
    // where it was.
    const std::vector<Case> cases = {
        {"first block", script(abs), 0, Header("L0")},
        {"third block", script(abs), 2, Header("L2")},
        {"missing block: second line", script(kAbs + kSp + "L0 L1 L9"), 2, ""},
        {"result out of range: second line", script(abs), 3, ""},
        {"conditional row", script(chk, {kTbl + kSp + "X Y Z", kTbl + kSp + "L2 L1 L0"}), 0,
         Header("L2")},
        {"empty condition result: second line", script(chk, {kTbl + kSp + "L0 L1 L2"}), 0, ""},
        {"value that does not split stays", script(kAbs + kSp + "L0"), 0, "stay"},
        {"neither kind stays", script("plain"), 0, "stay"},
    };
    for (const auto& c : cases) {
        CScriptList list = Make(c.lines);
        list.NextLine(); // on the value line, where GetLeaveSection leaves it
        const std::string valueLine = list.CurrentLine();
        SelectLeaveBlock(list, c.result, NoFlags());
        if (c.cursorLine == "stay") {
            EXPECT_EQ(list.CurrentLine(), valueLine) << c.what;
        } else if (c.cursorLine.empty()) {
            EXPECT_EQ(list.CurrentLine(), c.lines[1]) << c.what << " (second line)";
        } else {
            EXPECT_EQ(list.CurrentLine(), c.cursorLine) << c.what;
        }
    }
}

} // namespace
