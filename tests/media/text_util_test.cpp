/*
 * Exercises the string helpers that convert widths, pick out digits, strip leading tokens, test
 * the end of a line and swap names. Literals are written in UTF-8 and pass through J, because the
 * helpers work on code page 932 bytes. Most tests walk a local table and copy each input first,
 * since the helpers overwrite their argument. Bytes that may not print are compared and traced
 * through Hex, so a failure shows the exact codes.
 */
#include "media/TextUtil.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Test texts are written in UTF-8 and used in code page 932.
std::string J(const char* utf8) {
    const auto cp932 = platform::Utf8ToCp932(utf8);
    // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns a string. The test goes on with an empty text after the failure is
    // recorded.
    EXPECT_TRUE(cp932.has_value()) << utf8;
    return cp932.value_or("");
}

std::string Hex(const std::string& bytes) {
    static const char* const digits = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned. As a signed char 0xB1 would be negative and index before the
    // digits; unsigned it gives digits[11] and digits[1], "B1 ".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

TEST(ToHalfWidth, KeepsOneByteConvertsFullWidthAndDropsTheRest) {
    struct Case {
        std::string source;
        std::string expected;
    } const cases[] = {
        {J("ＡＢ１２"), "AB12"},
        {J("ab漢字ＣあいＤ"), "abCD"},
        {J("　！？（ｚ）＃"), " !?(z)#"},
        {J("カタカナ"), "\xB6\xC0\xB6\xC5"},
        {J("ガパヴ"), "\xB6\xCA\xB3"}, // voiced letters lose their sign
        {J("ァッー。「」、・"), "\xA7\xAF\xB0\xA1\xA2\xA3\xA4\xA5"},
        {std::string("\xB1\xB2") + J("ひらがな") + "x", "\xB1\xB2x"}, // half-width kana stay
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.source));
        // The old content must be replaced and not appended to; the empty source shows it, as its
        // result has to be empty too.
        std::string out = "old";
        ASSERT_TRUE(ToHalfWidth(&c.source, &out));
        EXPECT_EQ(Hex(out), Hex(c.expected));
    }
    std::string out;
    const std::string source = "x";
    // A null source or a null target is refused with false.
    EXPECT_FALSE(ToHalfWidth(nullptr, &out));
    EXPECT_FALSE(ToHalfWidth(&source, nullptr));
}

