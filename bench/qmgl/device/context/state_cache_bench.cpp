// Look-up in a state cache holding 100 entries (the default limit) against
// std::map and std::unordered_map on the same keys and the same order of
// look-ups.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <random>
#include <vector>

#include "host/gpu/object.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/context/state_cache.h"

namespace {

constexpr int32_t kEntries = 100;
constexpr size_t kLookups = 4096;

class Dummy final : public host::gpu::Object {};

struct Keys {
    std::vector<uint64_t> stored;
    std::vector<uint64_t> lookups;
};

const Keys& MakeKeys()
{
    static const Keys keys = [] {
        Keys out;
        std::mt19937_64 random(11u);
        for (int32_t i = 0; i < kEntries; ++i)
            out.stored.push_back(random());
        for (size_t i = 0; i < kLookups; ++i)
            out.lookups.push_back(out.stored[random() % kEntries]);
        return out;
    }();
    return keys;
}

void BM_StateCacheFind100(benchmark::State& state)
{
    std::vector<uint8_t> block(1 << 20);
    qmgl::S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = 0;
    qmgl::CEngineContext* engine = qmgl::CEngineContext::Create(block.data(), block.size(), &params);
    {
        qmgl::CStateCache cache;
        cache.Initialize(engine->GetAllocator(), kEntries, false);
        const Keys& keys = MakeKeys();
        for (uint64_t key : keys.stored)
            cache.Insert(key, nullptr, new Dummy);
        size_t next = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(cache.Find(keys.lookups[next], nullptr));
            next = (next + 1) % kLookups;
        }
    }
    qmgl::CSafeResource::Release(engine);
}
BENCHMARK(BM_StateCacheFind100);

void BM_StdMapFind100(benchmark::State& state)
{
    const Keys& keys = MakeKeys();
    std::map<uint64_t, host::gpu::Object*> map;
    for (uint64_t key : keys.stored)
        map.emplace(key, new Dummy);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys.lookups[next])->second);
        next = (next + 1) % kLookups;
    }
    for (auto& entry : map)
        entry.second->Release();
}
BENCHMARK(BM_StdMapFind100);

void BM_UnorderedMapFind100(benchmark::State& state)
{
    const Keys& keys = MakeKeys();
    std::unordered_map<uint64_t, host::gpu::Object*> map;
    for (uint64_t key : keys.stored)
        map.emplace(key, new Dummy);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys.lookups[next])->second);
        next = (next + 1) % kLookups;
    }
    for (auto& entry : map)
        entry.second->Release();
}
BENCHMARK(BM_UnorderedMapFind100);

}  // namespace
