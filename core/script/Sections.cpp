/*
 * Finds a section in a day script and works out its value, choosing a table row by testing
 * conditions against day flags. FindSection leaves the cursor on the value line; for a conditional
 * value EvaluateConditions goes on from there, parsing each line with ParseCondition and testing
 * it with CountMatchingDays. The failed conditions form a number that says how many table rows to
 * skip. Game state comes in only through ConditionContext, while the list's cursor is the state
 * shared between the steps.
 */
#include "core/script/Sections.h"

#include <algorithm>
#include <climits>

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"

namespace script {
namespace {

constexpr int kMaskBits = 32;

// The first full-width or single-byte space, whichever comes first.
struct Separator {
    std::size_t at = std::string::npos;
    std::size_t size = 0;
};

Separator FirstSeparator(std::string_view text) {
    const std::size_t wide = Find(text, kIdeoSpace);
    const std::size_t narrow = text.find(' ');
    if (wide == std::string::npos && narrow == std::string::npos)
        return {};
    // Either position may be npos here, but not both, so a wide space wins only when it exists and
    // stands before the narrow one.
    if (narrow == std::string::npos || (wide != std::string::npos && wide < narrow))
        return {wide, kIdeoSpace.size()};
    return {narrow, 1};
}

// The first full-width space, or if there is none the first single-byte one.
Separator PreferWideSeparator(std::string_view text) {
    // A wide space wins even when a narrow one comes earlier, so a field may contain single-byte
    // spaces as long as a wide one follows it.
    const std::size_t wide = Find(text, kIdeoSpace);
    if (wide != std::string::npos)
        return {wide, kIdeoSpace.size()};
    const std::size_t narrow = text.find(' ');
    if (narrow != std::string::npos)
        return {narrow, 1};
    return {};
}

// The decimal value of the plain digits of a field, everything else skipped;
// an empty field leaves value unchanged.
void ReadDigits(std::string_view field, int& value) {
    if (field.empty())
        return;
    // Saturates instead of overflowing on an absurdly long number.
    long long total = 0;
    // "1a2" gives 12, and a field that has text but no digits gives 0, unlike an empty one.
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            total = std::min<long long>(total * 10 + (c - '0'), INT_MAX);
    }
    value = static_cast<int>(total);
}

// Reads the field as a binary number with bit 0 at the right: "1010" gives 10. Characters other
// than '1' count as 0, and only the last 32 characters are used.
uint32_t ReadMask(std::string_view field) {
    uint32_t mask = 0;
    const std::size_t n = field.size();
    for (std::size_t bit = 0; bit < n && bit < kMaskBits; ++bit) {
        if (field[n - 1 - bit] == '1')
            mask |= uint32_t{1} << bit;
    }
    return mask;
}

void DropFront(std::string& text, std::size_t count) {
    text.erase(0, count < text.size() ? count : text.size());
}

} // namespace

ValueKind FindSection(CScriptList& list, std::string_view word, std::string& value) {
    value.clear();
    if (list.IsEmpty())
        return ValueKind::None;
    list.Rewind();
    bool found = false;
    while (list.CurrentPos()) {
        // NextLine returns the line under the cursor and moves on, so after a match the cursor is
        // already on the value line.
        if (Contains(list.NextLine(), word)) {
            found = true;
            break;
        }
    }
    if (!found || !list.CurrentPos())
        return ValueKind::None;
    const std::string& line = list.CurrentLine();
    if (Contains(line, kAbsolute)) {
        value = AbsoluteValue(line);
        return ValueKind::Absolute;
    }
    if (Contains(line, kCheck)) {
        // The whole line is handed out and the cursor stays on it, so EvaluateConditions can still
        // start here.
        value = line;
        return ValueKind::Conditional;
    }
    return ValueKind::Other;
}

bool IsFalseValue(std::string_view value) {
    return Contains(value, kFalse);
}

