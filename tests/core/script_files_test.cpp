/*
 * Checks how script file names are built, how raw text becomes a list of script lines, and how a
 * day's signs and fortune are read. The list tests compare the whole list filled by
 * FillScriptList, including the end line it appends. The sign tests pass raw text straight to
 * ScanDaySignText, so comment lines reach that scan unfiltered.
 */
#include "core/script/ScriptFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/script/ScriptWords.h"

namespace {

using namespace script;

std::vector<std::string> Lines(const CScriptList& list) {
    return {list.GetLines().begin(), list.GetLines().end()};
}

const std::string kEnd(kEndLine);
const std::string kRem(kComment);

// Day indexes run from 0 to 27 and cross the month end: 12 gives 0531 and 13 gives 0601, while -1
// and 28 give an empty string. The prologue at 0518 and the finale at 0616 lie just outside the
// range of day dates.
TEST(ScriptFileNames, DayPrologueFinaleEnding) {
    EXPECT_EQ(DateCode(0), "0519");
    EXPECT_EQ(DateCode(12), "0531");
    EXPECT_EQ(DateCode(13), "0601");
    EXPECT_EQ(DateCode(27), "0615");
    EXPECT_EQ(DateCode(28), "");
    EXPECT_EQ(DateCode(-1), "");
    EXPECT_EQ(ScriptEntryPath(DayScriptName(3, 13)), "Script\\SC030601.txt");
    EXPECT_EQ(ScriptEntryPath(EndingScriptName(11)), "Script\\SC110617.txt");
    EXPECT_EQ(ScriptEntryPath(kPrologueName), "Script\\SC000518.txt");
    EXPECT_EQ(ScriptEntryPath(kFinaleName), "Script\\SC000616.txt");
}

// CR, LF, TAB and FF end a line and empty pieces are dropped, but spaces are kept as text. The
// comment word removes a line only when it stands at the start. The end line is appended even when
// the text already closes with one, so that case expects it twice.
TEST(ScriptFileLines, LineRule) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines; // without the appended end line
    };
    const std::vector<Case> cases = {
        {"CR LF and blank lines", "a\r\n\r\n\r\nb\r\n", {"a", "b"}},
        {"TAB splits a line", "left\tright", {"left", "right"}},
        {"FF and lone CR", "\f\fa\rb\fc", {"a", "b", "c"}},
        {"spaces stay inside a line", " a b ", {" a b "}},
        {"leading comment dropped", kRem + " note\nkeep", {"keep"}},
        {"comment word later stays", "x" + kRem, {"x" + kRem}},
        {"file ending with an end line", "a\n" + kEnd + "\n", {"a", kEnd}},
        {"double-byte text", "\x82\xA0\n\x82\xA2", {"\x82\xA0", "\x82\xA2"}},
    };
    for (const auto& c : cases) {
        CScriptList list;
        ASSERT_TRUE(FillScriptList(c.text, list)) << c.what;
        auto expected = c.lines;
        expected.push_back(kEnd);
        EXPECT_EQ(Lines(list), expected) << c.what;
        EXPECT_EQ(list.CurrentPos(), list.HeadPos()) << c.what;
    }
}

TEST(ScriptFileLines, BlankTextEmptiesTheList) {
    for (const std::string& text : {std::string(), std::string("\r\n\r\n\t\f")}) {
        CScriptList list;
        // An old line with the cursor on it shows that a failed fill clears both the content and
        // the cursor.
        list.AddTail("old");
        list.Rewind();
        EXPECT_FALSE(FillScriptList(text, list));
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.CurrentPos(), nullptr);
    }
}

TEST(ScriptFileLines, OnlyCommentsGiveJustTheEndLine) {
    CScriptList list;
    // Dropped comment lines still count as text: the fill succeeds, unlike with blank text, and
    // leaves only the appended end line.
    EXPECT_TRUE(FillScriptList(kRem + "\n" + kRem, list));
    EXPECT_EQ(Lines(list), std::vector<std::string>{kEnd});
}

// Sign lines: "愛情" / "交尾" / "交際" with or without "ＯＮ".
const std::string kLove(kSignLove), kMating(kSignMating), kDating(kSignDating), kOn(kSignOn);
const std::string kSigns(kSecSigns), kFortune(kSecFortune), kVisit(kSecVisit);

// After the signs header the next three lines are taken as sign lines, whatever they hold. In the
// swallowed-header case these are the love line, the fortune header and J, so E is left over and
// no fortune is found. A fortune header on the third sign line still opens the fortune. The scan
// ends with the fortune, so signs behind it have no effect.
TEST(DaySignScan, SignsAndFortune) {
    struct Case {
        const char* what;
        std::string text;
        bool love, mating, dating;
        std::string japanese, english;
    };
    const std::vector<Case> cases = {
        {"love and dating on, mating off",
         kSigns + "\n" + kLove + kOn + "\n" + kMating + "\n" + kDating + " " + kOn + "\n" +
             kFortune + "\nJ\nE\n",
         true, false, true, "J", "E"},
        {"one line may set several signs",
         kSigns + "\n" + kLove + kMating + kDating + kOn + "\nx\ny\n" + kFortune + "\nJ\nE", true,
         true, true, "J", "E"},
        {"fortune followed by a section line has no English", kFortune + "\nJ\n" + kVisit + "\n",
         false, false, false, "J", ""},
        {"a comment counts among the three sign lines",
         kSigns + "\n" + kRem + kLove + kOn + "\nx\ny\n" + kFortune + "\nJ\nE", true, false, false,
         "J", "E"},
        {"the third sign line may open the fortune", kSigns + "\nx\ny\n" + kFortune + "\nJ\nE",
         false, false, false, "J", "E"},
        {"one sign line swallows the fortune header",
         kSigns + "\n" + kLove + kOn + "\n" + kFortune + "\nJ\nE", true, false, false, "", ""},
        {"signs after the fortune are never read",
         kFortune + "\nJ\nE\n" + kSigns + "\n" + kLove + kOn + "\nx\ny", false, false, false, "J",
         "E"},
        {"fortune at the end of the text", kFortune, false, false, false, "", ""},
        {"a comment line is skipped by the walk", kRem + kFortune + "\nJ\nE", false, false, false,
         "", ""},
    };
    for (const auto& c : cases) {
        CDaySign sign;
        sign.m_bMating = true; // stale values are reset
        sign.m_strEnglish = "old";
        ASSERT_TRUE(ScanDaySignText(c.text, sign)) << c.what;
        EXPECT_EQ(sign.m_bLove, c.love) << c.what;
        EXPECT_EQ(sign.m_bMating, c.mating) << c.what;
        EXPECT_EQ(sign.m_bDating, c.dating) << c.what;
        EXPECT_EQ(sign.m_strJapanese, c.japanese) << c.what;
        EXPECT_EQ(sign.m_strEnglish, c.english) << c.what;
    }
}

TEST(DaySignScan, BlankTextFails) {
    CDaySign sign;
    sign.m_bLove = true;
    // Blank text makes the scan fail, yet the flag set above must still be reset.
    EXPECT_FALSE(ScanDaySignText("\r\n", sign));
    EXPECT_FALSE(sign.m_bLove);
}

} // namespace
