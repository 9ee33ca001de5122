#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

constexpr auto npos = std::string_view::npos;
const std::string kFffd = "\xEF\xBF\xBD";

// "ソ" (0x83 0x5C) and "表" (0x95 0x5C) end in the byte of '\\'; "ア" (0x83 0x41) ends in 'A'.
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";
const std::string kA = "\x83\x41";

} // namespace

TEST(CodePage, LeadBytesAndCharacterLengths) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
    struct Case {
        std::string text;
        std::size_t pos;
        std::size_t length;
    };
    const Case cases[] = {
        {"a", 0, 1},        {kSo, 0, 2},        {"\xB1", 0, 1},     // half-width katakana
        {"\x81", 0, 1},     {"\x81\x7F", 0, 1}, {"\x81\x3F", 0, 1}, // no trail byte
        {"\x81\x40", 0, 2}, {"\xFC\xFC", 0, 2}, {kSo + "x", 1, 1},  // asked at a trail
        {"ab", 2, 0},       {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MbCharLength(c.text, c.pos), c.length) << testing::PrintToString(c.text);
}

TEST(CodePage, ToUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Bmp\\PART_COM.BMP~", "Bmp\\PART_COM.BMP~"}, // 0x5C and 0x7E stay ASCII
        {kSo + kHyo, "\xE3\x82\xBD\xE8\xA1\xA8"},
        {"\xB1", "\xEF\xBD\xB1"},     // half-width katakana
        {"\x87\x40", "\xE2\x91\xA0"}, // NEC special: circled 1
        {"\xFA\x40", "\xE2\x85\xB0"}, // IBM extension: small roman 1
        {"a\x80"
         "b",
         "a" + kFffd + "b"}, // bytes without a character
        {"\xA0\xFD\xFF", kFffd + kFffd + kFffd},
        {"\x85\x40x", kFffd + "x"},     // unassigned double byte: one character replaced
        {"\x81\x7Fz", kFffd + "\x7Fz"}, // a lead byte without its trail byte
        {"ok\x82", "ok" + kFffd},       // cut off at the end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Cp932ToUtf8(in), out) << testing::PrintToString(in);
}

TEST(CodePage, FromUtf8) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", ""},
        {"Script\\Outin.txt", "Script\\Outin.txt"},
        {"\xE3\x82\xBD\xE8\xA1\xA8", kSo + kHyo},
        {"\xE3\x81\x82", "\x82\xA0"},       // hiragana a
        {"\xEF\xBD\xB1", "\xB1"},           // half-width katakana
        {"\xC3\xA9", std::nullopt},         // e acute: not in the code page
        {"\xF0\x9F\x98\x80", std::nullopt}, // emoji
        {"\xFF\xFE", std::nullopt},         // not UTF-8
        {"ab\xE3\x81", std::nullopt},       // truncated UTF-8
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Utf8ToCp932(in), out) << testing::PrintToString(in);
}

TEST(CodePage, RoundTripOfEveryDoubleByteCharacter) {
    int converted = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = Cp932ToUtf8(ch);
            if (utf8 == kFffd)
                continue; // unassigned
            ++converted;
            const std::optional<std::string> back = Utf8ToCp932(utf8);
            ASSERT_TRUE(back.has_value()) << lead << " " << trail;
            // A few characters have two codes (NEC and IBM rows); either way they come back as
            // one character that converts to the same text.
            EXPECT_EQ(back->size(), 2u);
            EXPECT_EQ(Cp932ToUtf8(*back), utf8);
        }
    }
    EXPECT_GT(converted, 7000); // JIS X 0208 and the extensions are all there
}

TEST(CodePage, FindMatchesOnlyWholeCharacters) {
    struct Case {
        std::string hay;
        std::string needle;
        std::size_t from;
        std::size_t found;
    };
    const Case cases[] = {
        {"Script\\Outin.txt", "\\", 0, 6},
        {kSo + "\\", "\\", 0, 2}, // the 0x5C inside "ソ" is not a backslash
        {kSo + kHyo, "\\", 0, npos},
        {kA + "A", "A", 0, 2}, // nor is the 'A' inside "ア"
        {"\x5C" + kSo, kSo, 0, 1},
        {kSo + kSo, kSo, 1, 2}, // from a trail byte: the next character
        {kSo + kSo, kSo, 3, npos},
        {"abcabc", "bc", 2, 4},
        {"abc", "", 0, 0},
        {"abc", "", 3, 3},
        {kSo, "", 1, 2},
        {"abc", "abcd", 0, npos},
        {"abc", "c", 9, npos},
        {"\x83", "\x83", 0, 0},       // a lone lead byte at the end is a character
        {kSo + "x", "\x83", 0, npos}, // a needle that would cut "ソ" in half
        {"LVCG0305.BMP", "LVCG", 0, 0},
        {"\x82\x4C"
         "VCG",
         "LVCG", 0, npos}, // 0x4C 'L' is a trail byte here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MbFind(c.hay, c.needle, c.from), c.found)
            << testing::PrintToString(c.hay) << " / " << testing::PrintToString(c.needle);
        if (c.from == 0) {
            EXPECT_EQ(MbContains(c.hay, c.needle), c.found != npos);
        }
    }
}

TEST(CodePage, ReplaceAllWorksLeftToRightOnWholeCharacters) {
    struct Case {
        std::string text;
        std::string from;
        std::string to;
        std::string result;
        std::size_t count;
    };
    const Case cases[] = {
        {"a\\b\\c", "\\", "/", "a/b/c", 2}, {kSo + "\\" + kHyo, "\\", "/", kSo + "/" + kHyo, 1},
        {"aaaa", "aa", "a", "aa", 2}, // replaced text is not searched again
        {"aaa", "a", "aa", "aaaaaa", 3},    {"%name%%name%", "%name%", kSo, kSo + kSo, 2},
        {"abc", "x", "y", "abc", 0},        {"abc", "", "y", "abc", 0},
        {"abc", "b", "", "ac", 1},          {kA + "A", "A", "B", kA + "B", 1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(MbReplaceAll(text, c.from, c.to), c.count) << testing::PrintToString(c.text);
        EXPECT_EQ(text, c.result) << testing::PrintToString(c.text);
    }
}

TEST(CodePage, CompareNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        std::string a;
        std::string b;
        int sign;
    };
    const Case cases[] = {
        {"Script.arc", "SCRIPT.ARC", 0},
        {"", "", 0},
        {"a", "", 1},
        {"abc", "abd", -1},
        {"B", "a", 1},
        {"_", "A", -1},       // letters compare as lower case: '_' (0x5F) < 'a' (0x61)
        {kA, "\x83\x61", -1}, // the trail bytes 'A' and 'a' of two characters are not letters
        {"\x82\x60", "\x82\x81", -1}, // full-width letters are compared as they are
        {kSo + "X", kSo + "x", 0},
        {"\xB1", "\x81\x40", -1}, // a single byte sorts below any double byte
        {"\x81", "\x81\x40", -1}, // a lone lead byte at the end
    };
    for (const Case& c : cases) {
        const int r = MbCompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign)
            << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
        const int back = MbCompareNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}
