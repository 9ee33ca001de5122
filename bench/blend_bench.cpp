// The cross-fade's per-frame work: CDibSurface::Blend over a 640 × 480 screen
// against memcpy of the same 921,600 bytes (the physical reference), and the
// conversion of the blended screen into a wxBitmap for painting.
//
// Run under a display (xvfb-run) to include the wxBitmap conversion; the
// blend/memcpy ratio is printed at the end.
#include "media/DibSurface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/ScopedGui.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 * 480 * 3 bytes. A row takes 1920 bytes, a multiple of 4, so DIB row alignment adds no
// padding.
constexpr size_t kBytes = 921600;

struct Screens {
    CDibSurface from, to, screen;
    Screens() {
        for (CDibSurface* s : {&from, &to, &screen})
            s->Create(kWidth, kHeight, MakeDib24Info(kWidth, kHeight));
        for (size_t i = 0; i < kBytes; ++i) {
            // The cast wraps at 256, so byte 37 becomes 262 - 256 = 6. The two sources get
            // different patterns, which gives the blend differing values to mix.
            from.GetPixelBytes()[i] = static_cast<uint8_t>(i * 7 + 3);
            to.GetPixelBytes()[i] = static_cast<uint8_t>(i * 13 + 100);
        }
    }
};

Screens& Shared() {
    // Built at first use and then shared by the benchmarks. They overwrite screen but leave from
    // and to unchanged.
    static Screens screens;
    return screens;
}

void BM_Memcpy921600(benchmark::State& state) {
    Screens& s = Shared();
    for (auto _ : state) {
        std::memcpy(s.screen.GetPixelBytes(), s.to.GetPixelBytes(), kBytes);
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memcpy921600);

void BM_Blend640x480(benchmark::State& state) {
    Screens& s = Shared();
    int alpha = 0;
    for (auto _ : state) {
        s.screen.Blend(s.to, s.from, alpha);
        // Steps through 0, 37, 74 and on to 222, then 259 % 257 = 2. As 257 is prime, all values
        // from 0 to 256 come up before any repeats, so no single alpha decides the timing.
        alpha = (alpha + 37) % 257;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Blend640x480);

// The narrower code paths, for comparison with the default one.
void BM_Blend640x480Path(benchmark::State& state) {
    Screens& s = Shared();
    // The chosen path outlasts this function, so it is set before the timed loop and put back
    // after it.
    SetDibBlendPath(static_cast<DibBlendPath>(state.range(0)));
    int alpha = 0;
    for (auto _ : state) {
        s.screen.Blend(s.to, s.from, alpha);
        alpha = (alpha + 37) % 257;
        benchmark::ClobberMemory();
    }
    // Without this, later benchmarks and PrintRatio would measure the narrow path.
    SetDibBlendPath(DibBlendPath::Best);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Blend640x480Path)
    ->Arg(static_cast<int>(DibBlendPath::Vector32))
    ->Arg(static_cast<int>(DibBlendPath::Vector16))
    ->Arg(static_cast<int>(DibBlendPath::Scalar));

void BM_SurfaceToImage(benchmark::State& state) {
    Screens& s = Shared();
    for (auto _ : state) {
        wxImage image = s.screen.ConvertToImage(wxRect(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(image.GetData());
    }
}
BENCHMARK(BM_SurfaceToImage);

// Set by main before the benchmarks run.
bool g_haveGui = false;

void BM_SurfaceToWxBitmap(benchmark::State& state) {
    if (!g_haveGui) {
        state.SkipWithError("no display: run under xvfb-run");
        // SkipWithError only marks the run as failed; the return is what keeps the wxBitmap code
        // from running without a GUI.
        return;
    }
    Screens& s = Shared();
    for (auto _ : state) {
        wxBitmap bitmap = s.screen.ConvertToWxBitmap();
        benchmark::DoNotOptimize(bitmap.IsOk());
    }
}
BENCHMARK(BM_SurfaceToWxBitmap);

// Unlike the benchmark before it, this one keeps a single bitmap across iterations, so comparing
// the two shows what a new bitmap per frame costs.
void BM_SurfaceIntoKeptWxBitmap(benchmark::State& state) {
    if (!g_haveGui) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Screens& s = Shared();
    wxBitmap bitmap;
    for (auto _ : state) {
        s.screen.CopyToWxBitmap(wxRect(0, 0, kWidth, kHeight), bitmap);
        benchmark::DoNotOptimize(bitmap.IsOk());
    }
}
BENCHMARK(BM_SurfaceIntoKeptWxBitmap);

// Times a few hundred runs of f and returns nanoseconds per run (best of 5).
template <typename F> double BestNanos(F f) {
    // Larger than any real timing, so the first round always replaces it. Taking the minimum of
    // the rounds drops those slowed by other work on the machine.
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            f();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / 200);
    }
    return best;
}

// Times both operations itself, so the ratio is printed even when a command-line filter leaves
// their benchmarks out.
void PrintRatio() {
    Screens& s = Shared();
    const double copy = BestNanos([&] {
        std::memcpy(s.screen.GetPixelBytes(), s.to.GetPixelBytes(), kBytes);
        benchmark::ClobberMemory();
    });
    int alpha = 0;
    const double blend = BestNanos([&] {
        s.screen.Blend(s.to, s.from, alpha);
        alpha = (alpha + 37) % 257;
        benchmark::ClobberMemory();
    });
    // Times are in nanoseconds, hence the division by 1000. The bound counts memory traffic: three
    // streams for the blend against two for the copy, 3 / 2 = 1.5.
    std::printf("blend 640x480: %.1f us, memcpy 921600 bytes: %.1f us, ratio %.2f (its two reads "
                "and one write bound it near 1.5)\n",
                blend / 1000, copy / 1000, blend / copy);
}

} // namespace

int main(int argc, char** argv) {
    // Lives until main returns, so wxWidgets is still up while the bitmap benchmarks run. It takes
    // just the program name, which leaves the benchmark options for Initialize.
    const vlmbench::ScopedGui gui(argv[0]);
    g_haveGui = gui.Started();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio();
    benchmark::Shutdown();
    return 0;
}
