/*
 * Picks the temporary folder; an empty TMPDIR counts as unset, so back() is valid.
 */
#include "platform/TempPath.h"

#include <cstdlib>

namespace platform {

std::string GetTempPath() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

} // namespace platform
