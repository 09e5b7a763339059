// The reference of the file-load benchmarks: one copy of the file's bytes
// into memory already allocated, counted in bytes per second like the load.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace qmglbench {

inline void RunMemcpyOfTheFile(benchmark::State& state, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> target(file.size());
    for (auto _ : state) {
        std::memcpy(target.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    }
    if (target != file)
        state.SkipWithError("the copy differs from its source");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

}  // namespace qmglbench
