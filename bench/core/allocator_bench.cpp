// The engine's free-list allocator against the C library heap on the same
// game-like sequence: mostly small objects (16-256 bytes), some of a few KiB,
// rarely 64 KiB and more, freed in random order out of a live working set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "qmgl/core/free_list_allocator.h"

namespace {

// Live blocks at any time: each step frees one random slot and refills it.
constexpr size_t kWorkingSet = 4096;
constexpr size_t kSteps = 100000;
// The range the engine allocator manages (an arena of the game's size).
constexpr uint64_t kArenaBytes = 64ull << 20;

struct Step {
    uint32_t slot;
    uint32_t size;
};

const std::vector<Step>& Sequence()
{
    static const std::vector<Step> steps = [] {
        std::mt19937 random(7u);
        std::vector<Step> out;
        out.reserve(kSteps);
        for (size_t i = 0; i < kSteps; ++i) {
            const uint32_t kind = random() % 1000;
            uint32_t size;
            if (kind < 800)
                size = 16 + random() % 241;           // small objects
            else if (kind < 985)
                size = 1024 + random() % (7 * 1024);  // a few KiB
            else
                size = (64 << 10) + random() % (192 << 10);  // rare large buffers
            out.push_back({static_cast<uint32_t>(random() % kWorkingSet), size});
        }
        return out;
    }();
    return steps;
}

void BM_FreeListAllocator(benchmark::State& state)
{
    const std::vector<Step>& steps = Sequence();
    void* range = std::aligned_alloc(4096, kArenaBytes);
    qmgl::CMemoryAllocator allocator;
    allocator.Initialize(range, kArenaBytes, 4, 4, 16);
    const qmgl::S_ALLOCATION_TAG tag{48, 0};
    std::vector<void*> slots(kWorkingSet, nullptr);
    int64_t failures = 0;
    for (auto _ : state) {
        for (const Step& step : steps) {
            allocator.Free(slots[step.slot]);
            void* block = allocator.Allocate(step.size, &tag);
            if (block != nullptr)
                *static_cast<volatile unsigned char*>(block) = 1;
            else
                ++failures;
            slots[step.slot] = block;
        }
        for (void*& block : slots) {
            allocator.Free(block);
            block = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
    state.counters["failures"] = static_cast<double>(failures);
    allocator.Finalize();
    std::free(range);
}
BENCHMARK(BM_FreeListAllocator)->Unit(benchmark::kMillisecond);

void BM_Malloc(benchmark::State& state)
{
    const std::vector<Step>& steps = Sequence();
    std::vector<void*> slots(kWorkingSet, nullptr);
    for (auto _ : state) {
        for (const Step& step : steps) {
            std::free(slots[step.slot]);
            void* block = std::malloc(step.size);
            if (block != nullptr)
                *static_cast<volatile unsigned char*>(block) = 1;
            slots[step.slot] = block;
        }
        for (void*& block : slots) {
            std::free(block);
            block = nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
}
BENCHMARK(BM_Malloc)->Unit(benchmark::kMillisecond);

}  // namespace
