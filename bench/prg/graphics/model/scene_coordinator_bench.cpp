// The scene coordinator's placement of n items (depth buckets, then a
// counting sort by shader slot) against std::stable_sort of the same
// (slot, depth) pairs, at 10k and 100k items: the ratio should stay flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "system/memory/quick_allocator.h"

namespace {

const Graphics::CustomPrimitive kBenchPart[] = {{0, 0, 0, nullptr}};

Graphics::CustomPrimitiveSet BenchParts(const qmgl::CModelObject*, uint8_t, uint8_t)
{
    return {kBenchPart, 1};
}

struct CoordinatorInput {
    std::vector<uint16_t> slots;
    std::vector<float> depths;
    explicit CoordinatorInput(int64_t n)
    {
        std::mt19937 random(119);
        std::uniform_real_distribution<float> depth(0.0f, 1.0f);
        for (int64_t i = 0; i < n; ++i) {
            slots.push_back(static_cast<uint16_t>(random() % 64));
            depths.push_back(depth(random));
        }
    }
};

void BM_CoordinatorPlace(benchmark::State& state)
{
    const int64_t n = state.range(0);
    CoordinatorInput input(n);
    Graphics::SetPrimitiveSetSource(&BenchParts);
    // The coordinator's one block: bucket heads, then n entries and n records.
    const uint64_t blockBytes =
        static_cast<uint64_t>(n) * (sizeof(Graphics::PrimitiveEntry) + sizeof(Graphics::CoordinatorDrawRecord)) +
        (1 << 16);
    std::unique_ptr<unsigned char[]> block(new unsigned char[blockBytes]);
    System::QuickAllocator blockAllocator(block.get(), blockBytes);
    const uint64_t itemBytes = static_cast<uint64_t>(n) * 128 + 4096;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[itemBytes]);
    System::QuickAllocator items(buffer.get(), itemBytes);
    Graphics::CustomSceneCoordinator coordinator(nullptr, nullptr);
    if (coordinator.Begin(&blockAllocator, 1024, static_cast<uint32_t>(n), static_cast<uint32_t>(n)) == 0) {
        state.SkipWithError("no block");
        return;
    }
    auto* model = reinterpret_cast<qmgl::CModelObject*>(uintptr_t{16});
    for (auto _ : state) {
        items.Reset();
        coordinator.Reset(&items);
        for (int64_t i = 0; i < n; ++i) {
            Graphics::CoordinatorArguments arguments;
            arguments.slotOffset = input.slots[static_cast<size_t>(i)];
            coordinator.AddAtDepth(model, input.depths[static_cast<size_t>(i)], 0, 0, arguments);
        }
        coordinator.Sort(nullptr, false, false);
        const Graphics::PrimitiveEntry* placed = coordinator.GetPrimitives();
        if (coordinator.GetFirstTotal() != static_cast<uint32_t>(n) || placed[0].draw == nullptr)
            state.SkipWithError("not every item was placed");
        benchmark::DoNotOptimize(placed);
    }
    Graphics::SetPrimitiveSetSource(nullptr);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CoordinatorPlace)->Arg(10000)->Arg(100000);

// What one would write instead: a stable sort of the (slot, depth) pairs.
void BM_StableSortPlace(benchmark::State& state)
{
    const int64_t n = state.range(0);
    CoordinatorInput input(n);
    std::vector<std::pair<uint16_t, float>> pairs(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i)
            pairs[static_cast<size_t>(i)] = {input.slots[static_cast<size_t>(i)], input.depths[static_cast<size_t>(i)]};
        std::stable_sort(pairs.begin(), pairs.end());
        if (pairs.front() > pairs.back())
            state.SkipWithError("not sorted");
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StableSortPlace)->Arg(10000)->Arg(100000);

}  // namespace
