// Frame rate and processor time of the main view's cross-fades as the game
// runs them: the game's own application object and idle handler in a real
// main loop (with its sleeps between passes), a shown frame holding the view,
// and fades of one second on the real tick count, first at the title (whose
// steps tell every deadline), then in play with a driver state that tells
// none (the loop then passes every few ms). Counts the idle passes during each
// fade, the passes that blended (the screen changed), the paints of the view,
// and the CPU time of the whole program. Needs a display (run under xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/resource.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "core/TitleShow.h"
#include "core/VoskApp.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "platform/TickCount.h"

namespace {

constexpr uint32_t kFadeMs = 1000;
constexpr int kFades = 3; // in each mode

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the fades one after another inside the application's main loop.
class FadeRun {
public:
    FadeRun(CVoskApp& app, CVoskDoc& doc, CVoskView& view) : m_app(app), m_doc(doc), m_view(view) {
        app.Bind(wxEVT_IDLE, &FadeRun::OnIdle, this);
        view.Bind(wxEVT_PAINT, &FadeRun::OnPaint, this);
        m_next.Bind(wxEVT_TIMER, &FadeRun::OnTimer, this);
    }
    void Start() { m_next.StartOnce(300); }

private:
    // Runs before the game's pass: sees what the last pass left on screen.
    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        if (!m_running)
            return;
        if (m_view.IsBusy())
            ++m_passes;
        Look();
    }
    // The pass that ends a fade repaints: the fade is over then, though the
    // loop may sleep long before its next pass.
    void OnPaint(wxPaintEvent& event) {
        event.Skip();
        if (!m_running)
            return;
        ++m_paints;
        Look();
    }
    void Look() {
        const uint32_t shown = m_view.GetScreen().GetPixel(320, 240);
        if (shown != m_shown)
            ++m_blends;
        m_shown = shown;
        if (!m_view.IsBusy())
            Finish();
    }
    void OnTimer(wxTimerEvent&) {
        m_passes = 0;
        m_blends = 0;
        m_paints = 0;
        m_shown = m_view.GetScreen().GetPixel(320, 240);
        m_running = true;
        m_cpu = CpuSeconds();
        m_start = platform::GetTickCount();
        m_view.FadeToWhite(kFadeMs);
        wxWakeUpIdle();
    }
    void Finish() {
        m_running = false;
        const double seconds = platform::TicksSince(m_start, platform::GetTickCount()) / 1000.0;
        std::printf("fade %d (%s): %.3f s, %d passes (%.0f per second), %d blended passes (%.0f "
                    "per second), %d paints (%.0f per second), CPU %.0f %% of one core\n",
                    m_fade % kFades + 1, m_doc.m_nMode == kModePlay ? "play" : "title", seconds,
                    m_passes, m_passes / seconds, m_blends, m_blends / seconds, m_paints,
                    m_paints / seconds, 100.0 * (CpuSeconds() - m_cpu) / seconds);
        m_view.m_dibScreen.Fill(0x000000);
        ++m_fade;
        if (m_fade == kFades)
            EnterPlay();
        if (m_fade < 2 * kFades)
            m_next.StartOnce(300);
        else
            m_app.ExitMainLoop();
    }
    // In play, a state number that does nothing stands for a driver state
    // that tells none of its deadlines, as while a line is revealed.
    void EnterPlay() {
        m_doc.m_nMode = kModePlay;
        m_doc.m_nStep = 5;
    }

    CVoskApp& m_app;
    CVoskDoc& m_doc;
    CVoskView& m_view;
    wxTimer m_next;
    bool m_running = false;
    int m_fade = 0;
    int m_passes = 0;
    int m_blends = 0;
    int m_paints = 0;
    uint32_t m_shown = 0; // the screen's centre after the last pass
    double m_cpu = 0;
    uint32_t m_start = 0;
};

} // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    auto* app = new CVoskApp; // owned by wxWidgets from here on
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv))
        return 1;
    {
        // At the title, whose first slideshow step is 10 s away: only the
        // view moves, and the loop sleeps between its frames.
        CVoskDoc doc;
        doc.m_pTitle = std::make_unique<CTitleShow>();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "fades", wxDefaultPosition, wxSize(700, 560));
        auto* view = new CVoskView();
        view->Create(frame);
        frame->Show();
        FadeRun run(*app, doc, *view);
        run.Start();
        app->MainLoop();
        frame->Destroy();
    }
    wxEntryCleanup();
    return 0;
}
