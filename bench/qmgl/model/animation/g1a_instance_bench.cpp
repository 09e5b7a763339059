// Key lookup of animation curves (bisection over n key times) against a
// linear scan of the same keys, and the instance record writers against a
// memcpy of ready-made records of the same size into the same memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/model/animation/g1a_curve.h"
#include "qmgl/model/draw/instance_stream_set.h"

namespace {

std::vector<float> KeyTimes(uint32_t n)
{
    std::vector<float> times(n);
    for (uint32_t k = 0; k < n; ++k)
        times[k] = static_cast<float>(k + 1);
    return times;
}

// Times spread over the keys in a fixed, cache-friendly but unpredictable order.
float SampleTime(uint32_t i, uint32_t n)
{
    return static_cast<float>((i * 2654435761u) % (n * 16)) / 16.0f;
}

void BM_CurveKeyBisection(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const std::vector<float> times = KeyTimes(n);
    uint32_t i = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const float t = SampleTime(i++, n);
        const uint32_t k = qmgl::FindCurveKey(times.data(), n, t);
        if (k > n)
            state.SkipWithError("key outside the curve");
        sum += k;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveKeyBisection)->RangeMultiplier(4)->Range(4, 4096);

void BM_CurveKeyLinear(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const std::vector<float> times = KeyTimes(n);
    uint32_t i = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        const float t = SampleTime(i++, n);
        uint32_t k = 0;
        while (k < n && times[k] <= t)
            ++k;
        if (k > n)
            state.SkipWithError("key outside the curve");
        sum += k;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveKeyLinear)->RangeMultiplier(4)->Range(4, 4096);

constexpr uint32_t kInstances = 1024;

// A heap allocator of the benchmark's own: an engine context kept for the
// program's life would be handed to every later benchmark in place of theirs.
qmgl::IMemoryAllocator* BenchAllocator()
{
    static benchsupport::CountingAllocator allocator;
    return &allocator;
}

template <uint32_t Bytes>
void RunWriter(benchmark::State& state)
{
    int layoutData = 0;
    qmgl::S_INSTANCE_STREAM_LAYOUT layout;
    layout.data = &layoutData;
    layout.stride = Bytes;
    qmgl::CInstanceStreamSet* set = qmgl::CInstanceStreamSet::CreateEmptyLike(layout, 0, BenchAllocator());
    std::vector<uint8_t> memory(Bytes * kInstances);
    if (set == nullptr) {
        state.SkipWithError("no engine allocator: set not made");
        return;
    }
    set->SetResource(nullptr, memory.data(), memory.size());
    qmgl::S_INSTANCE_BATCH node;
    std::memset(&node, 0, sizeof(node));
    node.set = set;
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    uint32_t i = 0;
    for (auto _ : state) {
        node.counters[0] = static_cast<uint16_t>(i++ % kInstances);
        if (Bytes == 48)
            qmgl::WriteInstance48ToResource({0, 0}, &node, m, nullptr);
        else
            qmgl::WriteInstance64ToResource({0, 0}, &node, m, nullptr);
        benchmark::ClobberMemory();
    }
    float last = 0.0f;
    std::memcpy(&last, memory.data() + Bytes * (kInstances - 1), sizeof(last));
    if (last != 1.0f && state.iterations() >= kInstances)
        state.SkipWithError("records not written");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    set->ReleaseReference();
}

template <uint32_t Bytes>
void RunMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> memory(Bytes * kInstances);
    float record[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1};
    uint32_t i = 0;
    for (auto _ : state) {
        std::memcpy(memory.data() + (i++ % kInstances) * Bytes, record, Bytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_WriteInstance48(benchmark::State& state) { RunWriter<48>(state); }
void BM_WriteInstance48Memcpy(benchmark::State& state) { RunMemcpy<48>(state); }
void BM_WriteInstance64(benchmark::State& state) { RunWriter<64>(state); }
void BM_WriteInstance64Memcpy(benchmark::State& state) { RunMemcpy<64>(state); }
BENCHMARK(BM_WriteInstance48);
BENCHMARK(BM_WriteInstance48Memcpy);
BENCHMARK(BM_WriteInstance64);
BENCHMARK(BM_WriteInstance64Memcpy);

}  // namespace
