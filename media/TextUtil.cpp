/*
 * Converts, parses and replaces text held as code page 932 bytes. The lookup tables start as UTF-8
 * and are converted once, on first use, inside function-local statics; after that they are only
 * read. The digit functions share FullWidthDigitAt for two-byte digits and DigitValue for plain
 * ones, and ParseFullWidthNumber chains the two steps. The name functions run the rows of
 * NameTable over the text in table order.
 */
#include "media/TextUtil.h"

#include "platform/CodePage.h"
#include "res/Cast.h"

#include <array>
#include <climits>
#include <map>
#include <vector>

namespace {

// The text in code page 932; empty when it cannot be converted.
std::string Cp932(const char* utf8) {
    // A null pointer counts as empty text, so a null column in a name row becomes an empty string.
    return platform::Utf8ToCp932(utf8 == nullptr ? "" : utf8).value_or(std::string());
}

// The code of a double-byte character: lead byte × 256 + trail byte.
uint16_t DoubleByteCode(const std::string& c) {
    // The casts to uint8_t matter where char is signed: without them a byte of 0x80 or more would
    // sign-extend and spoil the code. Bytes 82 4F give 0x824F.
    return static_cast<uint16_t>((static_cast<uint8_t>(c[0]) << 8) | static_cast<uint8_t>(c[1]));
}

// Full-width characters with a one-byte form, as UTF-8 runs mapped onto
// consecutive one-byte codes starting at the given one.
struct HalfWidthRun {
    const char* fullWidth;
    uint8_t first;
};

// clang-format off
const HalfWidthRun kHalfWidthRuns[] = {
    {"　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
     "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
     "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣", 0x20},
    // Other full-width forms of the same ASCII characters.
    {"＼", '\\'}, {"“", '"'}, {"｀", '`'}, {"～", '~'}, {"＂", '"'}, {"＇", '\''},
    {"。「」、・", 0xA1},
    {"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
     "ハヒフヘホマミムメモヤユヨラリルレロワン", 0xA6},
    {"゛゜", 0xDE},
    // Voiced and semi-voiced katakana lose their sign.
    {"ガギグゲゴザジズゼゾダヂヅデド", 0xB6},
    {"バビブベボ", 0xCA},
    {"パピプペポ", 0xCA},
    {"ヴ", 0xB3},
};

const char* const kLineStartProhibited[] = {
    "、", "。", "！", "？", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ",
    "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "・", "　", "々", "～",
};
// clang-format on

const std::map<uint16_t, uint8_t>& HalfWidthTable() {
    static const std::map<uint16_t, uint8_t> table = [] {
        std::map<uint16_t, uint8_t> t;
        for (const HalfWidthRun& run : kHalfWidthRuns) {
            const std::string text = Cp932(run.fullWidth);
            int code = run.first;
            // The position in the run sets the code, so the order of characters must not change:
            // "！" is second in the run from 0x20 and gets 0x21. Every character must take two
            // bytes in code page 932, or the pairing shifts. For a character listed twice, emplace
            // keeps the first mapping.
            for (size_t i = 0; i + 1 < text.size(); i += 2, ++code)
                t.emplace(DoubleByteCode(text.substr(i, 2)), static_cast<uint8_t>(code));
        }
        return t;
    }();
    return table;
}

const std::vector<std::string>& LineStartTable() {
    static const std::vector<std::string> table = [] {
        std::vector<std::string> t;
        for (const char* c : kLineStartProhibited)
            t.push_back(Cp932(c));
        return t;
    }();
    return table;
}

struct NameRowCp932 {
    std::string key, latinJ, english, katakana, bare;
};

const std::array<NameRowCp932, cast::kNameRowCount>& NameTable() {
    static const std::array<NameRowCp932, cast::kNameRowCount> table = [] {
        std::array<NameRowCp932, cast::kNameRowCount> t;
        for (int i = 0; i < cast::kNameRowCount; ++i) {
            const cast::NameRow& row = cast::kNameTable[i];
            t[i] = {Cp932(row.key), Cp932(row.latinJ), Cp932(row.english), Cp932(row.katakana),
                    Cp932(row.bare)};
        }
        return t;
    }();
    return table;
}

// The full-width digit "０".."９" at text[i], or -1.
int FullWidthDigitAt(const std::string& text, size_t i) {
    if (i + 1 >= text.size() || static_cast<uint8_t>(text[i]) != 0x82)
        return -1;
    // The ten digits have consecutive trail bytes, so 82 53 gives 0x53 - 0x4F = 4.
    const int trail = static_cast<uint8_t>(text[i + 1]);
    return trail >= 0x4F && trail <= 0x58 ? trail - 0x4F : -1;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number the plain digits of text give, skipping everything else,
// held at INT_MAX.
int DigitValue(const std::string& text) {
    // Clamping after every digit keeps value * 10 + 9 well inside long long, however long the text
    // is. "12a3" gives 123.
    long long value = 0;
    for (char c : text)
        if (IsAsciiDigit(c))
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    return static_cast<int>(value);
}

void ReplaceEvery(std::string& text, const std::string& key, const std::string& by) {
    if (!key.empty())
        platform::MbReplaceAll(text, key, by);
}

} // namespace

bool ToHalfWidth(const std::string* source, std::string* destination) {
    if (source == nullptr || destination == nullptr)
        return false;
    const std::map<uint16_t, uint8_t>& table = HalfWidthTable();
    std::string out;
    // The result is collected in out, so source and destination may be the same string.
    for (size_t i = 0; i < source->size();) {
        const size_t length = platform::MbCharLength(*source, i);
        if (length == 2) {
            const auto found = table.find(DoubleByteCode(source->substr(i, 2)));
            if (found != table.end())
                out += static_cast<char>(found->second);
        } else {
            out += (*source)[i];
        }
        i += length;
    }
    *destination = std::move(out);
    return true;
}

bool FormatDigits(int* value, std::string& destination, int width) {
    destination.clear();
    if (value != nullptr && *value > 0) {
        // Digits come off the low end and go in at the front. With 1234 and width 3 the text
        // becomes "234" and *value is left at 1.
        while (destination.size() < 8 && static_cast<int>(destination.size()) < width) {
            destination.insert(destination.begin(), static_cast<char>('0' + *value % 10));
            *value /= 10;
            if (*value == 0)
                break;
        }
    }
    // Padding also covers widths beyond the 8-digit limit: 123456789 at width 10 gives
    // "0023456789" and leaves 1. The signed comparison makes a zero or negative width give an
    // empty text.
    if (static_cast<int>(destination.size()) < width)
        destination.insert(0, static_cast<size_t>(width) - destination.size(), '0');
    return true;
}

bool FullWidthDigitsToAscii(std::string& text) {
    if (text.empty())
        return false;
    std::string digits;
    // Pairs are taken blindly: for 82 50, "x", 82 51 they are (82 50), (x 82) and a lone 51, so
    // the result is "1".
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int digit = FullWidthDigitAt(text, i);
        if (digit >= 0)
            digits += static_cast<char>('0' + digit);
    }
    text = std::move(digits);
    return true;
}

