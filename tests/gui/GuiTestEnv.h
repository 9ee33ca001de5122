// A wxWidgets application for GUI tests: started once per test program before
// the first test, cleaned up after the last. Include from one test file of a
// program. Pump() lets pending events and paints run.
#pragma once

#include <chrono>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "platform/Toolkit.h"

namespace vlmtest {

class WxTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "gui_test";
        static char* argv[] = {name, nullptr};
        platform::PrepareToolkit(); // as the programs do before GTK starts
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // A failed wxWidgets assertion fails the test instead of opening a
        // message box that nobody closes.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line)
                << "wx assertion " << cond << " in " << func << ": " << msg;
        });
    }
    void TearDown() override { wxEntryCleanup(); }
};

inline ::testing::Environment* const g_wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

// Runs the event loop for about the given time.
inline void Pump(int milliseconds = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace vlmtest
