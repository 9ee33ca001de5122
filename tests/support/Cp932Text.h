// Code page 932 bytes of a UTF-8 literal, for building script and panel text
// in tests; "?" when the literal has a character the code page lacks, so a
// wrong literal shows in the failure instead of vanishing.
#pragma once

#include <string>

#include "platform/CodePage.h"

namespace vlmtest {

inline std::string Cp932(const char* utf8) {
    return platform::Utf8ToCp932(utf8).value_or("?");
}

} // namespace vlmtest
