// Shared pieces of the benchmarks: where the demo data is, and the physical
// reference of copying bytes once.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DataPath.h"

namespace vlmbench {

// The demo data folder written by the build beside the programs (or the
// folder named by VLM_DATA_DIR), ending with a separator.
inline std::string DemoFolder() {
    const char* env = std::getenv("VLM_DATA_DIR");
    std::string folder = env ? std::string(env) : platform::GetProgramFolder() + "../bin/";
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Runs the benchmark loop copying n bytes once per iteration.
inline void CopyBytes(benchmark::State& state, std::size_t n) {
    std::vector<char> from(n, 'x');
    std::vector<char> to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(n));
}

} // namespace vlmbench
