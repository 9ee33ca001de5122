// Font queries answered by fontconfig: whether a Japanese (Shift-JIS) font is
// installed, and which installed family stands for the face names the game
// asks for ("MS Gothic" and "Courie").
#pragma once

#include <string>

namespace platform {

// True when an installed font family covers Japanese (fontconfig ":lang=ja").
bool IsShiftJisFontInstalled();

// The installed family to draw a face with: for "MS Gothic" a Japanese gothic
// family (fixed or dual width preferred), for any other face the family that
// fontconfig matches for it, falling back to the fixed-pitch family
// ("monospace"). Empty only when fontconfig knows no font at all.
std::string ResolveFontFamily(const std::string& face);

} // namespace platform
