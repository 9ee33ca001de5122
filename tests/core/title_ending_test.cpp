// Timing and step tables of the title slideshow and the ending sequence, on
// an injected tick count.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EndingSequence.h"
#include "core/TitleShow.h"
#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"
#include "tests/support/TestHome.h"

namespace {

// Runs each parameterised test from two clock starts, set before any sequence object is created.
// The tick source reads now through this fixture, so TearDown removes it.
class Sequences : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        now = GetParam();
        platform::SetTickSource([this] { return now; });
    }
    void TearDown() override { platform::SetTickSource(nullptr); }

    // Runs the sequence from its creation on one idle pass per millisecond
    // tick and records when each step came.
    template <class Due, class Next>
    std::vector<std::pair<uint32_t, int>> Run(Due due, Next next, uint32_t span) {
        std::vector<std::pair<uint32_t, int>> steps;
        const uint32_t start = now;
        // Passes are 100 ms apart and the delays are multiples of 100, so steps are recorded at
        // their exact times. The offset t is stored, not the clock, which makes the results
        // independent of the start value and of the 32-bit wrap.
        for (uint32_t t = 0; t <= span; t += 100) {
            now = start + t;
            if (due())
                steps.emplace_back(t, next());
        }
        return steps;
    }

    uint32_t now = 0;
};

TEST_P(Sequences, TitleFirstFrameAfterTenSecondsThenSeventyTwoSecondsACycle) {
    CTitleShow title;
    const auto steps =
        Run([&] { return title.IsDue(); }, [&] { return title.NextStep(); }, 10000 + 2 * 72000);
    // The first frame at 10 s plus two cycles of 17 steps make 35 entries. A cycle is steps 1 to
    // 16 and then 0: 8 x 2 s + 8 x 6 s + 8 s = 72 s.
    ASSERT_GE(steps.size(), 35u);
    EXPECT_EQ(steps[0], std::make_pair(10000u, 1));
    // Each step stays for the delay chosen when the one before it was left.
    for (size_t i = 1; i < steps.size(); ++i) {
        const int shown = steps[i - 1].second;
        const uint32_t stayed = steps[i].first - steps[i - 1].first;
        // A logo frame (odd) stays 2 s, a caption 6 s, the plain title 8 s.
        EXPECT_EQ(stayed, shown % 2 == 1 ? 2000u
                          : shown == 0   ? 8000u
                                         : 6000u)
            << "after step " << shown;
        EXPECT_EQ(steps[i].second, (shown + 1) % 17);
    }
    EXPECT_EQ(steps[17].second, 1);
    EXPECT_EQ(steps[17].first - steps[0].first, 72000u);
}

TEST_P(Sequences, TitleIsNotDueEarlyAcrossTheWrap) {
    CTitleShow title;
    now += 9999;
    EXPECT_FALSE(title.IsDue());
    now += 1;
    EXPECT_TRUE(title.IsDue());
    // A positive answer already restarts the wait, so a second call at the same tick is false.
    // Callers ask once per pass and then take the step.
    EXPECT_FALSE(title.IsDue());
}

TEST(TitleDelays, DelayAfterEachStep) {
    for (int step = 0; step <= 16; ++step) {
        // The value is the time the following step will stay: 16 leads to the plain title, another
        // even step to a logo frame, an odd one to a caption.
        const uint32_t expected = step == 16 ? 8000 : step % 2 == 0 ? 2000 : 6000;
        EXPECT_EQ(CTitleShow::DelayAfter(step), expected) << step;
    }
}

TEST_P(Sequences, EndingStepsAndTimesByHeroine) {
    vlmtest::ScopedTestHome home;
    // The ending is not passed this document, yet its flags decide about the extra step, so it
    // must exist before the sequences run.
    CVoskDoc doc;
    struct Case {
        int heroine;
        bool allSeen;
        // Number of the final step before the finish: 8 without a valid heroine, 16 with one, 17
        // when her first twenty slots are all seen.
        int last;
    };
    for (const Case c :
         {Case{-1, false, 8}, Case{12, false, 8}, Case{0, false, 16}, Case{11, true, 17}}) {
        for (auto& row : doc.m_cgSeen)
            for (int& seen : row)
                seen = 0;
        if (c.allSeen)
            for (int slot = 0; slot < 20; ++slot)
                doc.m_cgSeen[c.heroine][slot] = 1;
        CEndingSequence ending(c.heroine);
        const auto steps =
            Run([&] { return ending.IsStepDue(); }, [&] { return ending.NextStep(); }, 200000);
        ASSERT_GT(steps.size(), static_cast<size_t>(c.last)) << c.heroine;
        // Due at once; a picture alone 2 s, with its caption 6 s.
        EXPECT_EQ(steps[0], std::make_pair(0u, 1));
        for (int i = 1; i < c.last; ++i) {
            EXPECT_EQ(steps[i].second, i + 1) << c.heroine;
            EXPECT_EQ(steps[i].first - steps[i - 1].first, i % 2 == 1 ? 2000u : 6000u)
                << c.heroine << " step " << i;
        }
        EXPECT_EQ(steps[c.last].second, CEndingSequence::kFinished) << c.heroine;
        // Finished: due on every pass, always 18.
        EXPECT_TRUE(ending.IsStepDue());
        EXPECT_EQ(ending.NextStep(), CEndingSequence::kFinished);
        EXPECT_TRUE(ending.IsStepDue());
    }
}

// The second start lies 15 s before the end of the 32-bit counter, so the long runs cross the
// wrap, where elapsed time must be an unsigned difference.
INSTANTIATE_TEST_SUITE_P(Clock, Sequences, ::testing::Values(5000u, 0xFFFFFFFFu - 15000u));

TEST(EndingSheets, NamesByHeroine) {
    const std::string saved = GetDataPath();
    SetDataPath("/data/");
    // The heroine is written with two digits, and 12, the number after the last heroine, stands
    // for none.
    EXPECT_EQ(CEndingSequence::SheetPath('A', 3), "/data/Bmp\\END_GA03.BMP");
    EXPECT_EQ(CEndingSequence::SheetPath('B', 11), "/data/Bmp\\END_GB11.BMP");
    EXPECT_EQ(CEndingSequence::SheetPath('A', -1), "/data/Bmp\\END_GA12.BMP");
    // A value outside the heroines counts as none.
    EXPECT_EQ(CEndingSequence::SheetPath('B', 40), "/data/Bmp\\END_GB12.BMP");
    SetDataPath(saved);
}

TEST(EndingSheets, AllFlagsNeedsTheFirstTwentySlots) {
    vlmtest::ScopedTestHome home;
    CVoskDoc doc;
    for (int slot = 0; slot < 20; ++slot)
        doc.m_cgSeen[4][slot] = 1;
    EXPECT_TRUE(CEndingSequence::HasAllFlags(4));
    // Twenty flags are still set after these two lines, but slot 25 cannot stand in for slot 19.
    doc.m_cgSeen[4][19] = 0;
    doc.m_cgSeen[4][25] = 1;
    EXPECT_FALSE(CEndingSequence::HasAllFlags(4));
    EXPECT_FALSE(CEndingSequence::HasAllFlags(-1));
    EXPECT_FALSE(CEndingSequence::HasAllFlags(12));
}

} // namespace
