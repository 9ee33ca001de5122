// The start-up settings of the toolkit: GDK is kept from loading a GL driver
// that the programs never use and runs through X, and a user's own GDK_GL
// and GDK_BACKEND settings stay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "platform/Toolkit.h"

namespace {

// True when a mapped file of the process has a name containing part.
bool IsMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(Toolkit, GlIsDisabledUnlessTheUserChoseOtherwise) {
    ::setenv("GDK_GL", "always", 1);
    platform::PrepareToolkit();
    EXPECT_STREQ(std::getenv("GDK_GL"), "always");
    ::unsetenv("GDK_GL");
    platform::PrepareToolkit();
    ASSERT_NE(std::getenv("GDK_GL"), nullptr);
    EXPECT_STREQ(std::getenv("GDK_GL"), "disable");
}

TEST(Toolkit, X11BackendUnlessTheUserChoseOne) {
    ::setenv("GDK_BACKEND", "wayland", 1);
    platform::PrepareToolkit();
    EXPECT_STREQ(std::getenv("GDK_BACKEND"), "wayland");
    ::unsetenv("GDK_BACKEND");
    platform::PrepareToolkit();
    ASSERT_NE(std::getenv("GDK_BACKEND"), nullptr);
    EXPECT_STREQ(std::getenv("GDK_BACKEND"), "x11");
}

TEST(Toolkit, AShownWindowLoadsNoGlDriver) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (run under xvfb-run)";
    ::unsetenv("GDK_GL");
    platform::PrepareToolkit();
    wxApp::SetInstance(new wxApp); // owned by wxWidgets from here on
    int argc = 1;
    char name[] = "toolkit_test";
    char* argv[] = {name, nullptr};
    wxInitializer init(argc, argv);
    ASSERT_TRUE(init.IsOk());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toolkit", wxPoint(0, 0), wxSize(200, 100));
    frame->Show();
    frame->Update();
    EXPECT_FALSE(IsMapped("_dri.so"));
    EXPECT_FALSE(IsMapped("libLLVM"));
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
