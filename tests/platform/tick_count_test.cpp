/*
 * Checks tick differences across the 32-bit wrap, using a clock the test moves by hand.
 */
#include "platform/TickCount.h"

#include <gtest/gtest.h>

TEST(TickCount, InjectedClockAndWrapSafeDifference) {
    uint32_t now = 0xFFFFFFF0u;
    platform::SetTickSource([&] { return now; });
    const uint32_t start = platform::GetTickCount();
    // The sum wraps to 0x10, yet the difference stays 0x20.
    now += 0x20;
    EXPECT_EQ(platform::TicksSince(start, platform::GetTickCount()), 0x20u);
    // An empty source restores the real clock; the lambda refers to a local.
    platform::SetTickSource({});
    const uint32_t a = platform::GetTickCount();
    EXPECT_LE(platform::TicksSince(a, platform::GetTickCount()), 1000u);
}
