// LZSS decoding of archive entries, the encoder, and the start-up load path.
//
// Decoding is measured on a 640 x 480 24-bit picture (921,600 bytes: a sky
// gradient, flat shapes with soft edges, a textured patch) and on a script
// text. Each decode benchmark also times memcpy of the same bytes in the same
// run and reports the counter x_memcpy = decode time / memcpy time.
#include "media/ArchiveFile.h"
#include "media/ArchiveWriter.h"
#include "media/Lzss.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Buffer = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

Buffer MakePicture() {
    Buffer pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 rng(42);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            // Sky: a vertical gradient.
            int b = 255 - y / 4, g = 180 - y / 5, r = 120 + y / 6;
            // A figure: a flat ellipse with a shaded rim.
            const int dx = x - 320, dy = y - 300;
            const int d = dx * dx * 4 + dy * dy * 3;
            if (d < 150 * 150 * 4) {
                const int rim = d > 130 * 130 * 4 ? (d - 130 * 130 * 4) / 2000 : 0;
                b = 90 - rim, g = 140 - rim, r = 230 - rim;
            }
            // A textured floor.
            if (y > 420) {
                const int n = static_cast<int>(rng() % 24);
                b = 40 + n, g = 60 + n, r = 80 + n;
            }
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
        }
    }
    return pixels;
}

// A script-like text: tagged lines of double-byte Japanese and English.
Buffer MakeText(size_t size) {
    static const char* const pieces[] = {
        "\x81\x79\x88\xa4\x81\x7a",
        "\x82\xa8\x82\xcd\x82\xe6\x82\xa4",
        "\x81\x40",
        "Good morning. ",
        "Did you sleep well? ",
        "I was waiting for you. ",
        "\x8d\xa1\x93\xfa\x82\xcd",
        "\x81\x42",
        "[VOICE]",
        "#IF ",
        "#END\r\n",
        "\r\n",
    };
    std::mt19937 rng(9);
    Buffer text;
    while (text.size() < size) {
        const char* piece = pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        text.insert(text.end(), piece, piece + std::strlen(piece));
    }
    text.resize(size);
    return text;
}

// "P17.BMP" and the like (built by appending: gcc 12 warns wrongly about
// chained string concatenation here).
std::string NumberedName(char prefix, int number, const char* extension) {
    std::string name(1, prefix);
    name += std::to_string(number);
    name += extension;
    return name;
}

// Nanoseconds per memcpy of size bytes, measured over enough repetitions.
double MemcpyNanoseconds(size_t size) {
    Buffer from(size, 1), to(size);
    const int reps =
        static_cast<int>(std::max<size_t>(50, (64u << 20) / std::max<size_t>(size, 1)));
    const auto start = Clock::now();
    for (int i = 0; i < reps; ++i) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / reps;
}

void DecodeBenchmark(benchmark::State& state, const Buffer& data) {
    const Buffer packed = lzss::Encode(data.data(), data.size());
    Buffer out(data.size());
    const double memcpyNs = MemcpyNanoseconds(data.size());
    const auto start = Clock::now();
    for (auto _ : state) {
        const size_t n = lzss::Decode(packed.data(), packed.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    const double decodeNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    if (out != data)
        state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["x_memcpy"] = decodeNs / memcpyNs;
    state.counters["packed_pct"] = 100.0 * static_cast<double>(packed.size()) / data.size();
}

void BM_DecodePicture921600(benchmark::State& state) {
    static const Buffer picture = MakePicture();
    DecodeBenchmark(state, picture);
}
BENCHMARK(BM_DecodePicture921600);

void BM_DecodeText(benchmark::State& state) {
    static const Buffer text = MakeText(24 * 1024);
    DecodeBenchmark(state, text);
}
BENCHMARK(BM_DecodeText);

void BM_EncodePicture(benchmark::State& state) {
    static const Buffer picture = MakePicture();
    const int level = static_cast<int>(state.range(0));
    size_t packed = 0;
    for (auto _ : state) {
        packed = lzss::Encode(picture.data(), picture.size(), level).size();
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.counters["packed_pct"] = 100.0 * static_cast<double>(packed) / picture.size();
}
BENCHMARK(BM_EncodePicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EncodeText(benchmark::State& state) {
    static const Buffer text = MakeText(1 << 20);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lzss::Encode(text.data(), text.size()).size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeText)->Unit(benchmark::kMillisecond);

// The writer packing 100 MB of pictures (110 pictures, spread over the cores).
void BM_WriterPack100MB(benchmark::State& state) {
    static const Buffer picture = MakePicture();
    ArchiveWriter writer;
    for (int i = 0; i < 110; ++i) {
        Buffer copy = picture;
        copy[static_cast<size_t>(i) * 997] ^= 0x55; // not all identical
        writer.Add(NumberedName('P', i, ".BMP"), copy.data(), copy.size());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(writer.Build().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 110 * picture.size()));
}
BENCHMARK(BM_WriterPack100MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Start-up: 336 script loads, each opening the archive, reading its directory
// and decoding one entry anew.
void BM_Load336Scripts(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vlm-lzss-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ArchiveWriter writer;
    std::vector<std::string> names;
    for (int i = 0; i < 336; ++i) {
        names.push_back(NumberedName('S', 100000 + i, ".txt"));
        const Buffer text = MakeText(6000 + 37 * i);
        writer.Add(names.back(), text.data(), text.size());
    }
    writer.Write((folder / "Script.ARC").string());
    std::vector<char> buffer;
    for (auto _ : state) {
        for (const std::string& name : names) {
            CArchiveFile file;
            if (file.Open(folder.string() + "/Script\\" + name,
                          CFile::modeRead | CFile::shareDenyWrite) != 1) {
                state.SkipWithError("entry not found");
                break;
            }
            buffer.resize(file.GetEntryLength());
            benchmark::DoNotOptimize(
                file.Read(buffer.data(), static_cast<uint32_t>(buffer.size())));
            file.Close();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Load336Scripts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
