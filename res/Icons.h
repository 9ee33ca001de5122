// The main window's icon (resource 128) as 32 x 32 XPM data.
#pragma once

namespace res {

extern const char* const kMainIconXpm[];

} // namespace res
