// Button images of the main toolbar that the desktop's icon theme has no
// counterpart for, as 16 x 15 XPM data.
#pragma once

namespace res {

extern const char* const kMusicButtonXpm[];
extern const char* const kSoundButtonXpm[];

constexpr int kToolButtonWidth = 16;
constexpr int kToolButtonHeight = 15;

} // namespace res
