/*
 * Checks a list of script lines that carries its own read cursor, and the label and block searches
 * that move this cursor. Reading returns the current line and then steps, and stepping off either
 * end leaves a null cursor. A search takes the wanted name by reference: on a match it keeps the
 * name and puts the cursor on the matching line, otherwise it empties the name and leaves the
 * cursor alone.
 */
#include "core/script/ScriptList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/script/ScriptWords.h"

namespace {

using script::kBlockHeader;
using script::kCloseBracket;
using script::kEndLine;
using script::kIdeoSpace;
using script::kLabel;

CScriptList Make(const std::vector<std::string>& lines) {
    CScriptList list;
    for (const auto& line : lines)
        list.AddTail(line);
    list.Rewind();
    return list;
}

std::string Header(const std::string& name) {
    return std::string(kBlockHeader) + name + std::string(kCloseBracket);
}

// Five double-byte characters: あいうえお.
const std::string kName5 = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";

TEST(ScriptListCursor, NewListHasNoLines) {
    CScriptList list;
    EXPECT_EQ(list.HeadPos(), nullptr);
    EXPECT_EQ(list.CurrentPos(), nullptr);
    EXPECT_FALSE(list.HasMore());
    EXPECT_EQ(list.NextLine(), ""); // a null cursor reads nothing and stays null
    EXPECT_EQ(list.CurrentPos(), nullptr);
}

TEST(ScriptListCursor, OneLine) {
    CScriptList list = Make({"only"});
    // HasMore asks for a line after the current one, so it is false on the last line even though
    // that line has not been read yet.
    EXPECT_FALSE(list.HasMore());
    EXPECT_EQ(list.NextLine(), "only");
    EXPECT_EQ(list.CurrentPos(), nullptr);
    list.Rewind();
    EXPECT_EQ(list.PrevLine(), "only");
    EXPECT_EQ(list.CurrentPos(), nullptr);
}

// Both directions return the line under the cursor before stepping. With the cursor on "c",
// PrevLine therefore returns "c" and moves to "b"; it does not give back the "b" that NextLine
// returned just before.
TEST(ScriptListCursor, NextThenPrevLooksAhead) {
    CScriptList list = Make({"a", "b", "c"});
    list.NextLine();
    ASSERT_EQ(list.CurrentLine(), "b");
    EXPECT_TRUE(list.HasMore());
    EXPECT_EQ(list.NextLine(), "b");
    EXPECT_EQ(list.CurrentLine(), "c");
    EXPECT_FALSE(list.HasMore());
    EXPECT_EQ(list.PrevLine(), "c");
    EXPECT_EQ(list.CurrentLine(), "b");
}

TEST(ScriptListCursor, RemoveAllClearsCursor) {
    CScriptList list = Make({"a", "b"});
    list.NextLine();
    list.RemoveAll();
    EXPECT_EQ(list.CurrentPos(), nullptr);
    EXPECT_EQ(list.HeadPos(), nullptr);
}

TEST(ScriptListCursor, PositionsRestoreAndCompare) {
    CScriptList list = Make({"a", "b", "c"});
    EXPECT_EQ(list.CurrentPos(), list.HeadPos());
    list.NextLine();
    // A saved position stays usable while the cursor moves on, and putting it back returns to the
    // same line.
    const auto at = list.CurrentPos();
    EXPECT_NE(at, list.HeadPos());
    list.NextLine();
    list.SetCurrentPos(at);
    EXPECT_EQ(list.CurrentLine(), "b");
    list.SetCurrentLine("B");
    EXPECT_EQ(*list.CurrentPos(), "B");
    list.SetCurrentPos(nullptr);
    EXPECT_EQ(list.CurrentPos(), nullptr);
}

// The cursor refers to a line inside its own list, so a copy needs one pointing at the same place
// in its own lines. A null cursor must also carry over, even into a target whose cursor was on a
// line.
TEST(ScriptListCursor, CopiesAndMovesKeepTheirOwnCursor) {
    CScriptList list = Make({"a", "b", "c"});
    list.NextLine();
    CScriptList copy = list;
    list.RemoveAll(); // the copy's cursor must not point into the emptied list
    EXPECT_EQ(copy.CurrentLine(), "b");
    copy.NextLine();
    EXPECT_EQ(copy.CurrentLine(), "c");

    CScriptList moved = std::move(copy);
    EXPECT_EQ(moved.CurrentLine(), "c");
    moved.NextLine();
    CScriptList assigned;
    assigned = std::move(moved); // a null cursor stays null in the target
    EXPECT_EQ(assigned.CurrentPos(), nullptr);
    EXPECT_EQ(assigned.GetCount(), 3u);
    CScriptList other = Make({"x"});
    other = assigned; // copy-assigning over a list with its own cursor
    EXPECT_EQ(other.CurrentPos(), nullptr);
    EXPECT_EQ(other.GetCount(), 3u);
}

struct LabelCase {
    const char* what;
    std::string line;
    std::string name;
    bool found;
};

// The line must be as long as the label word, one separator and the name together. By the case
// names this is the name plus 10 or 9 bytes, which makes the label word 8 bytes long. The 10-byte
// name gives a 20-byte line with the wide separator; a sixth character makes 22 and fails. The
// trail-byte line has 13 bytes, exactly its 3-byte name plus 10, so only the character boundary
// check can refuse it.
TEST(ScriptListSearch, LabelLineLengthRule) {
    const std::string wide = std::string(kLabel) + std::string(kIdeoSpace) + kName5;
    const std::string narrow = std::string(kLabel) + " " + kName5;
    const std::string longer = wide + "\x82\xA9"; // a sixth character
    const std::vector<LabelCase> cases = {
        {"full-width separator: name + 10", wide, kName5, true},
        {"one single-byte separator: name + 9", narrow, kName5, true},
        {"a sixth character after the name", longer, kName5, false},
        {"a prefix of the name is too short", wide, kName5.substr(0, 8), false},
        {"no label word", "xx" + std::string(kIdeoSpace) + kName5 + "xxxxxx", kName5, false},
        // The name's bytes exist only from a trail byte on: no match.
        {"trail-byte match refused", std::string(kLabel) + " \x82\x60\x82\x61", "\x60\x82\x61",
         false},
    };
    for (const auto& c : cases) {
        CScriptList list = Make({"first", c.line, std::string(kEndLine)});
        // The search empties the name on failure, so each case works on a copy and keeps the
        // original for comparison.
        std::string name = c.name;
        list.JumpToLabel(name);
        if (c.found) {
            EXPECT_EQ(name, c.name) << c.what;
            EXPECT_EQ(list.CurrentLine(), c.line) << c.what;
        } else {
            EXPECT_EQ(name, "") << c.what;
            EXPECT_EQ(list.CurrentLine(), "first") << c.what;
        }
    }
}

TEST(ScriptListSearch, BlockHeaderNameRule) {
    const std::string abc = "\x82\x60\x82\x61\x82\x62"; // ＡＢＣ
    struct Case {
        const char* what;
        std::string name;
        bool found;
    };
    const std::vector<Case> cases = {
        {"exact name", abc, true},
        {"two-character prefix", abc.substr(0, 4), false},
        {"four characters beginning with it", abc + "\x82\x63", false},
        {"empty name", "", false},
    };
    for (const auto& c : cases) {
        CScriptList list = Make({"x", Header(abc), "body", std::string(kEndLine)});
        list.NextLine();
        // The matching header now lies behind the cursor, so finding it shows that the search does
        // not just run forward from the current line.
        list.NextLine(); // the cursor on "body"
        std::string name = c.name;
        list.JumpToBlock(name);
        if (c.found) {
            EXPECT_EQ(list.CurrentLine(), Header(abc)) << c.what;
            EXPECT_EQ(name, c.name) << c.what;
        } else {
            EXPECT_EQ(list.CurrentLine(), "body") << c.what;
            EXPECT_EQ(name, "") << c.what;
        }
    }
}

// The closing bracket must come after the header word, and the name must fill the whole space
// between them. In the last line that space holds the three bytes "ABC", so the two-byte name
// fails although "AB" also follows the bracket.
TEST(ScriptListSearch, MalformedHeadersDoNotMatch) {
    const std::string n = "AB";
    const std::vector<std::string> bad = {
        // "］" only before the "：".
        std::string(kCloseBracket) + std::string(kBlockHeader) + "AB",
        std::string(kBlockHeader) + "AB",                                      // no closing bracket
        std::string(kBlockHeader) + "ABC" + std::string(kCloseBracket) + "AB", // wrong length
    };
    for (const auto& line : bad) {
        CScriptList list = Make({line, std::string(kEndLine)});
        std::string name = n;
        list.JumpToBlock(name);
        EXPECT_EQ(name, "") << line;
    }
}

TEST(ScriptListSearch, FirstMatchWinsAndLastLineIsNeverConsidered) {
    const std::string h = Header("AB");
    CScriptList list = Make({"x", h, "one", h, "two"});
    std::string name = "AB";
    list.JumpToBlock(name);
    EXPECT_EQ(list.CurrentLine(), h);
    list.NextLine();
    EXPECT_EQ(list.CurrentLine(), "one");

    // The last line is left out of both searches, so a header or label there is not found. This is
    // why the other search tests put an end line behind their candidates.
    CScriptList onlyLast = Make({"x", "y", h});
    name = "AB";
    onlyLast.JumpToBlock(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(onlyLast.CurrentLine(), "x");

    const std::string label = std::string(kLabel) + " AB";
    CScriptList labelLast = Make({"x", label});
    // The failed block search has emptied the name, so it must be set again.
    name = "AB";
    labelLast.JumpToLabel(name);
    EXPECT_EQ(name, "");
}

TEST(ScriptListSearch, FailedSearchKeepsNullCursor) {
    CScriptList list = Make({"a", "b"});
    // Two steps run past "b" to a null cursor, which a failed search must keep instead of
    // rewinding to the head.
    list.NextLine();
    list.NextLine();
    ASSERT_EQ(list.CurrentPos(), nullptr);
    std::string name = "zz";
    list.JumpToLabel(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(list.CurrentPos(), nullptr);
}

} // namespace
