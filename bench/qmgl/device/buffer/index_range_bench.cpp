// Smallest and largest index of 1 M random indices: the vector scan, the
// plain loop and a whole UpdateIndexRange (lock, scan, unlock of a dynamic
// index buffer on the GPU stand-in), against std::minmax_element. Each run
// checks that its range equals the reference's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "../device_bench_rig.h"
#include "qmgl/device/buffer/buffers.h"

namespace {

constexpr uint64_t kIndices = 1 << 20;

template <class T>
const std::vector<T>& RandomIndices()
{
    static const std::vector<T> indices = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<uint32_t> pick(1000, sizeof(T) == 2 ? 60000u : 3000000u);
        std::vector<T> values(kIndices);
        for (T& value : values)
            value = static_cast<T>(pick(random));
        return values;
    }();
    return indices;
}

template <class T>
std::pair<uint32_t, uint32_t> Reference()
{
    const auto [low, high] = std::minmax_element(RandomIndices<T>().begin(), RandomIndices<T>().end());
    return {*low, *high};
}

template <class T>
void BM_MinmaxElement(benchmark::State& state)
{
    const std::vector<T>& indices = RandomIndices<T>();
    for (auto _ : state) {
        const auto range = std::minmax_element(indices.begin(), indices.end());
        benchmark::DoNotOptimize(range);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIndices));
}

template <class T>
void Scan(const T* indices, uint32_t* low, uint32_t* high, bool plain)
{
    if constexpr (sizeof(T) == 2)
        (plain ? qmgl::GetIndexRange16Plain : qmgl::GetIndexRange16)(indices, kIndices, low, high);
    else
        (plain ? qmgl::GetIndexRange32Plain : qmgl::GetIndexRange32)(indices, kIndices, low, high);
}

template <class T, bool Plain>
void BM_IndexScan(benchmark::State& state)
{
    const std::vector<T>& indices = RandomIndices<T>();
    uint32_t low = 0, high = 0;
    for (auto _ : state) {
        Scan(indices.data(), &low, &high, Plain);
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
    if (std::make_pair(low, high) != Reference<T>())
        state.SkipWithError("range differs from std::minmax_element");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIndices));
}

template <class T>
void BM_UpdateIndexRange(benchmark::State& state)
{
    devicebench::BenchDevice bench;
    const std::vector<T>& indices = RandomIndices<T>();
    // Engine index formats: 1 16-bit, 2 32-bit; access 1 dynamic (CPU-lockable).
    qmgl::CIndexBuffer* buffer =
        bench.device->CreateIndexBuffer(indices.data(), kIndices * sizeof(T), sizeof(T) == 2 ? 1 : 2, 1);
    if (buffer == nullptr) {
        state.SkipWithError("index buffer not created");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer->UpdateIndexRange(1));
    const auto [low, high] = Reference<T>();
    if (buffer->GetFirstIndex() != low || buffer->GetIndexRange() != high - low + 1)
        state.SkipWithError("range differs from std::minmax_element");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIndices));
    buffer->ReleaseReference();
}

BENCHMARK(BM_MinmaxElement<uint16_t>);
BENCHMARK(BM_IndexScan<uint16_t, false>);
BENCHMARK(BM_IndexScan<uint16_t, true>);
BENCHMARK(BM_UpdateIndexRange<uint16_t>);
BENCHMARK(BM_MinmaxElement<uint32_t>);
BENCHMARK(BM_IndexScan<uint32_t, false>);
BENCHMARK(BM_IndexScan<uint32_t, true>);
BENCHMARK(BM_UpdateIndexRange<uint32_t>);

}  // namespace
