/*
 * Cuts the argument out of a script command's line and turns it, or a piece of game state, into a
 * number, a branch case or a table slot. The argument functions run through the same steps: find
 * where the argument starts, trim ASCII white space, then deal with full-width spaces; they differ
 * in the starting point and in that last step. No state is kept between calls. The cases 0 to 2 go
 * to BranchByCase, which adds them as digits to a label prefix.
 */
#include "core/script/CommandArgs.h"

#include <climits>
#include <vector>

#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"
#include "media/TextUtil.h"
#include "res/AlbumTables.h"

namespace script {
namespace {

constexpr std::string_view kCgPrefix = "LVCG";
// Four double-byte characters make a command word. ArgumentAfterHead cuts by this count and does
// not check which word stands there.
constexpr std::size_t kWordBytes = 8;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes everything up to and including the first full-width space, if any.
void CutThroughFirstIdeoSpace(std::string& text) {
    // The space may stand anywhere: "12", a full-width space and "34" leave "34", while text
    // without such a space stays whole.
    const std::size_t space = Find(text, kIdeoSpace);
    if (space != std::string::npos)
        text.erase(0, space + kIdeoSpace.size());
}

std::string TextAfter(std::string_view line, std::string_view word) {
    const std::size_t at = Find(line, word);
    return std::string(at == std::string_view::npos ? line : line.substr(at + word.size()));
}

// Start offsets of the characters of text.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos))
        starts.push_back(pos);
    return starts;
}

// The digit value of a full-width digit at pos, else -1.
int FullWidthDigitAt(std::string_view text, std::size_t pos) {
    // The length is tested first because the trail byte is read next. The bytes 82 51 give 0x51 -
    // 0x4F = 2.
    if (pos + 1 >= text.size() || static_cast<unsigned char>(text[pos]) != 0x82)
        return -1;
    const int trail = static_cast<unsigned char>(text[pos + 1]);
    return trail >= 0x4F && trail <= 0x58 ? trail - 0x4F : -1;
}

} // namespace

std::string ArgumentAfterWord(std::string_view line, std::string_view word) {
    std::string argument = TextAfter(line, word);
    TrimLeadingAsciiSpace(argument);
    CutThroughFirstIdeoSpace(argument);
    return argument;
}

std::string ArgumentAfterWordKeepSpaces(std::string_view line, std::string_view word) {
    std::string argument = TextAfter(line, word);
    TrimLeadingAsciiSpace(argument);
    // A full-width space further inside survives, so choices or a location can contain one.
    RemoveOneLeadingIdeoSpace(argument);
    return argument;
}

std::string ArgumentAfterHead(std::string_view line) {
    // The min keeps substr from throwing on a line shorter than the word; the argument is then
    // empty.
    std::string argument(line.substr(std::min(line.size(), kWordBytes)));
    TrimLeadingAsciiSpace(argument);
    CutThroughFirstIdeoSpace(argument);
    return argument;
}

bool ArgumentAfterSpace(std::string_view line, std::string& argument) {
    const std::size_t ascii = Find(line, " ");
    const std::size_t ideo = Find(line, kIdeoSpace);
    // npos is the largest value, so min picks the space that exists and yields npos only when both
    // are absent.
    const std::size_t first = std::min(ascii, ideo);
    if (first == std::string_view::npos)
        return false;
    argument.assign(line.substr(first));
    TrimLeadingAsciiSpace(argument);
    RemoveLeading(argument, std::string(kIdeoSpace));
    return true;
}

int AsciiNumber(std::string_view text) {
    std::string digits(text);
    int value = 0;
    ParseDigits(digits, &value);
    return value;
}

std::string VoiceNumberText(std::string_view text) {
    std::string digits;
    // Going by whole characters keeps a trail byte from being read as a lead byte. Once one
    // full-width digit is found, everything else is dropped, ASCII digits included.
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        const int digit = FullWidthDigitAt(text, pos);
        if (digit >= 0)
            digits += static_cast<char>('0' + digit);
    }
    return digits.empty() ? std::string(text) : digits;
}

int SaturatingAdd(int score, int amount) {
    // Compared before adding, since signed overflow is undefined. With amount 10, a score above
    // INT_MAX - 10 gives INT_MAX.
    if (amount > 0 && score > INT_MAX - amount)
        return INT_MAX;
    if (amount < 0 && score < INT_MIN - amount)
        return INT_MIN;
    return score + amount;
}

int VisitCase(int visit) {
    return visit >= 1 && visit <= 3 ? visit - 1 : 0;
}

int ScoreCase(int score, int n) {
    if (score < n)
        return 0;
    return score == n ? 1 : 2;
}

int WeekendSaturday(int day) {
    if (day < 6)
        return 5;
    // Sunday 6 already looks ahead to 12, while Saturday 12 still gives itself. CmdBranchWeekend
    // takes the result plus one as the Sunday.
    if (day <= 12)
        return 12;
    if (day <= 19)
        return 19;
    return 26;
}

int WeekendCase(bool saturdayBooked, bool sundayBooked) {
    if (saturdayBooked)
        return 0;
    return sundayBooked ? 1 : 2;
}

int YesterdayCase(int flags) {
    if (flags & 0x40)
        return 2;
    return (flags & 0x80) ? 1 : 0;
}

int AppointmentDay(int number) {
    // The range test below must match the length of this table. CmdDate relies on -1 for number 6,
    // which it handles as the ending choice.
    constexpr int kDays[] = {5, 6, 13, 20, 26};
    return number >= 1 && number <= 5 ? kDays[number - 1] : -1;
}

int CgNumberOfName(std::string_view name) {
    const std::size_t at = Find(name, kCgPrefix);
    if (at == std::string_view::npos)
        return -1;
    const std::string_view code = name.substr(at + kCgPrefix.size());
    if (code.size() < 4)
        return -1;
    for (std::size_t i = 0; i < 4; ++i)
        if (!IsAsciiDigit(code[i]))
            return -1;
    // Counted in characters, so the cut cannot split a double-byte one. "LVCG0312" gives 12.
    const std::vector<std::size_t> starts = CharacterStarts(name);
    const std::size_t lastTwo = starts.size() >= 2 ? starts[starts.size() - 2] : 0;
    return AsciiNumber(name.substr(lastTwo));
}

int AlbumSlotOf(int heroine, int number) {
    if (heroine < 0 || heroine >= album::kPages)
        return -1;
    for (int slot = 0; slot < album::kGameSlots; ++slot)
        if (album::g_aCgOrder[heroine][slot] == number)
            return slot;
    return -1;
}

} // namespace script
