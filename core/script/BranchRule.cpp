// The branch rule of the branching commands: the line after a branching
// command may be a branch line naming a label prefix; the command's case
// number completes the label's name.
#include "core/script/BranchRule.h"

#include "core/VoskDoc.h"
#include "core/script/CommandArgs.h"
#include "core/script/CommandWords.h"
#include "core/script/ScriptText.h"
#include "media/TextUtil.h"

namespace script {

std::string LineAfterCursor(CScriptList& script) {
    const CScriptList::Position here = script.CurrentPos();
    script.NextLine();
    std::string following = script.CurrentLine();
    script.SetCurrentPos(here);
    return following;
}

bool BranchLineFollows(CScriptList& script) {
    return Contains(LineAfterCursor(script), kBranchWord);
}

} // namespace script

void CVoskDoc::BranchByCase(int caseNumber) {
    CScriptList& script = m_scripts[m_nHeroine];
    const std::string branch = script::LineAfterCursor(script);
    script.NextLine(); // past the command: a command without a branch line ends here
    if (!script::Contains(branch, script::kBranchWord))
        return;
    std::string digits;
    int value = caseNumber < 0 ? 0 : caseNumber;
    FormatDigits(&value, digits, 2);
    std::string label = script::ArgumentAfterHead(branch) + digits;
    // Not found: the cursor stays on the branch line, which is then skipped.
    script.JumpToLabel(label);
}
