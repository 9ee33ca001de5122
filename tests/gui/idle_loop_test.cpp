// The application's idle handler lets the loop sleep while nothing moves: at
// the title between slideshow steps until the next step, while a transition
// runs a frame at a time, and otherwise no longer than the bounded poll.
// Cross-fades blend at the display's pace however often the passes come.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IdlePace.h"
#include "core/TitleShow.h"
#include "core/VoskApp.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "media/DataFolder.h"
#include "platform/TickCount.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/support/TestHome.h"

namespace {

class IdleLoop : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTickSource([this] { return now; });
        saved = GetDataPath();
        SetDataPath(data.Path().string() + "/");
    }
    void TearDown() override {
        SetDataPath(saved);
        platform::SetTickSource(nullptr);
    }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir data;
    std::string saved;
    uint32_t now = 0xFFFFF000u; // the tick count wraps during the test
};

TEST_F(IdleLoop, SleepsUntilTheNextTitleStepAndPacesTransitions) {
    CVoskApp app;
    CVoskDoc doc;
    CVoskView view;
    ASSERT_EQ(doc.m_nMode, kModeTitle);

    // The first step is due ten seconds after the title starts.
    EXPECT_FALSE(app.OnIdle(0)) << "nothing moves: no pass at once";
    EXPECT_EQ(app.GetIdleSleep(), idle::kLongestSleepMs);
    ASSERT_NE(doc.m_pTitle, nullptr);
    now += 9400;
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(app.GetIdleSleep(), 600u);
    now += 599;
    app.OnIdle(2);
    EXPECT_EQ(app.GetIdleSleep(), 1u);
    EXPECT_EQ(doc.m_pTitle->GetStep(), 0);

    // The step fades in: a pass every frame until the fade is over.
    now += 1;
    app.OnIdle(3);
    EXPECT_EQ(doc.m_pTitle->GetStep(), 1);
    ASSERT_TRUE(view.IsBusy());
    EXPECT_EQ(app.GetIdleSleep(), idle::kFrameMs);
    now += 1004; // the blend reaches 257 / 256
    app.OnIdle(4);
    EXPECT_FALSE(view.IsBusy());
    app.OnIdle(5);
    EXPECT_EQ(app.GetIdleSleep(), 2000u - 1004u) << "the next step is due 2 s after this one";

    // In play the steps have not told every deadline: the bounded poll.
    doc.m_nMode = kModePlay;
    EXPECT_FALSE(app.OnIdle(6));
    EXPECT_LE(app.GetIdleSleep(), idle::kPollMs);
}

// A driver state that tells none of its deadlines (here a state number that
// does nothing), as while a line is revealed: the loop passes every few ms
// while a fade runs, and the fade still blends a frame at a time and ends on
// the pass at the very tick its time is over.
TEST_F(IdleLoop, PlayModeFadesBlendAFrameApartAndEndAtTheirDuration) {
    CVoskApp app;
    CVoskDoc doc;
    CVoskView view;
    doc.m_nMode = kModePlay;
    doc.m_nStep = 5; // no such state: the step does nothing and tells nothing
    long count = 0;
    for (const uint32_t duration : {1000u, 1500u, 40u}) {
        for (const uint32_t late : {0u, 2u}) {
            const std::string what =
                std::to_string(duration) + " ms, woken " + std::to_string(late) + " ms late";
            view.m_dibScreen.Fill(0x000000); // from black to white
            const uint32_t start = now;
            view.FadeToWhite(duration);
            std::vector<uint32_t> passes; // elapsed time of each pass
            std::vector<uint32_t> blends; // ... of each pass that changed the screen
            uint32_t shown = view.GetScreen().GetPixel(0, 0);
            while (view.IsBusy() && passes.size() < 2000) {
                passes.push_back(now - start);
                app.OnIdle(count++);
                if (view.GetScreen().GetPixel(0, 0) != shown)
                    blends.push_back(now - start);
                shown = view.GetScreen().GetPixel(0, 0);
                EXPECT_LE(app.GetIdleSleep(), idle::kPollMs) << what << ": the driver's pace";
                now += app.GetIdleSleep() + late;
            }
            ASSERT_FALSE(view.IsBusy()) << what;
            EXPECT_EQ(shown, 0xFFFFFFu) << what;
            const uint32_t end = TransitionEndElapsed(duration);
            EXPECT_GE(passes.back(), end) << what << ": not over before its time";
            EXPECT_LE(passes.back(), end + late) << what << ": over at its time";
            ASSERT_FALSE(blends.empty()) << what;
            // Every blend but the last one comes a frame after the one before.
            for (size_t i = 1; i + 1 < blends.size(); ++i)
                EXPECT_GE(blends[i] - blends[i - 1], idle::kFrameMs) << what << ", blend " << i;
            EXPECT_LE(blends.size(), end / idle::kFrameMs + 2) << what;
            EXPECT_GE(blends.size(), end / (idle::kFrameMs + idle::kPollMs + late)) << what;
        }
    }
}

} // namespace
