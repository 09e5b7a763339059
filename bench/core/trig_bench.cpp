// The engine's polynomial sine and cosine against the C library's sinf and
// cosf, on the same angles: within half a turn (argument 0) and within
// +-1,000 rad (argument 1).
//
// Both sides do the same work and consume it the same way: one call per
// angle writes its sine and cosine straight into two arrays, and every pass
// checks one pair. The library's side is sincosf, the single call the
// compiler makes of sin and cos of one value; written as two calls whose
// stores may alias the angle, it stays two calls and is twice as slow, so
// the benchmark names the one call. The results go to arrays, so the calls
// are independent: summing every result into one float puts a store, a load
// and an add per angle on one chain (the sum lives in memory across the
// calls), and copying each result through a local adds a store and a load
// per value; either costs about as much as the functions themselves, and
// hid the difference between them by a share that changed with the
// machine's load. Each size of each side is registered next to its pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/core/math/trig.h"

namespace {

constexpr size_t kAngleCount = 4096;

std::vector<float> Angles(int64_t wide)
{
    std::mt19937 random(3);
    const float limit = wide != 0 ? 1000.0f : 3.1415927f;
    std::uniform_real_distribution<float> angle(-limit, limit);
    std::vector<float> angles(kAngleCount);
    for (float& a : angles)
        a = angle(random);
    return angles;
}

struct SPass {
    std::vector<float> angles;
    std::vector<float> sines = std::vector<float>(kAngleCount);
    std::vector<float> cosines = std::vector<float>(kAngleCount);
    size_t checked = 0;

    // One pair per pass, a different one each time: a unit length proves
    // that the pass computed it.
    bool CheckNext()
    {
        checked = (checked + 97) % kAngleCount;
        const float s = sines[checked];
        const float c = cosines[checked];
        return std::fabs(s * s + c * c - 1.0f) < 1e-4f;
    }
};

void BM_MathSinCos(benchmark::State& state)
{
    SPass pass{Angles(state.range(0))};
    for (auto _ : state) {
        for (size_t i = 0; i < kAngleCount; ++i)
            Math::SinCos(pass.angles[i], &pass.sines[i], &pass.cosines[i]);
        benchmark::ClobberMemory();
        if (!pass.CheckNext()) {
            state.SkipWithError("not a unit pair");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAngleCount);
}

void BM_LibmSinfCosf(benchmark::State& state)
{
    SPass pass{Angles(state.range(0))};
    for (auto _ : state) {
        for (size_t i = 0; i < kAngleCount; ++i)
            sincosf(pass.angles[i], &pass.sines[i], &pass.cosines[i]);
        benchmark::ClobberMemory();
        if (!pass.CheckNext()) {
            state.SkipWithError("not a unit pair");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAngleCount);
}


BENCHMARK(BM_MathSinCos)->Arg(0);
BENCHMARK(BM_LibmSinfCosf)->Arg(0);
BENCHMARK(BM_MathSinCos)->Arg(1);
BENCHMARK(BM_LibmSinfCosf)->Arg(1);

}  // namespace
