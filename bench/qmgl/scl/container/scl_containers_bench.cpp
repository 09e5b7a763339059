// Layout containers against std::vector, and the rectangle packer's cost per
// placement as the area fills.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/render/rectangle_packer.h"
#include "qmgl/scl/container/scl_array.h"

namespace {

using qmgl::scl::CAllocatorHolder;
using qmgl::scl::prvt::S_SCL_ARRAY_EX;

constexpr uint64_t kArenaBytes = 64ull << 20;
constexpr int64_t kAdds = 100000;

// A free-list allocator over its own region, as layouts use, with a holder.
class BenchArena {
public:
    BenchArena() : m_memory(std::malloc(kArenaBytes))
    {
        m_allocator.Initialize(m_memory, kArenaBytes, 4, 4, 16);
        m_holder = CAllocatorHolder::Create(&m_allocator, &m_allocator);
    }
    ~BenchArena()
    {
        CAllocatorHolder::Drop(m_holder);
        m_allocator.Finalize();
        std::free(m_memory);
    }
    BenchArena(const BenchArena&) = delete;
    BenchArena& operator=(const BenchArena&) = delete;
    CAllocatorHolder* Holder() const { return m_holder; }
    qmgl::IMemoryAllocator* Allocator() { return &m_allocator; }

private:
    void* m_memory;
    qmgl::CMemoryAllocator m_allocator;
    CAllocatorHolder* m_holder = nullptr;
};

void BM_ArrayAddOurGrowth(benchmark::State& state)
{
    BenchArena arena;
    for (auto _ : state) {
        S_SCL_ARRAY_EX<uint64_t> array;
        array.SetAllocator(arena.Holder());
        array.Reserve(1);
        for (int64_t i = 0; i < kAdds; ++i)
            array.Add(static_cast<uint64_t>(i));
        if (array.GetCount() != kAdds)
            state.SkipWithError("an Add failed");
        benchmark::DoNotOptimize(array.Data());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_ArrayAddOurGrowth)->Unit(benchmark::kMillisecond);

// The growth the array had before: ten elements whenever it is full.
void BM_ArrayAddGrowthByTen(benchmark::State& state)
{
    BenchArena arena;
    for (auto _ : state) {
        S_SCL_ARRAY_EX<uint64_t> array;
        array.SetAllocator(arena.Holder());
        array.Reserve(1);
        for (int64_t i = 0; i < kAdds; ++i) {
            if (array.GetCount() == array.GetCapacity())
                array.Grow(10);
            array.Add(static_cast<uint64_t>(i));
        }
        if (array.GetCount() != kAdds)
            state.SkipWithError("an Add failed");
        benchmark::DoNotOptimize(array.Data());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_ArrayAddGrowthByTen)->Unit(benchmark::kMillisecond);

void BM_StdVectorPushBack(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<uint64_t> vector;
        for (int64_t i = 0; i < kAdds; ++i)
            vector.push_back(static_cast<uint64_t>(i));
        if (static_cast<int64_t>(vector.size()) != kAdds)
            state.SkipWithError("a push failed");
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMillisecond);

// Time per Allocate over a run of state.range(0) placements in one area.
void BM_PackerAllocate(benchmark::State& state)
{
    BenchArena arena;
    const int64_t calls = state.range(0);
    std::mt19937 random(77);
    std::uniform_int_distribution<uint32_t> size(1, 40);
    std::vector<uint32_t> sizes(static_cast<size_t>(calls) * 2);
    for (auto& s : sizes)
        s = size(random);
    for (auto _ : state) {
        qmgl::scl::CRectanglePacker packer;
        if (!packer.Init(arena.Allocator(), 2048, 2048, 4)) {
            state.SkipWithError("Init failed");
            break;
        }
        int64_t placed = 0;
        for (int64_t i = 0; i < calls; ++i)
            placed += packer.Allocate(sizes[2 * i], sizes[2 * i + 1]) ? 1 : 0;
        if (placed < calls * 8 / 10)
            state.SkipWithError("too few placements");
    }
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_PackerAllocate)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
