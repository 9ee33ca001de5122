/*
 * Turns the values of three script sections into a stored day record, the six titles of a topic
 * text, or a cursor placed on a leave block. Values reach these functions through FindSection and
 * EvaluateConditions, and block names are cut apart by SplitBlockNames. Both kinds of lookup move
 * the one cursor of the script they are given, so the order of calls matters: SelectLeaveBlock
 * needs the cursor still on the value line, and BuildTopicText rewinds after its jumps.
 */
#include "core/script/SectionHandlers.h"

#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"
#include "media/TextUtil.h"

namespace script {
namespace {

// One topic block: its first line must begin with "・" (the Japanese title);
// the second is the English title if it begins with "・", else a space.
bool ReadTopicTitles(CScriptList& script, std::string name, std::string& japanese,
                     std::string& english, bool& moved) {
    // JumpToBlock reports through its argument: an empty name afterwards means no such block. The
    // parameter is a copy, so the caller's name survives.
    script.JumpToBlock(name);
    if (name.empty())
        return false;
    // Set before the title is checked, so the caller also rewinds when the block exists but its
    // first line is unusable.
    moved = true;
    script.NextLine();
    const std::string first = script.NextLine();
    if (!StartsWith(first, kBullet))
        return false;
    japanese = first.substr(kBullet.size());
    const std::string& second = script.CurrentLine();
    english = StartsWith(second, kBullet) ? second.substr(kBullet.size()) : std::string(" ");
    return true;
}

void PutNames(std::string& text, const std::string& placeholder, const std::string& name) {
    ReplaceAll(text, placeholder, name);
}

} // namespace

bool DayRecordOf(CScriptList& script, const ConditionContext& context, std::string& record) {
    switch (FindSection(script, kSecRecord, record)) {
    case ValueKind::None:
        return false;
    case ValueKind::Absolute:
        return true;
    case ValueKind::Conditional:
        // FindSection left the cursor on the first condition line, which is where the evaluation
        // has to begin.
        record = EvaluateConditions(script, context);
        return true;
    case ValueKind::Other:
        record.clear();
        return true;
    }
    return false;
}

void StoreRecord(CScriptList& records, int day, const std::string& record) {
    if (day < 0)
        return;
    // With one entry and day 3, two empty ones are added; the walk below then runs off the end and
    // the record is appended as entry 3. With five entries it stops on entry 3, which is replaced.
    while (records.GetCount() < static_cast<std::size_t>(day))
        records.AddTail(std::string());
    records.Rewind();
    for (int i = 0; i < day && records.CurrentPos(); ++i)
        records.NextLine();
    if (records.CurrentPos())
        records.SetCurrentLine(record);
    else
        records.AddTail(record);
}

std::string BuildTopicText(CScriptList& script, std::string value, const PlayerNames& names) {
    if (Contains(value, kAbsolute))
        value = AbsoluteValue(value);
    std::string blocks[3];
    if (!SplitBlockNames(value, blocks))
        return {};
    std::string japanese;
    std::string english;
    bool moved = false;
    bool ok = true;
    for (const std::string& block : blocks) {
        std::string titleJ;
        std::string titleE;
        if (!ReadTopicTitles(script, block, titleJ, titleE, moved)) {
            ok = false;
            break;
        }
        japanese += titleJ + std::string(kIdeoSpace);
        english += titleE + std::string(kIdeoSpace);
    }
    if (moved)
        script.Rewind();
    if (!ok)
        return {};
    // Both halves hold the same placeholder words; only the spelling put in for them differs.
    PutNames(japanese, names.familyPlaceholder, names.familyJ);
    PutNames(japanese, names.givenPlaceholder, names.givenJ);
    ReplaceNamesJapanese(names.originalNames, japanese);
    PutNames(english, names.familyPlaceholder, names.familyLatin);
    PutNames(english, names.givenPlaceholder, names.givenLatin);
    ReplaceNamesLatin(names.originalNames, english);
    return japanese + english;
}

void SelectLeaveBlock(CScriptList& script, int result, const ConditionContext& context) {
    const std::string line = script.CurrentLine();
    std::string value;
    bool toSecondLine = false;
    if (Contains(line, kAbsolute)) {
        value = AbsoluteValue(line);
    } else if (Contains(line, kCheck)) {
        value = EvaluateConditions(script, context);
        // An empty result has no names to split, so it goes straight to the fallback at the end.
        toSecondLine = value.empty();
    } else {
        return;
    }
    if (!toSecondLine) {
        std::string blocks[3];
        if (!SplitBlockNames(value, blocks))
            return;
        if (result >= 0 && result < 3) {
            script.JumpToBlock(blocks[result]);
            // The jump empties the name of a block it cannot find; control then falls through to
            // the second line.
            if (!blocks[result].empty())
                return;
        }
    }
    script.Rewind();
    script.NextLine();
}

} // namespace script
