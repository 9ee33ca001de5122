// One frame of the main view's cross-fade as the game runs it: the
// transition step (blend of origin and target into the screen surface), the
// conversion into the window's bitmap and the paint onto the view's window.
// Needs a display (run under xvfb-run); a frame should stay well under 4 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "bench/ScopedGui.h"
#include "core/VoskView.h"
#include "platform/TickCount.h"

namespace {

bool g_haveGui = false;
uint32_t g_now = 0;

// A shown frame holding the view, with a transition between two patterns.
struct Scene {
    wxFrame* frame = nullptr;
    CVoskView* view = nullptr;
    Scene() {
        frame = new wxFrame(nullptr, wxID_ANY, "crossfade", wxDefaultPosition, wxSize(700, 560));
        view = new CVoskView();
        view->Create(frame);
        frame->Show();
        for (uint32_t i = 0; i < view->m_dibScreen.GetImageSize(); ++i) {
            view->m_dibScreen.GetPixelBytes()[i] = static_cast<uint8_t>(i * 7 + 3);
            view->m_dibTo.GetPixelBytes()[i] = static_cast<uint8_t>(i * 13 + 100);
        }
        wxTheApp->Yield(true);
    }
    ~Scene() { frame->Destroy(); }
    // Keeps a long transition running so that every step blends.
    void Restart() {
        view->CrossFadeTo("", 0); // empty path: nothing
        view->FadeToWhite(1000000);
    }
};

void BM_CrossFadeFrameToWindow(benchmark::State& state) {
    if (!g_haveGui) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Scene scene;
    scene.Restart();
    for (auto _ : state) {
        g_now += 7;
        scene.view->OnIdleStep(0);
        wxClientDC dc(scene.view);
        scene.view->OnDraw(dc);
    }
    state.SetLabel("blend + conversion + paint");
}
BENCHMARK(BM_CrossFadeFrameToWindow)->Unit(benchmark::kMicrosecond);

void BM_CrossFadeFrameOffscreen(benchmark::State& state) {
    if (!g_haveGui) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Scene scene;
    scene.Restart();
    wxBitmap target(kViewWidth, kViewHeight, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        g_now += 7;
        scene.view->OnIdleStep(0);
        scene.view->OnDraw(dc);
    }
    state.SetLabel("blend + conversion + paint into a bitmap");
}
BENCHMARK(BM_CrossFadeFrameOffscreen)->Unit(benchmark::kMicrosecond);

void BM_TransitionStepOnly(benchmark::State& state) {
    CVoskView view; // no window: the blend alone
    view.FadeToWhite(1000000);
    for (auto _ : state) {
        g_now += 7;
        view.OnIdleStep(0);
        benchmark::DoNotOptimize(view.m_dibScreen.GetPixelBytes()[0]);
    }
    state.SetLabel("blend only");
}
BENCHMARK(BM_TransitionStepOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    platform::SetTickSource([] { return g_now; });
    const vlmbench::ScopedGui gui(argv[0]);
    g_haveGui = gui.Started();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
