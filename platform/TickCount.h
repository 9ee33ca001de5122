// The system tick count: milliseconds from a monotonic clock as an unsigned
// 32-bit number that wraps, like the one every wait in the game compares.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

uint32_t GetTickCount();

// Replaces the clock (tests); an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);

// Milliseconds from `start` to `now`, correct across a wrap of the counter.
inline uint32_t TicksSince(uint32_t start, uint32_t now) { return now - start; }

} // namespace platform
