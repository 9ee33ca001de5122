#include "core/IdlePace.h"

#include <algorithm>

namespace idle {
namespace {

// What the running pass has asked for. The game loop runs on the
// user-interface thread only.
struct Pass {
    bool anyDue = false;
    uint32_t earliest = 0; // valid when anyDue
    bool allTold = false;
};
Pass g_pass;

// True when tick a comes before tick b on the wrapping tick count.
bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

} // namespace

void DueAt(uint32_t tick) {
    if (!g_pass.anyDue || Before(tick, g_pass.earliest))
        g_pass.earliest = tick;
    g_pass.anyDue = true;
}

void Moving(uint32_t lastFrame) {
    DueAt(lastFrame + kFrameMs);
}

void AllTold() {
    g_pass.allTold = true;
}

void BeginPass() { // nothing of the last pass is kept
    g_pass = Pass{};
}

uint32_t EndPass(uint32_t now) {
    const uint32_t longest = g_pass.allTold ? kLongestSleepMs : kPollMs;
    uint32_t wait = longest;
    if (g_pass.anyDue)
        wait = Before(now, g_pass.earliest) ? std::min(g_pass.earliest - now, longest) : 0;
    g_pass = Pass{};
    return wait;
}

} // namespace idle
