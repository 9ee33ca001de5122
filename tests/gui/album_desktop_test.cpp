// The real album viewer on a desktop of its own, bare and under each window
// manager: its index is on top of the main window when it starts and again
// after a New typed while a heroine's page is open, with real X input.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/DesktopSession.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using vlmtest::WindowManager;
using vlmtest::XWindow;

// The index's button of the first heroine (client coordinates).
constexpr int kFirstHeroineX = 80;
constexpr int kFirstHeroineY = 40;

class AlbumDesktop : public ::testing::TestWithParam<WindowManager> {
protected:
    std::optional<XWindow> WaitForNamed(const std::string& name) {
        return vlmtest::WaitForWindow([&] { return vlmtest::WindowNamed(album->Pid(), name); },
                                      seconds(30));
    }
    // Waits until the named window is visible and above the main window.
    bool WaitForAbove(const std::string& name, const XWindow& main) {
        return vlmtest::WaitUntil(
            [&] {
                const auto window = vlmtest::WindowNamed(album->Pid(), name);
                return window && vlmtest::IsAbove(window->id, main.id);
            },
            seconds(15));
    }
    std::string Windows() const { return vlmtest::DescribeWindows(album->Pid()); }

    vlmtest::ScopedTestHome home;
    std::optional<vlmtest::DesktopSession> desktop;
    std::optional<vlmtest::ChildProcess> album;
};

TEST_P(AlbumDesktop, IndexIsOnTopAtStartAndAfterASecondNew) {
    desktop.emplace(GetParam());
    ASSERT_TRUE(desktop->Ready()) << desktop->Problem();
    fs::create_directories(home.RuntimeDir());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    album.emplace(std::vector<std::string>{std::string(VLM_BIN_DIR) + "/VLMAlbum"});
    ASSERT_TRUE(album->Started());

    const auto main = WaitForNamed("VLM Album");
    ASSERT_TRUE(main) << "no main window" << Windows();
    ASSERT_TRUE(WaitForAbove("Contents", *main))
        << "the index is not above the main window" << Windows();
    const auto index = vlmtest::WindowNamed(album->Pid(), "Contents");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->rect.width, 353);
    EXPECT_EQ(index->rect.height, 130);

    // A heroine's page replaces the index.
    vlmtest::ClickIn(*index, kFirstHeroineX, kFirstHeroineY);
    ASSERT_TRUE(WaitForNamed("Photo Album")) << "no album page" << Windows();
    ASSERT_TRUE(vlmtest::WaitUntil([&] { return !vlmtest::WindowNamed(album->Pid(), "Contents"); },
                                   seconds(10)));

    // Ctrl+N typed into the main window closes the page and brings the index
    // back on top.
    ASSERT_TRUE(vlmtest::FocusWindow(main->id)) << "the main window took no focus";
    vlmtest::Xdotool("key ctrl+n");
    EXPECT_TRUE(WaitForAbove("Contents", *main)) << "no index after New" << Windows();
    EXPECT_TRUE(vlmtest::WaitUntil(
        [&] { return !vlmtest::WindowNamed(album->Pid(), "Photo Album"); }, seconds(10)))
        << Windows();
}

INSTANTIATE_TEST_SUITE_P(Managers, AlbumDesktop, ::testing::ValuesIn(vlmtest::AllWindowManagers()),
                         [](const auto& info) { return vlmtest::WindowManagerName(info.param); });

} // namespace
