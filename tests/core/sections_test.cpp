/*
 * Tests how script lines are searched and evaluated: finding a section word and the value under
 * it, parsing condition lines, counting the days that satisfy them, choosing a table row and
 * splitting block names. Scripts are built in memory as lists of lines with the cursor on the
 * first one. Flags and the current heroine come from a small fake state that hands the evaluator
 * two callbacks. The larger tests loop over tables of cases and print the case when a check fails.
 */
#include "core/script/Sections.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/script/ScriptWords.h"
#include "tests/support/ScriptWordStrings.h"

namespace {

using namespace script;

using namespace vlmtest::words;

// Test initials: ア, イ, ウ ... (katakana, two bytes each) for characters 0..14.
std::array<std::string, 15> TestInitials() {
    std::array<std::string, 15> initials;
    // The trail byte moves in steps of 2: character 0 gets 0x83 0x41, character 1 gets 0x83 0x43
    // and character 14 gets 0x83 0x5D.
    for (int i = 0; i < 15; ++i)
        initials[i] = std::string("\x83") + static_cast<char>(0x41 + 2 * i);
    return initials;
}
const std::array<std::string, 15> kInitials = TestInitials();

// Fake game state: one flag word for each of 12 characters on 28 days. The callbacks from Context
// capture this object by pointer, so it must outlive the context, and later changes to flags or
// current show up without building a new one.
struct World {
    int flags[12][28] = {};
    int current = 0;
    ConditionContext Context() {
        // Only the character is range-checked, so characters 12 to 14, which have an initial but
        // no row, read as 0. The day must already lie in 0 to 27.
        return {[this](int c, int d) { return c >= 0 && c < 12 ? flags[c][d] : 0; },
                [this](std::string_view text) {
                    return CharacterFromInitial(text, kInitials.data(), 15, current);
                }};
    }
};

// Week masks selecting exactly the given days.
std::array<std::string, 4> Weeks(std::initializer_list<int> days) {
    // Position d of the 28-character run stands for day d, and the run is cut into four weeks of
    // seven. Weeks({3}) gives "0001000" and three masks of zeros; an empty list selects no day.
    std::string run(28, '0');
    for (int d : days)
        run[d] = '1';
    return {run.substr(0, 7), run.substr(7, 7), run.substr(14, 7), run.substr(21, 7)};
}

// The default rest brings in the separator that must follow the mask and leaves the condition in
// AND mode, since the OR word is looked for in that free text.
std::string Chk(const std::string& who, const std::array<std::string, 4>& weeks,
                const std::string& threshold, const std::string& mask,
                const std::string& rest = "note") {
    return kChk + kSp + who + kSp + weeks[0] + kSp + weeks[1] + kSp + weeks[2] + kSp + weeks[3] +
           kSp + threshold + kSp + mask + kSp + rest;
}

CScriptList Make(const std::vector<std::string>& lines) {
    CScriptList list;
    for (const auto& l : lines)
        list.AddTail(l);
    list.Rewind();
    return list;
}

std::string Row(const std::string& value) {
    return kTbl + kSp + value;
}

TEST(SectionSearch, ValueKinds) {
    const std::string word(kSecVisit);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        ValueKind kind;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"unconditional", {"x", word, kAbs + kSp + "BLK", kEnd}, ValueKind::Absolute, "BLK"},
        {"leading ASCII space before the full-width one",
         {word, kAbs + "  " + kSp + "BLK", kEnd},
         ValueKind::Absolute,
         "BLK"},
        {"three names keep their separators",
         {word, kAbs + kSp + "A" + kSp + "B" + kSp + "C", kEnd},
         ValueKind::Absolute,
         "A" + kSp + "B" + kSp + "C"},
        {"conditional gives the condition line",
         {word, kChk + " x", kEnd},
         ValueKind::Conditional,
         kChk + " x"},
        {"other value line", {word, "plain", kEnd}, ValueKind::Other, ""},
        {"section word on the last line", {"x", word}, ValueKind::None, ""},
        {"no section", {"x", kAbs + kSp + "B", kEnd}, ValueKind::None, ""},
        {"empty list", {}, ValueKind::None, ""},
    };
    for (const auto& c : cases) {
        CScriptList list = Make(c.lines);
        // The leftover text shows that the value is cleared for Other and None too, not only
        // overwritten when one is found.
        std::string value = "stale";
        EXPECT_EQ(FindSection(list, word, value), c.kind) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        if (c.kind != ValueKind::None) { // the cursor is left on the value line
            EXPECT_EQ(list.CurrentLine(), c.lines[c.lines[0] == word ? 1 : 2]) << c.what;
        }
    }
}

