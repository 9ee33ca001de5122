#include "platform/Toolkit.h"

#include <cstdlib>

#include <malloc.h>

namespace platform {

namespace {

// Blocks of this size and larger are mapped on their own. Setting it turns
// off glibc's rising threshold, which after the first freed picture would
// keep every later picture in the heap.
constexpr int kMmapThreshold = 128 * 1024;

} // namespace

void PrepareToolkit() {
    ::setenv("GDK_GL", "disable", 0);
    // The programs place their own windows, which Wayland does not let a
    // client do: they run through the X server of a Wayland session unless
    // the user chose a backend.
    ::setenv("GDK_BACKEND", "x11", 0);
    ::mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
}

} // namespace platform