int ParseFullWidthNumber(std::string& text, int* value) {
    // The false returned for an empty text can be ignored, because DigitValue then gives 0. The
    // text is left holding the plain digits.
    FullWidthDigitsToAscii(text);
    const int number = DigitValue(text);
    if (value != nullptr)
        *value = number;
    return number;
}

void ParseDigits(std::string& text, int* value) {
    if (text.empty())
        return;
    // The number must be read before the text is cleared. The text is emptied even when value is
    // null.
    const int number = DigitValue(text);
    text.clear();
    if (value != nullptr)
        *value = number;
}

void KeepDigits(std::string& text) {
    std::string kept;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            if (IsAsciiDigit(text[i]))
                kept += text[i];
            ++i;
        } else {
            // FullWidthDigitAt returns -1 when the second byte is missing, so a lone last byte is
            // dropped and the append copies a full pair.
            if (FullWidthDigitAt(text, i) >= 0)
                kept.append(text, i, 2);
            i += 2;
        }
    }
    text = std::move(kept);
}

void RemoveLeading(std::string& text, const std::string& token) {
    if (token.empty())
        return;
    // Each pass shortens the text by the token, so the loop ends; an empty token would erase
    // nothing, hence the check above. Token "ab" turns "ababc" into "c".
    while (platform::MbFind(text, token) == 0)
        text.erase(0, token.size());
}

bool IsLineStartProhibited(const std::string& text) {
    const std::string last = text.size() > 2 ? text.substr(text.size() - 2) : text;
    // An entry that could not be converted is empty and is skipped, as it stands for no character.
    // The others take two bytes, so a one-byte text matches none of them.
    for (const std::string& c : LineStartTable())
        if (!c.empty() && platform::MbContains(last, c))
            return true;
    return false;
}

void ReplaceNamesLatin(bool originalNames, std::string& text) {
    // Each row works on the text the earlier rows have already changed, so a name put in by one
    // row can be matched by a later row's key. Reordering the table can therefore change the
    // result.
    for (const NameRowCp932& row : NameTable())
        ReplaceEvery(text, row.key, originalNames ? row.latinJ : row.english);
}

void ReplaceNamesJapanese(bool originalNames, std::string& text) {
    // With originalNames, a row whose bare form is empty leaves its key in the text instead of
    // deleting it.
    for (const NameRowCp932& row : NameTable()) {
        if (!originalNames)
            ReplaceEvery(text, row.key, row.katakana);
        else if (!row.bare.empty())
            ReplaceEvery(text, row.key, row.bare);
    }
}
