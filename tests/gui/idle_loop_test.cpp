// The application's idle handler lets the loop sleep while nothing moves: at
// the title between slideshow steps until the next step, while a transition
// runs a frame at a time, and otherwise no longer than the bounded poll.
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

} // namespace
