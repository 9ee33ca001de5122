// Paths of the engine to file-system paths. Inside the engine a path may use
// backslashes ("/home/u/game/Bmp\\PART_COM.BMP") and any letter case, as the
// data was laid out for a case-insensitive file system.
#pragma once

#include <string>

namespace platform {

// Backslashes become '/', repeated separators collapse to one, and each
// component that does not exist with its exact spelling is replaced by the
// directory entry equal to it without regard to ASCII case (the first in
// sorted order). Components that match nothing are kept as written, so the
// result names where the file would be.
std::string ToFileSystemPath(const std::string& dataPath);

// The folder of the running program (/proc/self/exe), ending with '/'.
std::string GetProgramFolder();

// True when ToFileSystemPath(path) names an existing file or folder.
bool FileExistsNoCase(const std::string& path);

} // namespace platform
