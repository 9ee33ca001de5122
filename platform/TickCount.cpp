/*
 * Returns a replaceable source's value when one is set, else steady-clock milliseconds cut to 32
 * bits.
 */
#include "platform/TickCount.h"

#include <chrono>

namespace platform {
namespace {

std::function<uint32_t()>& TickSource() {
    static std::function<uint32_t()> source;
    return source;
}

} // namespace

uint32_t GetTickCount() {
    if (const auto& source = TickSource())
        return source();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: 4294967296 ms gives 0.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<uint32_t()> source) { TickSource() = std::move(source); }

} // namespace platform
