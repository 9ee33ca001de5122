// The message panel's text layout without a window: italic spans, the English
// word wrap, the reveal's span consumption and column steps, and the Japanese
// row rule with its hanging character.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panels/MessageText.h"
#include "platform/CodePage.h"

namespace {

using namespace message_text;

std::string Cp932(const char* utf8) {
    // value() throws when the text has no code page 932 form, so a bad literal fails the test and
    // is not taken for an empty string.
    return platform::Utf8ToCp932(utf8).value();
}

std::string Repeat(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

// ----- spans

struct SpanCase {
    const char* name;
    const char* line;
    const char* shown;
    // Each pair is a start and an end offset, the end excluded, for the line without its
    // parentheses: "(Hello) there" gives 0 and 5.
    std::vector<std::pair<int, int>> spans; // the used slots, in order
};

class SpanExtraction : public testing::TestWithParam<SpanCase> {};

// Each parenthesis leaves the shown line, matched or not, while a span is recorded only where one
// opens. An opener without a closer keeps -1 as its end.
TEST_P(SpanExtraction, TakesOutEveryParenthesisAndRecordsTheSpans) {
    const SpanCase& c = GetParam();
    std::string english = c.line;
    Spans spans;
    spans.fill({7, 7}); // stale values are cleared
    ExtractSpans(english, spans);
    EXPECT_EQ(english, c.shown);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Slots past the expected list must hold -1, -1, so a stale 7 left in an unused slot
        // fails.
        const std::pair<int, int> expected = i < c.spans.size() ? c.spans[i] : std::pair{-1, -1};
        EXPECT_EQ(spans[i], expected) << "slot " << i;
    }
}

// In CloserBeforeOpener the start 5 still counts the stray ")" ahead of it, although "two" begins
// at 4 in the shown text. In ElevenSpans the list stops at ten: the eleventh pair of parentheses
// is removed but not recorded.
INSTANTIATE_TEST_SUITE_P(
    Lines, SpanExtraction,
    testing::Values(
        SpanCase{"NoParentheses", "plain text", "plain text", {}},
        SpanCase{"FirstWord", "(Hello) there", "Hello there", {{0, 5}}},
        SpanCase{"TwoAdjacentLetters", "(a)(b)", "ab", {{0, 1}, {1, 2}}},
        // ")" after the first word closes the span opened later: end < start.
        SpanCase{"CloserBeforeOpener", "one) (two)", "one two", {{5, 3}}},
        SpanCase{"NeverClosed", "an (open span", "an open span", {{3, -1}}},
        SpanCase{"LoneCloser", "a)b", "ab", {}},
        SpanCase{"OpenerClosedByOpener", "(a(b)c", "abc", {{0, 1}}},
        SpanCase{
            "ElevenSpans",
            "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)",
            "abcdefghijk",
            {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}}),
    [](const testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

TEST(SpanReveal, SlotZeroIsTheCurrentSpanAndIsConsumedAsTheRevealPasses) {
    std::string english = "x(ab)c(d)";
    Spans spans;
    ExtractSpans(english, spans); // "xabcd", spans (1,3) and (4,5)
    std::vector<bool> italic;
    // TakeItalic changes the spans, so the bytes must be asked for once each and in order. Byte 3
    // is the end of (1,3) and frees slot 0; (4,5) moves up in time for byte 4.
    for (int k = 0; k < static_cast<int>(english.size()); ++k)
        italic.push_back(TakeItalic(spans, k));
    EXPECT_EQ(italic, (std::vector<bool>{false, true, true, false, true}));
}

// The spans are (0,1) and (1,2). Byte 1 ends the first, and the call that frees a slot answers
// false without looking at the span that moves up, so the b stays upright.
TEST(SpanReveal, ASpanRightAfterTheLastLosesItsFirstCharacter) {
    std::string english = "(a)(b)";
    Spans spans;
    ExtractSpans(english, spans);
    EXPECT_TRUE(TakeItalic(spans, 0));
    EXPECT_FALSE(TakeItalic(spans, 1)) << "slot 0 is freed on this byte";
}

TEST(SpanReveal, AnUnclosedOrInvertedSpanMakesNothingItalic) {
    // These lines give the spans (3,-1) and (5,3). No byte lies at or after the start and before
    // the end of either.
    for (const char* line : {"an (open span", "one) (two)"}) {
        std::string english = line;
        Spans spans;
        ExtractSpans(english, spans);
        for (int k = 0; k < static_cast<int>(english.size()); ++k)
            EXPECT_FALSE(TakeItalic(spans, k)) << line << " byte " << k;
    }
}

// ----- word wrap

struct WrapCase {
    const char* name;
    std::string line;
    // Characters per row, with the space at which the row was cut counted in the row it ends.
    RowLengths rows;
};

class WordWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(WordWrap, CutsRowsAtTheLastSpaceThatFits) {
    EXPECT_EQ(WrapRows(GetParam().line), GetParam().rows);
}

// That space may stand past the last column, which is why a full row has a length of 49 although
// words must end by column 48.
const std::string kRow48 = Repeat('w', 48) + " "; // a word ending at column 48 and its space

// In EightyThree, 45 letters and a space make 46, and the remaining 3 + 1 + 33 characters make 37.
// A word too long for any row is not split: it moves down once, leaving row 0 empty, and keeps all
// 60 characters in row 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, WordWrap,
    testing::Values(
        WrapCase{"Empty", "", {0, 0, 0, 0, 0}},
        WrapCase{"TwelveCharacters", "Hello there!", {12, 0, 0, 0, 0}},
        // The 46th character is a space and the next word would end at column 49.
        WrapCase{"EightyThree", Repeat('x', 45) + " yyy " + Repeat('z', 33), {46, 37, 0, 0, 0}},
        WrapCase{"WordEndingAtColumn48Fits", Repeat('a', 47) + "b c", {49, 1, 0, 0, 0}},
        WrapCase{"WordEndingAtColumn49MovesDown", "a " + Repeat('b', 47) + " c", {2, 48, 1, 0, 0}},
        WrapCase{"LastWordToRowFour",
                 kRow48 + kRow48 + kRow48 + Repeat('w', 45) + " last",
                 {49, 49, 49, 46, 4}},
        WrapCase{"MoreThanFiveRowsStayInRowFour",
                 kRow48 + kRow48 + kRow48 + kRow48 + "one two three",
                 {49, 49, 49, 49, 13}},
        WrapCase{"OverlongWord", Repeat('q', 60), {0, 60, 0, 0, 0}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(WordWrap, RowLengthsAlwaysCoverTheLine) {
    std::string line;
    // Builds 345 letters and 69 spaces, 414 characters in all. That is more than five rows of 49
    // hold, so the last row has to take the excess for the sum to match.
    for (int i = 0; i < 60; ++i)
        line += Repeat('m', i % 11 + 1) + (i % 7 == 0 ? "  " : " ");
    const RowLengths rows = WrapRows(line);
    int total = 0;
    for (int length : rows) {
        EXPECT_GE(length, 0);
        total += length;
    }
    EXPECT_EQ(total, static_cast<int>(line.size()));
}

// ----- reveal steps

TEST(RevealPlace, ASpaceAtTheStartOfARowTakesNoColumn) {
    // The column passed in is the one before the character is counted. A space is swallowed at
    // column 0 only; at column 3 it counts like a letter.
    EXPECT_EQ(NextColumn(0, ' '), 0);
    EXPECT_EQ(NextColumn(0, 'a'), 1);
    EXPECT_EQ(NextColumn(3, ' '), 4);
}

// A row is full when the column reaches its length: column 3 meets the 3 of row 0 and gives column
// 0 of row 1, while column 1 is short of the 2 in row 1. On the last row nothing moves, even with
// column 9 far past its length of 1.
TEST(RevealPlace, RowsAdvanceAtTheirLengthAndRowFourIsTheLast) {
    const RowLengths rows{3, 2, 1, 1, 1};
    int column = 3;
    int row = 0;
    NextRowIfFull(rows, column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 1));
    column = 1;
    NextRowIfFull(rows, column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(1, 1));
    column = 9;
    row = kLastRow;
    NextRowIfFull(rows, column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(9, kLastRow));
}

// ----- Japanese rows

TEST(JapaneseRows, AProhibitedThirtyFirstCharacterHangs) {
    const std::string a = Cp932("あ");
    // At column 29 the character being placed is the 30th of the row. The second argument is the
    // one that follows it, and it decides whether the row is held open for one more.
    int column = 29;
    int row = 0;
    NextJapanesePlace(a, Cp932("。"), column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(30, 0)) << "the 31st stays on the row";
    NextJapanesePlace(Cp932("。"), a, column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 1));

    // The same place with an ordinary character next: the row ends after 30.
    column = 29;
    row = 0;
    NextJapanesePlace(a, a, column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 1));
}

// The second call starts at column 30, where the row has already been extended. It moves down
// although the next character is prohibited at a line start as well.
TEST(JapaneseRows, OnlyOneCharacterHangs) {
    int column = 29;
    int row = 0;
    NextJapanesePlace(Cp932("あ"), Cp932("。"), column, row);
    NextJapanesePlace(Cp932("。"), Cp932("、"), column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 1));
}

// The full-width space is the counterpart of the plain space in NextColumn: dropped at column 0
// without a change of row, but counted at column 4.
TEST(JapaneseRows, AFullWidthSpaceAtTheStartOfARowTakesNoColumn) {
    int column = 0;
    int row = 2;
    NextJapanesePlace(Cp932("　"), Cp932("あ"), column, row);
    EXPECT_EQ(std::pair(column, row), std::pair(0, 2));
    column = 4;
    NextJapanesePlace(Cp932("　"), Cp932("あ"), column, row);
    EXPECT_EQ(column, 5);
}

} // namespace