// Digits come off the low end of the value, and what is not written stays in it: 12345 at width 3
// gives "345" and leaves 12, so a further call could go on from there. A negative value is written
// as zeros and left as it was.
TEST(FormatDigits, PadsCutsAndConsumesTheValue) {
    struct Case {
        int value;
        int width;
        const char* text;
        int left; // the value afterwards
    } const cases[] = {
        {42, 4, "0042", 0},
        {12345, 3, "345", 12},
        {123456789, 9, "023456789", 1},
        {99999999, 8, "99999999", 0},
        {0, 2, "00", 0},
        {-7, 2, "00", -7},
        {5, 0, "", 5},
        {5, -3, "", 5},
        {10, 2, "10", 0},
        {1000, 2, "00", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
        int value = c.value;
        // A width of zero or less still clears this text and returns true, but leaves the value
        // alone.
        std::string text = "junk";
        EXPECT_TRUE(FormatDigits(&value, text, c.width));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(value, c.left);
    }
}

// The text is read two bytes at a time from offset 0, not by character. A plain 7 before １２ gives
// the bytes 37 82 50 82 51, read as 37 82, then 50 82, then a lone 51, and none of these is a
// digit.
TEST(FullWidthDigits, PairsBytesFromTheStart) {
    struct Case {
        std::string text;
        std::string digits;
    } const cases[] = {
        {J("１２３"), "123"},
        {J("１Ａ２"), "12"},
        {J("０９"), "09"},
        {std::string("7") + J("１２"), ""}, // the plain 7 shifts the pairs off the digits
        {J("１") + "\x82", "1"},            // a last single byte is dropped
        {"12", ""},                         // plain digits are not full-width ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string text = c.text;
        EXPECT_TRUE(FullWidthDigitsToAscii(text));
        EXPECT_EQ(text, c.digits);
    }
    // Empty text is the one input here that returns false; text without a full-width digit returns
    // true and becomes empty.
    std::string empty;
    EXPECT_FALSE(FullWidthDigitsToAscii(empty));
}

TEST(FullWidthDigits, ParseNumberSetsAndReturnsTheValue) {
    struct Case {
        std::string text;
        int value;
    } const cases[] = {
        {J("１２３"), 123},
        {J("０４２"), 42},
        {"", 0},
        {J("ＡＢ"), 0},
        {J("９９９９９９９９９９９９"), INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string text = c.text;
        // Starts at a value no case expects, so the cases with result 0 prove that it was written.
        // Twelve nines do not wrap around but stop at INT_MAX.
        int value = -1;
        EXPECT_EQ(ParseFullWidthNumber(text, &value), c.value);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ParseDigits, TakesPlainDigitsInOrderAndEmptiesTheText) {
    struct Case {
        std::string text;
        int value;
    } const cases[] = {
        {"a1b2", 12},       {"abc", 0},
        {J("１") + "3", 3}, // full-width digits do not count
        {"0007", 7},        {"99999999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        int value = -1;
        ParseDigits(text, &value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, "");
    }
    // Empty text leaves the value untouched, unlike text without digits, which sets it to 0.
    // ParseFullWidthNumber differs here: it sets 0 for empty text.
    std::string empty;
    int value = 77;
    ParseDigits(empty, &value);
    EXPECT_EQ(value, 77);
}

// Digits keep the width they came in. 日１０日x9 becomes the two full-width digits followed by a
// one-byte 9.
TEST(KeepDigits, KeepsPlainAndFullWidthDigitsOnly) {
    struct Case {
        std::string text;
        std::string kept;
    } const cases[] = {
        {J("１") + "a2" + J("　"), J("１") + "2"},
        {J("日１０日") + "x9", J("１０") + "9"},
        {"\xB1"
         "3"
         "4",
         "4"}, // a byte of 0x80 or more takes the next byte with it
        {"5\x82", "5"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string text = c.text;
        KeepDigits(text);
        EXPECT_EQ(Hex(text), Hex(c.kept));
    }
}

TEST(RemoveLeading, RemovesOnlyLeadingWholeTokens) {
    const std::string space = J("　");
    struct Case {
        std::string text;
        std::string left;
    } const cases[] = {
        {space + space + "text" + space + "x", std::string("text") + space + "x"},
        {std::string("x") + space, std::string("x") + space},
        {space, ""},
        {"", ""},
        // 81 81 is one character; the 81 40 after its lead byte is no token.
        {"\x81\x81\x40", "\x81\x81\x40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        std::string text = c.text;
        RemoveLeading(text, space);
        EXPECT_EQ(Hex(text), Hex(c.left));
    }
    // An empty token is a prefix of any text, so the call has to return at once with the text
    // unchanged and not go on removing nothing.
    std::string text = "abc";
    RemoveLeading(text, "");
    EXPECT_EQ(text, "abc");
}

// The last character alone decides: 。a ends in a letter and passes, while a full-width space at
// the end counts as prohibited. Small kana are prohibited and their full-size forms are not, as
// with ャ and ア.
TEST(LineStart, ProhibitedCharactersAtTheEnd) {
    struct Case {
        std::string text;
        bool prohibited;
    } const cases[] = {
        {J("そうです。"), true}, {J("っ"), true}, {J("a～"), true},
        {J("待って　"), true},   {J("々"), true}, {J("です"), false},
        {J("。a"), false},       {"", false},     {"a", false},
        {J("ア"), false},        {J("ャ"), true}, {J("ゃ"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        EXPECT_EQ(IsLineStartProhibited(c.text), c.prohibited);
    }
    // Every character of the table counts.
    for (const char* c :
         {"、", "。", "！", "？", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ",
          "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "・", "　", "々", "～"})
        EXPECT_TRUE(IsLineStartProhibited(J("文") + J(c))) << c;
}

// The option picks the column of the name table: false gives the English name, true the original
// one in Latin letters. Full-width parentheses around a name go with it, so （椿） becomes Camille
// without brackets.
TEST(NameTables, LatinNamesFollowTheOption) {
    const std::string line =
        std::string("Hello ") + J("美咲") + ", " + J("（椿）") + " and " + J("長谷川") + ".";
    std::string english = line;
    ReplaceNamesLatin(false, english);
    EXPECT_EQ(english, "Hello Melissa, Camille and Harrison.");
    std::string original = line;
    ReplaceNamesLatin(true, original);
    EXPECT_EQ(original, "Hello Misaki, Tsubaki and Hasegawa.");
}

TEST(NameTables, JapaneseNamesFollowTheOption) {
    const std::string line = J("（椿）と美咲、（雫）と大河内。");
    // With the original names the kanji stay, and the call only takes the parentheses off the
    // names. The plain text further down has none and comes back unchanged.
    std::string original = line;
    ReplaceNamesJapanese(true, original);
    EXPECT_EQ(original, J("椿と美咲、雫と大河内。"));
    std::string english = line;
    ReplaceNamesJapanese(false, english);
    EXPECT_EQ(english, J("カミーユとメリッサ、ドリューとオークリー。"));
    std::string plain = J("美咲と大河内");
    ReplaceNamesJapanese(true, plain);
    EXPECT_EQ(plain, J("美咲と大河内"));
}

TEST(NameTables, EveryRowIsReplacedAndKeysNeverMatchMidCharacter) {
    // Each key is tried alone and must be replaced as a whole, with nothing left over, so a row
    // added to the table is covered without a new case.
    for (const cast::NameRow& row : cast::kNameTable) {
        SCOPED_TRACE(row.key);
        std::string latin = J(row.key);
        ReplaceNamesLatin(false, latin);
        EXPECT_EQ(latin, row.english);
        std::string katakana = J(row.key);
        ReplaceNamesJapanese(false, katakana);
        EXPECT_EQ(katakana, J(row.katakana));
    }
    // A key's bytes that begin on a trail byte are not the key.
    const std::string key = J("美咲");
    // The added 0x81 takes the first byte of the key as its trail byte. A plain byte search would
    // find the key at offset 1; a walk by whole characters steps over that place.
    std::string shifted = std::string("\x81") + key;
    // Guards the premise: if the two bytes did not form one character, the key would start on a
    // boundary and the check below would prove nothing.
    ASSERT_EQ(platform::MbCharLength(shifted, 0), 2u);
    const std::string before = shifted;
    ReplaceNamesLatin(false, shifted);
    EXPECT_EQ(Hex(shifted), Hex(before));
}

} // namespace
