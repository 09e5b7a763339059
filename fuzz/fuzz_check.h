// The fuzz targets' check of a promise the reader makes: a broken one stops
// the run, and libFuzzer keeps the input that broke it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Where ReadAll leaves its sum, so that the reads are not optimised away.
inline volatile uint32_t g_readAllSink = 0;

// Reads every byte of a view a reader handed out (a set, a record, a string,
// a block): one that reaches past the input shows up under the sanitizers
// even where the target itself reads only part of it. A null view is skipped.
inline void ReadAll(const void* view, size_t size)
{
    if (view == nullptr)
        return;
    const auto* bytes = static_cast<const uint8_t*>(view);
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    g_readAllSink = g_readAllSink + sum;
}

}  // namespace fuzz