// Cuts fields off the front of rest one after another. After the check word, "AB 1000000 0000000
// 0000000 0000000 2 0101 " gives the character for "AB", a 28-character day run, threshold 2 and
// mask 5. The separator after the mask is required.
bool ParseCondition(std::string_view line, const ConditionContext& context, int& threshold,
                    Condition& condition) {
    condition = Condition();
    const std::size_t word = Find(line, kCheck);
    std::string rest(word == std::string::npos ? line : line.substr(word + kCheck.size()));
    TrimLeadingAsciiSpace(rest);
    RemoveOneLeadingIdeoSpace(rest);
    if (FirstSeparator(rest).at == std::string::npos)
        return false;

    // Whose flags: always the first two bytes.
    condition.character = context.characterOf(std::string_view(rest).substr(0, 2));
    DropFront(rest, 2);
    TrimLeadingAsciiSpace(rest);
    RemoveOneLeadingIdeoSpace(rest);
    TrimLeadingAsciiSpace(rest);

    // Four week masks, run together.
    for (int week = 0; week < 4; ++week) {
        const Separator sep = FirstSeparator(rest);
        if (sep.at == std::string::npos)
            return false;
        // The runs are joined as they stand, so character d means day d only if the earlier weeks
        // have their full length.
        condition.days.append(rest, 0, sep.at);
        DropFront(rest, sep.at + sep.size);
        TrimLeadingAsciiSpace(rest);
    }

    // The threshold; a condition that ends here is malformed too.
    const Separator afterThreshold = FirstSeparator(rest);
    if (afterThreshold.at == std::string::npos)
        return false;
    // A full-width space directly at this point makes the field empty, and the threshold carried
    // over from the previous line stays in force.
    ReadDigits(std::string_view(rest).substr(0, afterThreshold.at), threshold);
    condition.threshold = threshold;
    DropFront(rest, afterThreshold.at + afterThreshold.size);
    TrimLeadingAsciiSpace(rest);

    // The flag mask, then free text that may ask for OR matching.
    const Separator afterMask = PreferWideSeparator(rest);
    if (afterMask.at == std::string::npos)
        return false;
    condition.orMode = Contains(rest, kOr);
    condition.mask = ReadMask(std::string_view(rest).substr(0, afterMask.at));
    return true;
}

int CountMatchingDays(const Condition& condition, const ConditionContext& context) {
    int count = 0;
    const std::size_t days = condition.days.size() < kDayCount ? condition.days.size() : kDayCount;
    for (std::size_t d = 0; d < days; ++d) {
        if (condition.days[d] != '1')
            continue;
        const uint32_t flags = static_cast<uint32_t>(context.dayFlags(condition.character, int(d)));
        // With mask 5, flags 4 match in OR mode but not in AND mode. A zero mask does not match in
        // OR mode and matches any flags in AND mode.
        const bool match = condition.orMode ? (flags & condition.mask) != 0
                                            : (flags & condition.mask) == condition.mask;
        if (match)
            ++count;
    }
    return count;
}

// The conditions form a binary number of failures: if the first and third of three fail, failed is
// 1 + 4 = 5, so five rows are skipped and the sixth is taken. If none fails, the first row is
// taken.
std::string EvaluateConditions(CScriptList& list, const ConditionContext& context) {
    const CScriptList::Position start = list.CurrentPos();
    uint32_t failed = 0;
    // Lives outside the loop because a condition line may leave its threshold out and inherit the
    // one before.
    int threshold = 0;
    int k = 0;
    CScriptList::Position row;
    while (true) {
        row = list.CurrentPos();
        if (!row)
            break; // the script ended before the table
        const std::string line = list.NextLine();
        if (!Contains(line, kCheck)) {
            list.SetCurrentPos(row); // back onto the first table row
            break;
        }
        Condition condition;
        if (!ParseCondition(line, context, threshold, condition)) {
            list.SetCurrentPos(start);
            return {};
        }
        // A threshold of 0 is met even with no matching day. The limit on k keeps the shift within
        // 32 bits; later conditions are still parsed but cannot change the row.
        if (CountMatchingDays(condition, context) < condition.threshold && k < 32)
            failed |= uint32_t{1} << k;
        ++k;
    }
    for (uint32_t i = 0; i < failed && list.CurrentPos(); ++i)
        list.NextLine();
    const std::string& chosen = list.CurrentLine();
    // A table with too few rows leads the cursor to the end or onto a line that is no table row;
    // neither may be taken for a value.
    if (!list.CurrentPos() || !Contains(chosen, kTableRow))
        return {};
    return TableRowValue(chosen);
}

int CharacterFromInitial(std::string_view text, const std::string* initials, int count,
                         int fallback) {
    for (int i = 0; i < count; ++i) {
        // An empty initial is one that could not be converted and must not count as a match.
        if (!initials[i].empty() && Contains(text, initials[i]))
            return i;
    }
    return fallback;
}

// Only two separators are consumed: "A B C D" gives "A", "B" and "C D". Two separators in a row
// give an empty name. On failure the first name may already have been written.
bool SplitBlockNames(std::string_view value, std::string names[3]) {
    std::string rest(value);
    for (int i = 0; i < 2; ++i) {
        const Separator sep = PreferWideSeparator(rest);
        if (sep.at == std::string::npos)
            return false;
        names[i] = rest.substr(0, sep.at);
        rest.erase(0, sep.at + sep.size);
    }
    names[2] = rest;
    return true;
}

} // namespace script
