// The game program's entry point.
#include "core/VoskApp.h"

wxIMPLEMENT_APP(CVoskApp);
