// The folder for temporary files: $TMPDIR or /tmp, always ending with '/'.
#pragma once

#include <string>

namespace platform {

std::string GetTempPath();

} // namespace platform
