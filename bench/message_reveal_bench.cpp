// The message panel's reveal: one step (one English character drawn into the
// back buffer and the window repainted), and a whole 90-character line from
// ShowLine to its last character. A step must stay well under the 5 ms pace;
// the figure printed at the end is the time per step against a 1 ms budget.
//
// Needs a display (xvfb-run). Settings go to a temporary XDG_CONFIG_HOME.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ScopedGui.h"
#include "panels/MessagePanel.h"
#include "platform/TickCount.h"

namespace {

// A line of 90 characters (92 bytes with its parentheses) in words, wrapped into two rows, with one
// span.
const std::string kLine = "Well, (this) is the line that this benchmark reveals one character "
                          "at a time, up to its end.";

uint32_t g_clock = 0;
CMessagePanel* g_panel = nullptr;

// Every reveal step finds its 5 ms passed.
void InstallClock() {
    platform::SetTickSource([] { return g_clock += 5; });
}

void StartLine() {
    g_panel->ResetLine();
    g_panel->ShowLine(1, 0, "", kLine);
}

void BM_RevealStep(benchmark::State& state) {
    if (!g_panel) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    StartLine();
    for (auto _ : state) {
        if (g_panel->GetState() != CMessagePanel::kRevealing) {
            state.PauseTiming();
            StartLine();
            state.ResumeTiming();
        }
        g_panel->RevealStep();
    }
}
BENCHMARK(BM_RevealStep);

void BM_RevealWholeLine(benchmark::State& state) {
    if (!g_panel) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    for (auto _ : state) {
        StartLine();
        while (g_panel->GetState() == CMessagePanel::kRevealing)
            g_panel->RevealStep();
    }
    state.counters["steps"] = static_cast<double>(g_panel->GetEnglish().size());
}
BENCHMARK(BM_RevealWholeLine)->Unit(benchmark::kMillisecond);

void PrintFigure() {
    if (!g_panel)
        return;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        StartLine();
        int steps = 0;
        while (g_panel->GetState() == CMessagePanel::kRevealing) {
            g_panel->RevealStep();
            ++steps;
        }
        const auto end = std::chrono::steady_clock::now();
        best =
            std::min(best, std::chrono::duration<double, std::micro>(end - start).count() / steps);
    }
    std::printf("reveal of a %zu-character line: %.1f us per step (%.3f of the 1 ms budget)\n",
                g_panel->GetEnglish().size(), best, best / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    char home[] = "/tmp/vlm_bench_XXXXXX";
    if (mkdtemp(home))
        setenv("XDG_CONFIG_HOME", home, 1);
    {
        const vlmbench::ScopedGui gui(argv[0]);
        InstallClock();
        if (gui.Started()) {
            g_panel = new CMessagePanel();
            g_panel->Create(nullptr);
            g_panel->ScriptShow(SW_SHOW);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        PrintFigure();
        benchmark::Shutdown();
        if (g_panel)
            g_panel->Destroy();
        platform::SetTickSource(nullptr);
    }
    std::filesystem::remove_all(home);
    return 0;
}
