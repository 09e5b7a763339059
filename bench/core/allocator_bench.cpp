// The engine's free-list allocator against the C library heap, and against
// mimalloc where it is installed, on the same game-like sequence: mostly
// small objects (16-256 bytes), some of a few KiB, rarely 64 KiB and more,
// freed in random order out of a live working set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>
#ifdef QM_BENCH_MIMALLOC_LIBRARY
#include <dlfcn.h>
#endif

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

// Runs the sequence once per iteration through `allocate` and `release`;
// a refused block stops the benchmark, so that a failure cannot time fast.
template <typename Allocate, typename Release>
void RunSequence(benchmark::State& state, Allocate allocate, Release release)
{
    const std::vector<Step>& steps = Sequence();
    std::vector<void*> slots(kWorkingSet, nullptr);
    for (auto _ : state) {
        bool refused = false;
        for (const Step& step : steps) {
            release(slots[step.slot]);
            void* block = allocate(step.size);
            if (block != nullptr)
                *static_cast<volatile unsigned char*>(block) = 1;
            else
                refused = true;
            slots[step.slot] = block;
        }
        for (void*& block : slots) {
            release(block);
            block = nullptr;
        }
        if (refused) {
            state.SkipWithError("a block was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(steps.size()));
}

void BM_FreeListAllocator(benchmark::State& state)
{
    void* range = std::aligned_alloc(4096, kArenaBytes);
    qmgl::CMemoryAllocator allocator;
    allocator.Initialize(range, kArenaBytes, 4, 4, 16);
    const qmgl::S_ALLOCATION_TAG tag{48, 0};
    RunSequence(
        state, [&](uint32_t size) { return allocator.Allocate(size, &tag); },
        [&](void* block) { allocator.Free(block); });
    allocator.Finalize();
    std::free(range);
}
BENCHMARK(BM_FreeListAllocator)->Unit(benchmark::kMillisecond);

void BM_Malloc(benchmark::State& state)
{
    RunSequence(
        state, [](uint32_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
BENCHMARK(BM_Malloc)->Unit(benchmark::kMillisecond);

#ifdef QM_BENCH_MIMALLOC_LIBRARY
// mimalloc's shared library defines malloc and free too: loaded into a local
// scope, it leaves the program's heap (and BM_Malloc) with the C library and
// is reached through its own entry points only.
void BM_Mimalloc(benchmark::State& state)
{
    void* library = dlopen(QM_BENCH_MIMALLOC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    using AllocateFunction = void* (*)(size_t);
    using FreeFunction = void (*)(void*);
    auto* allocate = library != nullptr ? reinterpret_cast<AllocateFunction>(dlsym(library, "mi_malloc")) : nullptr;
    auto* release = library != nullptr ? reinterpret_cast<FreeFunction>(dlsym(library, "mi_free")) : nullptr;
    if (allocate == nullptr || release == nullptr)
        state.SkipWithError("mimalloc could not be loaded");
    else
        RunSequence(
            state, [&](uint32_t size) { return allocate(size); }, [&](void* block) { release(block); });
    // Stays loaded: an allocator with thread-exit hooks registered is not unloaded safely.
}
BENCHMARK(BM_Mimalloc)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