// The search stops at the first section word, so the block with TWO is not reached. IsFalseValue
// takes a complete value line with its prefix and separator; the bare ASCII word does not count.
TEST(SectionSearch, FirstSectionWordWins) {
    const std::string word(kSecTopic);
    CScriptList list = Make({word, kAbs + kSp + "ONE", word, kAbs + kSp + "TWO", kEnd});
    std::string value;
    EXPECT_EQ(FindSection(list, word, value), ValueKind::Absolute);
    EXPECT_EQ(value, "ONE");
    EXPECT_TRUE(IsFalseValue(kAbs + kSp + std::string(kFalse)));
    EXPECT_FALSE(IsFalseValue("FALSE"));
}

TEST(ConditionFields, Parsing) {
    World w;
    w.current = 9;
    const auto weeks = Weeks({3});
    struct Case {
        const char* what;
        std::string line;
        bool ok;
        int character;
        int threshold;
        uint32_t mask;
        bool orMode;
    };
    // The mask field is read as binary with the last character as bit 0: "1000" is 0x08 and "101"
    // is 0x05. In "10 1" the space takes up a position as a zero bit, which gives 1001, or 0x09.
    // The 34-character mask loses its leading 1 and keeps bit 0. In the threshold, characters
    // other than digits are skipped, so "a1b2" becomes 12.
    const std::vector<Case> cases = {
        {"full-width separators", Chk(kInitials[4], weeks, "2", "1000"), true, 4, 2, 0x08, false},
        {"single-byte separators",
         kChk + " " + kInitials[2] + " " + weeks[0] + " " + weeks[1] + " " + weeks[2] + " " +
             weeks[3] + " 12 11 x",
         true, 2, 12, 0x03, false},
        {"spaces around full-width separators",
         kChk + "  " + kSp + kInitials[1] + " " + kSp + " " + weeks[0] + kSp + " " + weeks[1] +
             " " + weeks[2] + " " + weeks[3] + " 1 1 r",
         true, 1, 1, 0x01, false},
        {"OR in the free text", Chk(kInitials[0], weeks, "1", "101", "a" + std::string(kOr)), true,
         0, 1, 0x05, true},
        {"unknown initial is the current heroine", Chk("xx", weeks, "1", "1"), true, 9, 1, 1,
         false},
        {"digits only in the threshold", Chk(kInitials[0], weeks, "a1b2", "1"), true, 0, 12, 1,
         false},
        {"no digit gives 0", Chk(kInitials[0], weeks, "ab", "1"), true, 0, 0, 1, false},
        {"mask over 32 characters keeps the low bits",
         Chk(kInitials[0], weeks, "1", "1" + std::string(32, '0') + "1"), true, 0, 1, 1, false},
        {"mask ends at a full-width space before a single-byte one",
         kChk + kSp + kInitials[0] + kSp + weeks[0] + kSp + weeks[1] + kSp + weeks[2] + kSp +
             weeks[3] + kSp + "1" + kSp + "10 1" + kSp + "rest",
         true, 0, 1, 0x09, false},
        {"no separator at all", kChk + "x", false, 0, 0, 0, false},
        {"missing week mask", kChk + kSp + kInitials[0] + kSp + "1111111" + kSp + "1", false, 0, 0,
         0, false},
        {"ends right after the threshold",
         kChk + kSp + kInitials[0] + kSp + weeks[0] + kSp + weeks[1] + kSp + weeks[2] + kSp +
             weeks[3] + kSp + "1",
         false, 0, 0, 0, false},
        {"no separator after the mask",
         kChk + kSp + kInitials[0] + kSp + weeks[0] + kSp + weeks[1] + kSp + weeks[2] + kSp +
             weeks[3] + kSp + "1" + kSp + "1",
         false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        int threshold = 0;
        Condition cond;
        ASSERT_EQ(ParseCondition(c.line, w.Context(), threshold, cond), c.ok) << c.what;
        if (!c.ok)
            continue;
        EXPECT_EQ(cond.character, c.character) << c.what;
        EXPECT_EQ(cond.threshold, c.threshold) << c.what;
        EXPECT_EQ(cond.mask, c.mask) << c.what;
        EXPECT_EQ(cond.orMode, c.orMode) << c.what;
        EXPECT_EQ(cond.days, weeks[0] + weeks[1] + weeks[2] + weeks[3]) << c.what;
    }
}

TEST(ConditionFields, EmptyThresholdKeepsThePreviousOne) {
    World w;
    const auto weeks = Weeks({0});
    // The threshold is passed in and out, so one line can hand its value to the next. An empty
    // field leaves the 7 in place, whereas a field with text but no digit sets 0.
    int threshold = 7;
    Condition cond;
    // Two full-width spaces: the threshold field between them is empty.
    const std::string line = kChk + kSp + kInitials[0] + kSp + weeks[0] + kSp + weeks[1] + kSp +
                             weeks[2] + kSp + weeks[3] + kSp + kSp + "1" + kSp + "x";
    ASSERT_TRUE(ParseCondition(line, w.Context(), threshold, cond));
    EXPECT_EQ(cond.threshold, 7);
    EXPECT_EQ(threshold, 7);
}

TEST(ConditionCount, AndOrAndZeroMasks) {
    World w;
    // Day 4 stays 0 and day 5 holds a bit that no mask asks for. With OR, 0x05 matches days 1, 2
    // and 3; with AND, 0x03 matches day 3 alone.
    w.flags[0][1] = 0x04;
    w.flags[0][2] = 0x01;
    w.flags[0][3] = 0x03;
    w.flags[0][5] = 0x10;
    struct Case {
        const char* what;
        uint32_t mask;
        bool orMode;
        int count; // over days 1, 2, 3, 4, 5
    };
    const std::vector<Case> cases = {
        {"OR of 0x01 and 0x04", 0x05, true, 3},
        {"AND needs every bit", 0x03, false, 1},
        {"AND with mask 0 matches every selected day", 0, false, 5},
        {"OR with mask 0 matches none", 0, true, 0},
    };
    for (const auto& c : cases) {
        Condition cond;
        cond.character = 0;
        const auto weeks = Weeks({1, 2, 3, 4, 5});
        cond.days = weeks[0] + weeks[1] + weeks[2] + weeks[3];
        cond.mask = c.mask;
        cond.orMode = c.orMode;
        EXPECT_EQ(CountMatchingDays(cond, w.Context()), c.count) << c.what;
    }
    // A short selector run selects nothing beyond its end.
    Condition shortRun;
    // Day 0 is not selected and day 1 is; days 2 to 27 have no character in the run, so the count
    // is 1.
    shortRun.days = "01";
    EXPECT_EQ(CountMatchingDays(shortRun, w.Context()), 1);
}

struct EvalCase {
    const char* what;
    std::vector<std::string> lines; // the cursor starts on lines[0]
    std::string value;
    int cursorLine; // index of the line under the cursor afterwards, -1 for none
};

// Compares the text of the line under the cursor, not its position, so identical lines cannot be
// told apart. A null cursor means that the evaluation ran off the end of the script.
void RunEval(World& w, const EvalCase& c) {
    CScriptList list = Make(c.lines);
    EXPECT_EQ(EvaluateConditions(list, w.Context()), c.value) << c.what;
    if (c.cursorLine < 0) {
        EXPECT_EQ(list.CurrentPos(), nullptr) << c.what;
    } else {
        EXPECT_EQ(list.CurrentLine(), c.lines[std::size_t(c.cursorLine)]) << c.what;
    }
}

TEST(ConditionTable, RowChoice) {
    World w;
    w.flags[4][3] = 0x08;
    w.flags[5][3] = 0x08;
    const auto day3 = Weeks({3});
    // Flag 0x08 on day 3 contains the bit of "1000" but not that of "0001", so the counts are 1
    // and 0 against a threshold of 1.
    const std::string holds = Chk(kInitials[4], day3, "1", "1000");
    const std::string fails = Chk(kInitials[4], day3, "1", "0001");
    const std::vector<std::string> rows = {Row("R0"), Row("R1"), Row("R2"), Row("R3")};
    auto with = [&](std::vector<std::string> conds, std::vector<std::string> tail) {
        conds.insert(conds.end(), tail.begin(), tail.end());
        return conds;
    };
    const std::vector<EvalCase> cases = {
        {"holding condition chooses row 0", with({holds}, {rows[0], rows[1], kEnd}), "R0", 1},
        {"failing condition chooses row 1", with({fails}, {rows[0], rows[1], kEnd}), "R1", 2},
        {"only the second fails: row 2",
         with({holds, fails}, {rows[0], rows[1], rows[2], rows[3], kEnd}), "R2", 4},
        {"both fail: row 3", with({fails, fails}, {rows[0], rows[1], rows[2], rows[3], kEnd}), "R3",
         5},
        {"threshold 0 always holds",
         with({Chk(kInitials[4], Weeks({}), "0", "1111")}, {rows[0], rows[1], kEnd}), "R0", 1},
        {"a failure set past the rows lands on another line",
         with({holds, fails, fails}, {rows[0], rows[1], rows[2], rows[3], rows[0], "text", kEnd}),
         "", 9},
        {"row value with leading spaces and one full-width space",
         with({holds}, {kTbl + "  " + kSp + kSp + "V", kEnd}), kSp + "V", 1},
        {"the script ends before the chosen row", {fails, rows[0]}, "", -1},
        {"malformed line puts the cursor back", with({holds, kChk + "broken"}, {rows[0], kEnd}), "",
         0},
    };
    for (const auto& c : cases)
        RunEval(w, c);
}

TEST(ConditionTable, UnknownInitialTestsTheCurrentHeroine) {
    World w;
    w.flags[7][0] = 0x01;
    const std::vector<std::string> lines = {Chk("xx", Weeks({0}), "1", "1"), Row("YES"), Row("NO"),
                                            kEnd};
    w.current = 7;
    RunEval(w, {"current heroine 7 has the flag", lines, "YES", 1});
    w.current = 2;
    RunEval(w, {"current heroine 2 has not", lines, "NO", 2});
}

// Every stored flag is set, so a lookup that clamped or wrapped character 13 into the table would
// find the bit and choose YES. The callback gives 0, the count stays below 1 and row 1 is taken.
TEST(ConditionTable, CharactersWithoutFlagsCountAsClear) {
    World w;
    for (auto& row : w.flags)
        for (int& f : row)
            f = 0xFF;
    const std::vector<std::string> lines = {Chk(kInitials[13], Weeks({0, 1}), "1", "1"), Row("YES"),
                                            Row("NO"), kEnd};
    RunEval(w, {"character 13 has no flags", lines, "NO", 2});
}

// Text that matches no table entry gives the last argument. The bytes 0x83 0x83 0x41 contain the
// first initial at offset 1, yet the result is 5, because that offset is the middle of a two-byte
// character.
TEST(Initials, TableOrderAndFallback) {
    EXPECT_EQ(CharacterFromInitial(kInitials[0], kInitials.data(), 15, 5), 0);
    EXPECT_EQ(CharacterFromInitial(kInitials[14], kInitials.data(), 15, 5), 14);
    EXPECT_EQ(CharacterFromInitial("zz", kInitials.data(), 15, 5), 5);
    // The trail byte of one character and the lead of the next are no initial.
    EXPECT_EQ(CharacterFromInitial(std::string("\x83\x83") + "\x41", kInitials.data(), 15, 5), 5);
}

TEST(BlockNames, Split) {
    struct Case {
        std::string value;
        bool ok;
        std::array<std::string, 3> names;
    };
    // Full-width spaces take precedence: when the value has them, an ASCII space stays inside a
    // name, as in "B C". Without them ASCII spaces separate the names. Fewer than three names is a
    // failure.
    const std::vector<Case> cases = {
        {"AA" + kSp + "BBB" + kSp + "C", true, {"AA", "BBB", "C"}},
        {"AA BBB C", true, {"AA", "BBB", "C"}},
        {"AA" + kSp + "B C" + kSp + "D", true, {"AA", "B C", "D"}},
        {"AA BB", false, {}},
        {"AA", false, {}},
    };
    for (const auto& c : cases) {
        std::string names[3];
        ASSERT_EQ(SplitBlockNames(c.value, names), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ((std::array<std::string, 3>{names[0], names[1], names[2]}), c.names)
                << c.value;
        }
    }
}

} // namespace
