// Sections of a day script and their values.
//
// A section is a line holding a section word ("◆本編", ...) followed by its
// value line: "□ＡＢＳ" and a value, or one or more condition lines
// "□ＣＨＫ" followed by table rows "□ＴＢＬ", one of which the conditions
// choose. The document's finders (CVoskDoc) are built on these functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/script/ScriptList.h"

namespace script {

enum class ValueKind {
    None,        // no such section
    Other,       // the section's value line is neither of the two kinds
    Absolute,    // "□ＡＢＳ": value holds the unconditional value
    Conditional, // "□ＣＨＫ": value holds the first condition line
};

// Looks for the first line holding word; the line after it is the value
// line, on which the cursor is left. An empty list, a missing section or a
// section word on the last line give None (the cursor is then wherever the
// search ended). Other: the cursor is on the value line, value empty.
ValueKind FindSection(CScriptList& list, std::string_view word, std::string& value);

// True when a value says that its section does not apply ("ＦＡＬＳＥ").
bool IsFalseValue(std::string_view value);

// What the condition evaluator needs of the game state.
struct ConditionContext {
    // The day flags of character 0..14 on day 0..27 (0 for a character that
    // has no flags).
    std::function<int(int character, int day)> dayFlags;
    // The character whose initial the two bytes hold (CharacterFromInitial).
    std::function<int(std::string_view initial)> characterOf;
};

// One parsed condition line.
struct Condition {
    int character = 0;
    std::string days; // the day selector run: character d is day d
    int threshold = 0;
    uint32_t mask = 0;   // the flag bits to test
    bool orMode = false; // OR: any bit of the mask; AND: every bit
};

// Parses a condition line. threshold carries the previous line's threshold
// in (a threshold field without text keeps it) and the new one out. False for
// a malformed line.
bool ParseCondition(std::string_view line, const ConditionContext& context, int& threshold,
                    Condition& condition);

// The number of selected days on which the character's flags match the mask.
int CountMatchingDays(const Condition& condition, const ConditionContext& context);

// Evaluates the condition lines from the cursor on and returns the value of
// the chosen table row (row r: the set of failed conditions is r, condition
// k having the bit 2^k), leaving the cursor on that row. A missing row gives
// the empty value with the cursor where the row should be; a malformed
// condition line gives the empty value with the cursor back where it began.
std::string EvaluateConditions(CScriptList& list, const ConditionContext& context);

// Index 0..14 of the first initial in table order that the text holds, or
// fallback when none does.
int CharacterFromInitial(std::string_view text, const std::string* initials, int count,
                         int fallback);

// Splits a list of three block names separated by full-width or single-byte
// spaces; the third name is whatever remains. False when a separator is
// missing.
bool SplitBlockNames(std::string_view value, std::string names[3]);

} // namespace script
