// The test program's own virtual display, so that windows of other tests
// running at the same time never cover its screenshots. Falls back to the
// display the test was given when no X server program can be started.
#pragma once

#include "tests/support/DesktopSession.h"

namespace vlmtest {

class PrivateDisplay {
public:
    // Starts the display once per program and points DISPLAY at it.
    static void Ensure() { static const DesktopSession display{WindowManager::None}; }
};

} // namespace vlmtest
