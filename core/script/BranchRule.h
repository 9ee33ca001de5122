// The branch line that may follow a branching command.
#pragma once

#include <string>

#include "core/script/ScriptList.h"

namespace script {

// The line after the cursor line (empty when there is none); the cursor is
// left where it was.
std::string LineAfterCursor(CScriptList& script);
// True when the line after the cursor line is a branch line.
bool BranchLineFollows(CScriptList& script);

} // namespace script
