// The day start of the day and scene driver on the demo data: the twelve day
// scripts loaded through the script archive, the day records stored and the
// date-day check, one day after another. The document runs without windows
// and without music, so the figure is the script work alone. Copying the
// bytes of the twelve scripts once is the physical reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "core/VoskDoc.h"
#include "core/script/ScenarioSteps.h"
#include "media/DataFolder.h"
#include "platform/DataPath.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;

using vlmbench::DemoFolder;

// A private settings store for the document the benchmark makes.
struct PrivateHome {
    fs::path root = fs::temp_directory_path() / ("vlm_day_bench_" + std::to_string(::getpid()));
    PrivateHome() {
        fs::create_directories(root);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("HOME", root.c_str(), 1);
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
    }
    ~PrivateHome() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_DayStart(benchmark::State& state) {
    static PrivateHome home;
    const std::string folder = DemoFolder();
    if (!platform::FileExistsNoCase(folder + "Script.arc")) {
        state.SkipWithError("no demo data (build it, or set VLM_DATA_DIR)");
        return;
    }
    SetDataPath(folder);
    CVoskDoc doc;
    doc.m_settings.m_bBgm = false;
    doc.m_nMode = kModePlay;
    int day = 0;
    for (auto _ : state) {
        doc.m_nDay = day;
        doc.m_nStep = scenario::kStepDayBegin;
        doc.StepScenario();
        if (doc.m_nStep != scenario::kStepDayCard || doc.m_scripts[11].IsEmpty()) {
            state.SkipWithError("the day did not start");
            break;
        }
        day = (day + 1) % kDays;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayStart)->Unit(benchmark::kMillisecond);

// Physical reference: copying the bytes of one day's twelve scripts once.
void BM_MemcpyReference(benchmark::State& state) {
    const std::size_t n = 12 * 12 * 1024;
    vlmbench::CopyBytes(state, n);
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
