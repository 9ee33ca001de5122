// Costs of the platform calls the game makes on its user-interface thread: a settings read and
// write (every call goes to the database), the thirteen-value picture-record update, and CP932
// to UTF-8 conversion of a text line for drawing. References measured in the same run: writing
// and closing a small file (a settings write cannot be cheaper than one such round trip to the
// kernel) and memcpy of the converted bytes.
//
// The settings live in a private temporary folder for the run.
#include "platform/CodePage.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::string kKey = "Software\\Kestrin\\Velmora\\pref";

void BM_ReferenceSmallFileWrite(benchmark::State& state) {
    const std::string path = std::string(std::getenv("XDG_CONFIG_HOME")) + "/reference.bin";
    uint32_t value = 0;
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(write(fd, &value, sizeof value));
        close(fd);
        ++value;
    }
}
BENCHMARK(BM_ReferenceSmallFileWrite);

void BM_RegQueryDword(benchmark::State& state) {
    platform::RegSetDword(kKey, "music", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::RegQueryDword(kKey, "music"));
}
BENCHMARK(BM_RegQueryDword);

void BM_RegSetDword(benchmark::State& state) {
    uint32_t value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::RegSetDword(kKey, "music", ++value));
}
BENCHMARK(BM_RegSetDword);

// "00".."99": the value names of the album record.
std::string TwoDigits(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d", i);
    return name;
}

// The album record: thirteen DWORD values read, then rewritten.
void BM_PictureRecordUpdate(benchmark::State& state) {
    const std::string key = "Software\\Kestrin\\VLM Album\\Album";
    for (auto _ : state) {
        uint32_t words[13] = {};
        for (int i = 0; i < 13; ++i) {
            const std::string name = TwoDigits(i);
            words[i] = platform::RegQueryDword(key, name).value_or(0);
        }
        for (int i = 0; i < 13; ++i) {
            const std::string name = TwoDigits(i);
            platform::RegSetDword(key, name, words[i] ^ 1u);
        }
    }
}
BENCHMARK(BM_PictureRecordUpdate);

std::string JapaneseLine() {
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"; // five hiragana
    return line;
}

void BM_MemcpyLine(benchmark::State& state) {
    const std::string line = JapaneseLine();
    std::string copy(line.size() * 3 / 2, '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), line.data(), line.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_MemcpyLine);

void BM_Cp932ToUtf8Line(benchmark::State& state) {
    const std::string line = JapaneseLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Cp932ToUtf8(line));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_Cp932ToUtf8Line);

void BM_MbFindLine(benchmark::State& state) {
    const std::string line = JapaneseLine() + "LVCG0305";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::MbFind(line, "LVCG"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_MbFindLine);

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/vlm-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    setenv("XDG_CONFIG_HOME", pattern, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
