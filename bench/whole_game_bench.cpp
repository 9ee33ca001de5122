// A whole game of 28 days on the demo data, played by the automated player of
// the end-to-end tests on the injected clock, with its real document, view
// and panels (it needs a display; run it under xvfb-run). Reports the wall
// time of one game and the peak resident set size of the process, beside the
// resident size with only the toolkit started and the size at the first day.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/BenchData.h"
#include "bench/ScopedGui.h"
#include "platform/DataPath.h"
#include "platform/Profile.h"
#include "tests/support/AutoPlayer.h"

namespace {

namespace fs = std::filesystem;

using vlmbench::DemoFolder;

// The resident set size now, from /proc (kilobytes there).
double RssMegabytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double megabytes = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            megabytes = std::atof(line + 6) / 1024.0;
    std::fclose(status);
    return megabytes;
}

double PeakRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

vlmbench::ScopedGui* g_gui = nullptr;

void BM_WholeGame(benchmark::State& state) {
    if (!g_gui || !g_gui->Started()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const std::string folder = DemoFolder();
    if (!platform::FileExistsNoCase(folder + "Script.arc")) {
        state.SkipWithError("no demo data (build it, or set VLM_DATA_DIR)");
        return;
    }
    const fs::path home =
        fs::temp_directory_path() / ("vlm_game_bench_" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    const double toolkitRss = RssMegabytes();
    double seconds = 0;
    double startRss = 0;
    long clicks = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        autoplay::Game game(folder);
        game.NewGame();
        startRss = RssMegabytes();
        autoplay::Player player(game, autoplay::DefaultRules(), 2024);
        if (!player.PlayToEnd()) {
            state.SkipWithError("the game did not reach its ending");
            break;
        }
        clicks += player.Clicks();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    state.counters["wall_s"] = seconds / double(state.iterations());
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
    // What the program holds before the first day: toolkit, fonts, the
    // view's surfaces and the day-sign scan.
    state.counters["start_rss_MB"] = startRss;
    state.counters["toolkit_rss_MB"] = toolkitRss;
    state.counters["clicks"] = double(clicks) / double(state.iterations());
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    static char program[] = "whole_game_bench";
    vlmbench::ScopedGui gui(program);
    g_gui = &gui;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_gui = nullptr;
    return 0;
}
