// The script's marker words as std::string, for building script text in tests.
// Header-only: include it only from tests that link vlm_game.
#pragma once

#include <string>

#include "core/script/ScriptWords.h"

namespace vlmtest::words {

inline const std::string kSp(script::kIdeoSpace);
inline const std::string kAbs(script::kAbsolute);
inline const std::string kChk(script::kCheck);
inline const std::string kTbl(script::kTableRow);
inline const std::string kEnd(script::kEndLine);
inline const std::string kDot(script::kBullet);

} // namespace vlmtest::words
