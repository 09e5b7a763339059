// Blackboard Find and Get over all 99 keys (the bucket chain walk by
// descriptor address), against a std::unordered_map keyed by descriptor and
// a flat array indexed by key position holding the same values. Items per
// second count single lookups; every run checks that the blackboard made no
// allocation after warm-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace {

using Act::BlackboardKeyDescriptor;
constexpr uint32_t kKeys = BlackboardKeyDescriptor::kKeyCount;

struct Value {
    alignas(16) uint8_t bytes[16];
};

struct Setup {
    void* block = std::malloc(64 << 20);
    qmgl::CEngineContext* engine = nullptr;
    bool ready = false;
    Act::Blackboard board;
    std::vector<const Act::BlackboardKey<float>*> floatKeys;
    std::unordered_map<const BlackboardKeyDescriptor*, Value> map;
    Value flat[kKeys] = {};

    Setup()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, 64 << 20, &params);
        if (engine == nullptr || !System::InitializeArenas(engine))
            return;
        for (uint32_t i = 0; i < kKeys; ++i) {
            const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(i);
            map.emplace(key, Value{});
            if (key->getDefault().type == Act::BlackboardType::Float) {
                floatKeys.push_back(static_cast<const Act::BlackboardKey<float>*>(key));
            }
        }
        // Float keys get their values; the others get entries of their own.
        for (const Act::BlackboardKey<float>* key : floatKeys)
            board.GetFloat(*key) = 1.0f;
        for (uint32_t i = 0; i < kKeys; ++i) {
            const BlackboardKeyDescriptor* key = BlackboardKeyDescriptor::GetByIndex(i);
            if (board.Find(*key) == nullptr && board.InsertNode(*key, 16) == nullptr)
                return;
        }
        ready = board.GetEntryCount() == kKeys;
    }
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

int32_t ArenaBlocks() { return System::get_behavior_allocator()->GetAllocationCount(); }

void BM_BlackboardFind(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.ready) {
        state.SkipWithError("blackboard not built");
        return;
    }
    const int32_t blocks = ArenaBlocks();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kKeys; ++i) {
            const Act::Blackboard::Entry* entry = s.board.Find(*BlackboardKeyDescriptor::GetByIndex(i));
            if (entry == nullptr)
                state.SkipWithError("key not found");
            benchmark::DoNotOptimize(entry);
        }
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("allocated after warm-up");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kKeys);
}

void BM_BlackboardGetFloat(benchmark::State& state)
{
    Setup& s = TheSetup();
    if (!s.ready) {
        state.SkipWithError("blackboard not built");
        return;
    }
    const int32_t blocks = ArenaBlocks();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Act::BlackboardKey<float>* key : s.floatKeys)
            sum += s.board.GetFloat(*key);
        if (sum != static_cast<float>(s.floatKeys.size()))
            state.SkipWithError("wrong values");
        benchmark::DoNotOptimize(sum);
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("allocated after warm-up");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.floatKeys.size()));
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kKeys; ++i) {
            auto found = s.map.find(BlackboardKeyDescriptor::GetByIndex(i));
            if (found == s.map.end())
                state.SkipWithError("key not found");
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kKeys);
}

void BM_FlatArrayByIndex(benchmark::State& state)
{
    Setup& s = TheSetup();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kKeys; ++i) {
            const Value* value = &s.flat[i];
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kKeys);
}

}  // namespace

BENCHMARK(BM_BlackboardFind);
BENCHMARK(BM_BlackboardGetFloat);
BENCHMARK(BM_UnorderedMapFind);
BENCHMARK(BM_FlatArrayByIndex);
