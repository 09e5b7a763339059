// The batch list's ordering of 1,000 visible placements: the flat insertion
// of each key as the cull finds it, and the append-then-sort DrawSorted
// uses, against std::stable_sort of the same 24-byte entries in the same
// program. Every timed run checks that the entries came out in key order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/effect/draw/effect_batch_list.h"

namespace {

constexpr uint32_t kPlacements = 1000;

std::vector<float> BatchKeys()
{
    std::mt19937 random(128);
    std::uniform_real_distribution<float> depth(1.0f, 500.0f);
    std::vector<float> keys(kPlacements);
    for (float& key : keys)
        key = depth(random);
    return keys;
}

template <typename Entries>
bool InKeyOrder(const Entries& entries, uint32_t count)
{
    for (uint32_t i = 1; i < count; ++i) {
        if (entries[i - 1].key > entries[i].key)
            return false;
    }
    return true;
}

// Times `order` (list, keys) on a list emptied as DrawSorted empties it.
template <typename Order>
void RunBatchListOrdering(benchmark::State& state, Order order)
{
    benchsupport::CountingAllocator allocator;
    qmgl::CEffectBatchList* list = qmgl::CEffectBatchList::CreateSized(&allocator, kPlacements, 0, 1);
    if (list == nullptr) {
        state.SkipWithError("no batch list");
        return;
    }
    const std::vector<float> keys = BatchKeys();
    for (auto _ : state) {
        list->DrawSorted(nullptr, nullptr);
        order(list, keys);
        if (list->GetEntryCount() != kPlacements || !InKeyOrder(list->GetEntries(), kPlacements)) {
            state.SkipWithError("the entries are not all there in key order");
            break;
        }
        benchmark::ClobberMemory();
    }
    list->Destroy();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlacements);
}

const uint8_t kBenchGroup[24] = {};

void BM_BatchListInsertion(benchmark::State& state)
{
    RunBatchListOrdering(state, [](qmgl::CEffectBatchList* list, const std::vector<float>& keys) {
        for (uint32_t i = 0; i < kPlacements; ++i)
            list->InsertSorted(keys[i], kBenchGroup, nullptr);
    });
}
BENCHMARK(BM_BatchListInsertion);

void BM_BatchListAppendAndSort(benchmark::State& state)
{
    RunBatchListOrdering(state, [](qmgl::CEffectBatchList* list, const std::vector<float>& keys) {
        for (uint32_t i = 0; i < kPlacements; ++i)
            list->AppendEntry(keys[i], kBenchGroup, nullptr);
        list->SortEntries();
    });
}
BENCHMARK(BM_BatchListAppendAndSort);

void BM_StableSortOfTheSameEntries(benchmark::State& state)
{
    const std::vector<float> keys = BatchKeys();
    std::vector<qmgl::S_EFFECT_BATCH_ENTRY> entries(kPlacements);
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPlacements; ++i)
            entries[i] = qmgl::S_EFFECT_BATCH_ENTRY{keys[i], 0, kBenchGroup, nullptr};
        std::stable_sort(entries.begin(), entries.end(),
                         [](const qmgl::S_EFFECT_BATCH_ENTRY& a, const qmgl::S_EFFECT_BATCH_ENTRY& b) {
                             return a.key < b.key;
                         });
        if (!InKeyOrder(entries, kPlacements)) {
            state.SkipWithError("not sorted");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPlacements);
}
BENCHMARK(BM_StableSortOfTheSameEntries);

}  // namespace
