// The reference of the load and copy benchmarks: one copy of the bytes into
// memory already allocated and touched, counted in bytes per second like
// the work it stands beside. Every iteration checks the copy's ends, and
// the whole copy is compared once the loop is over.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace qmglbench {

// Copies `size` bytes from `source` into `target` once per iteration.
inline void RunMemcpyInto(benchmark::State& state, uint8_t* target, const uint8_t* source, uint64_t size)
{
    if (size == 0 || target == nullptr || source == nullptr) {
        state.SkipWithError("nothing to copy");
        return;
    }
    // Warm: the target's pages are mapped and both sides are in the caches
    // they would be in after a first iteration.
    std::memcpy(target, source, size);
    for (auto _ : state) {
        std::memcpy(target, source, size);
        benchmark::ClobberMemory();
        if (target[0] != source[0] || target[size - 1] != source[size - 1]) {
            state.SkipWithError("the copy lost its ends");
            return;
        }
    }
    if (std::memcmp(target, source, size) != 0)
        state.SkipWithError("the copy differs from its source");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

inline void RunMemcpyOfTheFile(benchmark::State& state, const std::vector<uint8_t>& file)
{
    // The target starts at the source's place within a cache line: a copy
    // between buffers misaligned against each other runs several times
    // slower on some processors (a 393 KB copy at 16 bytes off took 130 us
    // against 11 us), which would measure the heap's placement, not a copy.
    constexpr uintptr_t kLine = 64;
    std::vector<uint8_t> storage(file.size() + kLine);
    const uintptr_t shift =
        (reinterpret_cast<uintptr_t>(file.data()) - reinterpret_cast<uintptr_t>(storage.data())) % kLine;
    RunMemcpyInto(state, storage.data() + shift, file.data(), file.size());
}

}  // namespace qmglbench
