// The start-up scan of the day signs: 336 day scripts, each read through the
// archive reader (archive opened and its directory read for every file) and
// walked for its signs and fortune. Measured on a generated data folder of
// realistic script sizes and, when it has been built, on the demo data; a
// memcpy of the same number of text bytes is the physical reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "core/script/DaySign.h"
#include "core/script/ScriptFiles.h"
#include "media/ArchiveWriter.h"
#include "platform/DataPath.h"

namespace {

namespace fs = std::filesystem;

// Code page 932 pieces of a day script.
const std::string kCrLf = "\r\n";
const std::string kSp = "\x81\x40";
const std::string kSpeaker = "\x81\x6D\x94\xFC\x8D\xE7\x81\x6E";                  // ［美咲］
const std::string kJapanese = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x42"; // こんにちは。
const std::string kSigns = "\x81\x9F\x8B\x4C\x8D\x86";                            // ◆記号
const std::string kFortune = "\x81\x9F\x90\xE8\x82\xA2";                          // ◆占い
const std::string kLoveOn = "\x88\xA4\x8F\xEE\x81\x40\x82\x6E\x82\x6D";           // 愛情　ＯＮ
const std::string kMating = "\x8C\xF0\x94\xF6\x81\x40\x82\x6E\x82\x65\x82\x65"; // 交尾　ＯＦＦ
const std::string kDating = "\x8C\xF0\x8D\xDB\x81\x40\x82\x6E\x82\x6D";         // 交際　ＯＮ
const std::string kHeader =
    "\x81\x6D\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x81\x46"; // ［スクリプト：
const std::string kClose = "\x81\x6E";
const std::string kEnd = "\x81\xA0\x82\x64\x82\x77\x82\x73";

// About 10 KB: the sign and fortune sections first, then the other sections
// and blocks of text entries, as the day scripts are laid out.
std::string DayScript(int h, int d) {
    std::string s = "\x81\xA0\x82\x71\x82\x64\x82\x6C" + kSp + "day " + std::to_string(d) + kCrLf;
    s += kSigns + kCrLf + kLoveOn + kCrLf + kMating + kCrLf + kDating + kCrLf;
    s += kFortune + kCrLf + kJapanese + kJapanese + kCrLf + "A good day for a walk." + kCrLf;
    for (int block = 0; s.size() < 10000; ++block) {
        s += kHeader + "B" + std::to_string(h) + "_" + std::to_string(block) + kClose + kCrLf;
        for (int entry = 0; entry < 12; ++entry) {
            s += kSpeaker + kCrLf + kJapanese + kJapanese + kJapanese + kCrLf;
            s += "Hello there, it is day " + std::to_string(d) + " and entry " +
                 std::to_string(entry) + "." + kCrLf;
        }
        s += kEnd + kCrLf;
    }
    return s;
}

struct GeneratedData {
    fs::path folder;
    std::size_t textBytes = 0;
    GeneratedData() {
        folder = fs::temp_directory_path() / ("vlm_scan_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ArchiveWriter writer;
        for (int h = 0; h < script::kHeroineCount; ++h) {
            for (int d = 0; d < script::kDayCount; ++d) {
                std::string text = DayScript(h, d);
                textBytes += text.size();
                writer.Add(script::DayScriptName(h, d) + ".txt", std::move(text));
            }
        }
        writer.Write((folder / "Script.ARC").string());
    }
    ~GeneratedData() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const GeneratedData& Generated() {
    static const GeneratedData data;
    return data;
}

void Scan(benchmark::State& state, const std::string& dataFolder) {
    static CDaySign signs[script::kHeroineCount][script::kDayCount];
    for (auto _ : state) {
        const bool ok = script::ScanAllDaySigns(
            dataFolder, [](int h, int d) -> CDaySign& { return signs[h][d]; });
        if (!ok) {
            state.SkipWithError("the scan stopped early");
            break;
        }
        benchmark::DoNotOptimize(signs);
    }
    state.SetItemsProcessed(state.iterations() * script::kHeroineCount * script::kDayCount);
}

void BM_ScanGenerated(benchmark::State& state) {
    Scan(state, Generated().folder.string() + "/");
    state.SetBytesProcessed(state.iterations() * int64_t(Generated().textBytes));
}
BENCHMARK(BM_ScanGenerated)->Unit(benchmark::kMillisecond);

// The demo data folder written by the build beside the programs (or the folder
// named by VLM_DATA_DIR).
void BM_ScanDemoData(benchmark::State& state) {
    const char* env = std::getenv("VLM_DATA_DIR");
    std::string folder = env ? std::string(env) : platform::GetProgramFolder() + "../bin/";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    if (!platform::FileExistsNoCase(folder + "Script.arc")) {
        state.SkipWithError("no demo data (build it, or set VLM_DATA_DIR)");
        return;
    }
    Scan(state, folder);
}
BENCHMARK(BM_ScanDemoData)->Unit(benchmark::kMillisecond);

// Physical reference: copying the same number of text bytes once.
void BM_MemcpyReference(benchmark::State& state) {
    const std::size_t n = Generated().textBytes;
    vlmbench::CopyBytes(state, n);
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
