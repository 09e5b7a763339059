// The engine's polynomial sine and cosine against the C library's sinf and
// cosf, on the same angles: within half a turn (argument 0) and within
// +-1,000 rad (argument 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qmgl/core/math/trig.h"

namespace {

std::vector<float> Angles(int64_t wide)
{
    std::mt19937 random(3);
    const float limit = wide != 0 ? 1000.0f : 3.1415927f;
    std::uniform_real_distribution<float> angle(-limit, limit);
    std::vector<float> angles(4096);
    for (float& a : angles)
        a = angle(random);
    return angles;
}

void BM_MathSinCos(benchmark::State& state)
{
    const std::vector<float> angles = Angles(state.range(0));
    for (auto _ : state) {
        float sum = 0.0f;
        for (float a : angles) {
            float s = 0.0f;
            float c = 0.0f;
            Math::SinCos(a, &s, &c);
            sum += s + c;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}

void BM_LibmSinfCosf(benchmark::State& state)
{
    const std::vector<float> angles = Angles(state.range(0));
    for (auto _ : state) {
        float sum = 0.0f;
        for (float a : angles)
            sum += std::sin(a) + std::cos(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}

BENCHMARK(BM_MathSinCos)->Arg(0)->Arg(1);
BENCHMARK(BM_LibmSinfCosf)->Arg(0)->Arg(1);

}  // namespace
