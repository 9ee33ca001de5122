// The pace of the game loop: how long it may sleep after a pass, from what the
// pass's steps asked for, across a wrap of the tick count.
#include "core/IdlePace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each case plays one whole pass: BeginPass, the requests made by ask, then EndPass with the time
// the pass ended. Until AllTold is called the sleep is capped at kPollMs, since a step may still
// have something it has not told; after it the cap is kLongestSleepMs.
TEST(IdlePace, SleepFollowsWhatThePassAsked) {
    struct Case {
        std::string what;
        // Takes the start tick so that every deadline is relative to it and the same case can run
        // at both start values.
        std::function<void(uint32_t start)> ask;
        uint32_t elapsed; // ms the pass took
        uint32_t sleep;
    };
    const Case cases[] = {
        {"nothing asked: the bounded poll", [](uint32_t) {}, 0, idle::kPollMs},
        {"a deadline beyond the poll, not all told", [](uint32_t s) { idle::DueAt(s + 2000); }, 0,
         idle::kPollMs},
        {"a deadline within the poll", [](uint32_t s) { idle::DueAt(s + 3); }, 1, 2},
        {"all told: up to the deadline",
         [](uint32_t s) {
             // The deadline counts from the start, not from the end of the pass: 700 ms less the
             // 10 ms already spent leaves 690.
             idle::DueAt(s + 700);
             idle::AllTold();
         },
         10, 690},
        {"all told, the earliest of several",
         [](uint32_t s) {
             idle::DueAt(s + 900);
             idle::DueAt(s + 40);
             idle::DueAt(s + 300);
             idle::AllTold();
         },
         0, 40},
        {"all told, far away: the longest sleep",
         [](uint32_t s) {
             idle::DueAt(s + 10000);
             idle::AllTold();
         },
         0, idle::kLongestSleepMs},
        {"all told, nothing due", [](uint32_t) { idle::AllTold(); }, 0, idle::kLongestSleepMs},
        {"a deadline already passed: at once", [](uint32_t s) { idle::DueAt(s - 5); }, 0, 0},
        {"moving, not all told: the bounded poll", [](uint32_t s) { idle::Moving(s); }, 1,
         idle::kPollMs},
        {"moving: the next frame",
         [](uint32_t s) {
             idle::Moving(s);
             idle::AllTold();
         },
         1, idle::kFrameMs - 1},
        {"moving, the last frame drawn earlier: a frame after it",
         [](uint32_t s) {
             // Moving takes the tick of the last frame, so 10 ms of the frame time are already
             // used up.
             idle::Moving(s - 10);
             idle::AllTold();
         },
         0, idle::kFrameMs - 10},
        {"moving, a slow frame: at once",
         [](uint32_t s) {
             idle::Moving(s);
             idle::AllTold();
         },
         idle::kFrameMs + 5, 0},
        {"moving beats a later deadline",
         [](uint32_t s) {
             idle::DueAt(s + 500);
             idle::Moving(s);
             idle::AllTold();
         },
         0, idle::kFrameMs},
    };
    // From 0xFFFFFFF0 a deadline of start + 40 wraps to 24, a smaller number than the start, yet
    // the sleep must still come out as 40.
    for (const uint32_t start : {1000u, 0xFFFFFFF0u}) { // also across the wrap
        for (const Case& c : cases) {
            idle::BeginPass();
            c.ask(start);
            EXPECT_EQ(idle::EndPass(start + c.elapsed), c.sleep) << c.what << " at " << start;
        }
    }
}

TEST(IdlePace, APassForgetsWhatTheLastOneAsked) {
    idle::BeginPass();
    idle::Moving(100);
    idle::AllTold();
    EXPECT_EQ(idle::EndPass(100), idle::kFrameMs);
    // This pass asks for nothing. A leftover AllTold would give kLongestSleepMs, and together with
    // a leftover Moving kFrameMs, instead of the poll.
    idle::BeginPass();
    EXPECT_EQ(idle::EndPass(100), idle::kPollMs);
}

} // namespace
