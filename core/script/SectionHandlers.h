// What the scene driver and the panels make of some sections: the day
// records, the six-field text of the topic panel and the choice of the
// leave-taking block. The document's handlers (CVoskDoc) are built on these.
#pragma once

#include <string>
#include <string_view>

#include "core/script/ScriptList.h"
#include "core/script/Sections.h"

namespace script {

// The player's name and the two words that stand for it in script texts
// (all code page 932).
struct PlayerNames {
    std::string familyPlaceholder;
    std::string givenPlaceholder;
    std::string familyJ;        // profile "si"
    std::string givenJ;         // profile "mei"
    std::string familyLatin;    // profile "firstname"
    std::string givenLatin;     // profile "surname"
    bool originalNames = false; // the "Original name" option
};

// Today's record of one script: true with the "◆記録" value (the evaluated
// row for a conditional value, empty for a value line of another kind),
// false when the script has no such section.
bool DayRecordOf(CScriptList& script, const ConditionContext& context, std::string& record);

// Makes record entry day of the list: an existing entry is replaced; a list
// that is too short is filled with empty entries up to that day first, so
// that entry i is always day i.
void StoreRecord(CScriptList& records, int day, const std::string& record);

// The topic panel's text for a "◆話題" value: the three Japanese titles, then
// the three English ones, each followed by a full-width space, the player's
// name put in for the placeholders and the name tables applied. Empty when
// the value does not list three blocks, a block is missing or its first line
// lacks "・". The script's cursor ends on its first line whenever a block was
// found.
std::string BuildTopicText(CScriptList& script, std::string value, const PlayerNames& names);

// Puts the cursor on leave block result (0..2) of the "◆辞去" value line under
// the cursor. A missing block, an empty condition result or a result outside
// 0..2 puts it on the script's second line; a value line of neither kind or
// a value that does not split leaves it where it is.
void SelectLeaveBlock(CScriptList& script, int result, const ConditionContext& context);

} // namespace script
