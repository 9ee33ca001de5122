// The test desktop itself: each window manager takes its private screen, puts
// a frame around a client window and reports it as the X server holds it.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/DesktopSession.h"
#include "tests/support/RunProgram.h"

namespace {

using vlmtest::WindowManager;

// Runs one test body per window manager, each run on a DesktopSession of its own. Two xmessage
// clients are started in turn and then examined from outside, by window id. The first client's id
// has to stay valid throughout, because the second is told apart only by differing from it.
class DesktopSessionTest : public ::testing::TestWithParam<WindowManager> {};

TEST_P(DesktopSessionTest, ManagerFramesAClientWindowOfTheAskedSize) {
    vlmtest::DesktopSession desktop(GetParam());
    ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
    // A plain X client of a known geometry (xmessage comes with x11-utils).
    vlmtest::ChildProcess client({"/usr/bin/xmessage", "-geometry", "300x200+50+60", "desktop"});
    ASSERT_TRUE(client.Started());
    std::string id;
    ASSERT_TRUE(vlmtest::WaitUntil(
        [&] {
            id = vlmtest::Output("xdotool search --onlyvisible --class Xmessage 2>/dev/null");
            return !id.empty();
        },
        std::chrono::seconds(20)));
    // The search prints one id per line, so the cut leaves a bare id to query and compare; without
    // a newline, npos keeps the whole text.
    id = id.substr(0, id.find('\n'));
    const vlmtest::ScreenRect clientRect = vlmtest::ClientRect(id);
    EXPECT_EQ(clientRect.width, 300);
    EXPECT_EQ(clientRect.height, 200);
    const vlmtest::FrameExtents extents = vlmtest::FrameExtentsOf(id);
    if (GetParam() == WindowManager::None) {
        EXPECT_EQ(extents.top, 0);
        EXPECT_EQ(vlmtest::TopLevelOf(id), id);
    } else {
        // A frame can arrive after the client is already visible, so the extents are read afresh
        // on each pass rather than taken from the value above.
        ASSERT_TRUE(vlmtest::WaitUntil([&] { return vlmtest::FrameExtentsOf(id).top > 0; },
                                       std::chrono::seconds(10)))
            << "no frame around the client";
        EXPECT_NE(vlmtest::TopLevelOf(id), id);
    }

    // A window mapped later comes above it.
    vlmtest::ChildProcess later({"/usr/bin/xmessage", "-geometry", "200x100+80+90", "later"});
    std::string laterId;
    ASSERT_TRUE(vlmtest::WaitUntil(
        [&] {
            std::istringstream ids(
                vlmtest::Output("xdotool search --onlyvisible --class Xmessage 2>/dev/null"));
            // Both clients share one class. While only the first is mapped, laterId stays empty
            // and the wait goes on.
            for (std::string each; ids >> each;)
                if (each != id)
                    laterId = each;
            return !laterId.empty();
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(vlmtest::WaitUntil([&] { return vlmtest::IsAbove(laterId, id); },
                                   std::chrono::seconds(10)));
    EXPECT_FALSE(vlmtest::IsAbove(id, laterId));
}

// GoogleTest needs these names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Managers, DesktopSessionTest,
                         ::testing::ValuesIn(vlmtest::AllWindowManagers()),
                         [](const auto& info) { return vlmtest::WindowManagerName(info.param); });

} // namespace
