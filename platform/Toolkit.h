// Settings of the toolkit and the C library that must be made before the GUI
// starts: call PrepareToolkit() before wxWidgets initialises GTK (in the
// application object's constructor, or before wxEntryStart).
#pragma once

namespace platform {

// Keeps GDK from opening OpenGL at display start, unless the user's own
// GDK_GL setting says otherwise: the programs draw with cairo only, and the
// GL driver that GDK would load to choose its visuals (Mesa's software
// rasteriser with LLVM where there is no hardware driver, as under Xvfb)
// costs about 50 MB resident. Also fixes malloc's threshold for mapping
// large blocks on their own, so that a picture's pixels go back to the
// system when it is freed instead of staying in the heap. Chooses GDK's X11
// backend unless GDK_BACKEND is set: the programs place their own windows.
void PrepareToolkit();

} // namespace platform
