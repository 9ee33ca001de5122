// Sound: the cost of mixing, of streaming, and a real-time run without
// underruns.
//
//   BM_Mix20Channels/<rate>: 20 playing buffers mixed into the 44.1 kHz stereo
//     output, 1024 frames per call. core_pct = CPU time per second of output
//     as a percentage of one core; x_memcpy = mixing time / memcpy time of
//     the 20 channels' source bytes in the same run.
//   BM_DecodeOnly and BM_Streaming: one second of 44.1 kHz stereo Vorbis per
//     iteration, decoded by vorbisfile alone and streamed by the sound
//     manager's thread (process CPU time, so the streaming thread counts).
//     core_pct = CPU per second of sound; compare the two for the ratio.
//   BM_RealTime20Channels: 20 looping streams through the SDL output for
//     VLM_SOUND_RUN_SECONDS (default 60) seconds of real time; reports the
//     stale bytes the output met (underrun_bytes, 0 when every refill came
//     in time).
#include "media/ArchiveWriter.h"
#include "media/SoundManager.h"
#include "platform/SoundDevice.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/PcmFormat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using vlmtest::Pcm16Format;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kFrames = 1024;
const int kWindow = 0;

// Measured time per second of sound, as a percentage of one core.
benchmark::Counter CorePercent(double audioSeconds) {
    return benchmark::Counter(audioSeconds / 100.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A folder for the archives and the temporary copies, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vlm-soundbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old != nullptr ? old : "";
        setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~BenchFolder() {
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    std::string Data() const { return m_path.string() + "/"; }
    void WriteSounds(const std::vector<std::string>& clips) const {
        ArchiveWriter writer;
        for (size_t i = 0; i < clips.size(); ++i)
            writer.Add(std::string("S").append(std::to_string(i)).append(".ogg"), clips[i]);
        writer.Write((m_path / "Sound.ARC").string());
    }

private:
    fs::path m_path;
    std::string m_oldTmp;
};

const std::string& TenSecondTrack() {
    static const std::string track = vlmtest::EncodeSineOgg(44100, 2, 441000, 330.0);
    return track;
}

void BM_Mix20Channels(benchmark::State& state) {
    const auto rate = static_cast<uint32_t>(state.range(0));
    auto device = platform::SoundDevice::OpenNull(kOutputRate, false);
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
    const platform::PcmFormat format = Pcm16Format(2, rate);
    for (int i = 0; i < kSoundChannelCount; ++i) {
        auto buffer = device->CreateBuffer(format, format.avgBytesPerSec * 2, nullptr);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0;
        uint32_t n2 = 0;
        buffer->Lock(0, buffer->GetSize(), &p1, &n1, &p2, &n2);
        auto* samples = static_cast<int16_t*>(p1);
        for (uint32_t s = 0; s < n1 / 2; ++s)
            samples[s] = static_cast<int16_t>(rng() % 8000 - 4000);
        buffer->Unlock(p1, n1, p2, n2);
        buffer->SetVolume(-500);
        buffer->Play();
        buffers.push_back(std::move(buffer));
    }
    std::vector<int16_t> out(kFrames * 2);
    const size_t channelBytes =
        static_cast<size_t>(kFrames) * format.blockAlign * rate / kOutputRate;
    std::vector<uint8_t> from(channelBytes * kSoundChannelCount, 1);
    std::vector<uint8_t> to(from.size());
    double memcpySeconds = 0;
    for (auto _ : state) {
        device->Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        memcpySeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.ResumeTiming();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kFrames / kOutputRate;
    state.counters["core_pct"] = CorePercent(audioSeconds);
    state.counters["x_memcpy"] = benchmark::Counter(memcpySeconds, benchmark::Counter::kIsRate |
                                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix20Channels)->Arg(44100)->Arg(22050)->Arg(48000);

void BM_DecodeOnly(benchmark::State& state) {
    const std::string& track = TenSecondTrack();
    FILE* file = fmemopen(const_cast<char*>(track.data()), track.size(), "rb");
    OggVorbis_File vf;
    ov_open(file, &vf, nullptr, 0);
    std::vector<char> second(176400);
    for (auto _ : state) {
        size_t got = 0;
        while (got < second.size()) {
            int link = 0;
            const long n = ov_read(&vf, second.data() + got, static_cast<int>(second.size() - got),
                                   0, 2, 1, &link);
            if (n <= 0) {
                ov_time_seek(&vf, 0.0);
                continue;
            }
            got += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(second.data());
    }
    ov_clear(&vf);
    state.counters["core_pct"] = CorePercent(static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DecodeOnly)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Streaming(benchmark::State& state) {
    BenchFolder folder;
    folder.WriteSounds({TenSecondTrack()});
    CSoundManager manager;
    manager.SetDeviceFactory(
        [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(kOutputRate, true); });
    manager.InitDirectSound(&kWindow);
    const uint16_t channel = manager.LoadOggStream(folder.Data() + "Sound\\S0.ogg");
    if (channel == kNoSoundChannel) {
        state.SkipWithError("load failed");
        return;
    }
    manager.Play(channel, true);
    for (auto _ : state)
        manager.GetDevice()->Advance(kOutputRate); // one second: three refills
    state.counters["core_pct"] = CorePercent(static_cast<double>(state.iterations()));
    state.counters["underrun_bytes"] =
        static_cast<double>(manager.GetBuffer(channel)->GetUnderrunBytes());
    manager.Unload(channel);
}
BENCHMARK(BM_Streaming)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_RealTime20Channels(benchmark::State& state) {
    const char* secondsText = std::getenv("VLM_SOUND_RUN_SECONDS");
    const int seconds = secondsText != nullptr ? std::atoi(secondsText) : 60;
    BenchFolder folder;
    std::vector<std::string> clips;
    // A few lengths and formats, all longer than the 2 s below which the
    // streaming thread ends a sound once the play cursor has passed a second.
    for (int i = 0; i < 4; ++i) {
        const long rate = i % 2 == 0 ? 44100 : 22050;
        clips.push_back(
            vlmtest::EncodeSineOgg(rate, 2 - i / 2, rate * 2 + 20011 * (i + 1), 220.0 + 55 * i));
    }
    folder.WriteSounds(clips);
    for (auto _ : state) {
        CSoundManager manager;
        if (!manager.InitDirectSound(&kWindow)) {
            state.SkipWithError("no sound output");
            return;
        }
        std::vector<uint16_t> channels;
        for (int i = 0; i < kSoundChannelCount; ++i) {
            // Each channel its own copy: copies of one entry share a name.
            ArchiveWriter writer;
            writer.Add("C.ogg", clips[static_cast<size_t>(i) % clips.size()]);
            const fs::path dir = fs::path(folder.Data()) / ("Ch" + std::to_string(i));
            writer.Write(dir.string() + ".ARC");
            const uint16_t channel = manager.LoadOggStream(dir.string() + "\\C.ogg");
            if (channel == kNoSoundChannel) {
                state.SkipWithError("load failed");
                return;
            }
            manager.SetVolume(channel, -2000);
            manager.Play(channel, true);
            channels.push_back(channel);
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        uint64_t underrun = 0;
        int playing = 0;
        for (const uint16_t channel : channels) {
            underrun += manager.GetBuffer(channel)->GetUnderrunBytes();
            playing += manager.IsPlaying(channel) ? 1 : 0;
        }
        state.counters["underrun_bytes"] = static_cast<double>(underrun);
        state.counters["still_playing"] = playing;
        state.counters["seconds"] = seconds;
    }
}
BENCHMARK(BM_RealTime20Channels)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
