// The album viewer VLMAlbum as a program of the game's sources: its names,
// its one required archive, no bars, no idle work, and its two panels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/ProgramInfo.h"

namespace album_app {

inline constexpr const char* kTitle = "VLM Album";
inline constexpr const char* kInstanceMutex = "VLM Album Project";
inline constexpr const char* kWindowAtom = "vlmalbumwindow";
inline constexpr uint64_t kMinFreeDiskBytes = 100ull * 1024 * 1024;
extern const char* const kLowDiskSpace;

// Only the picture archive: "Bmp.arc".
std::vector<std::string> RequiredArchives();

// The document's panels: the album viewer's index, then its album page.
std::span<const PanelSlot> PanelSlots();

} // namespace album_app

extern const CProgramInfo kAlbumProgram;
