// The condition context of the document: its day flags (none for the three
// characters who are not heroines) and its table of initials.
#pragma once

#include "core/script/Sections.h"

class CVoskDoc;

namespace script {

ConditionContext DocConditionContext(const CVoskDoc& doc);

} // namespace script
