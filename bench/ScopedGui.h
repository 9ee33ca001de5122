// Starts wxWidgets for a benchmark program when there is a display and ends it
// when the object goes; benchmarks that need the GUI skip themselves without it.
#pragma once

#include <cstdlib>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/Toolkit.h"

namespace vlmbench {

class ScopedGui {
public:
    explicit ScopedGui(char* program) : m_argv{program, nullptr} {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            return;
        platform::PrepareToolkit();    // as the programs do before GTK starts
        wxApp::SetInstance(new wxApp); // owned by wxWidgets from here on
        m_started = wxEntryStart(m_argc, m_argv);
    }
    ~ScopedGui() {
        if (m_started)
            wxEntryCleanup();
    }
    ScopedGui(const ScopedGui&) = delete;
    ScopedGui& operator=(const ScopedGui&) = delete;

    bool Started() const { return m_started; }

private:
    int m_argc = 1;
    char* m_argv[2];
    bool m_started = false;
};

} // namespace vlmbench
