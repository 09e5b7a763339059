// FindFreeId for the 9,000th id of the spawn range (8,999 characters of one
// type ahead of it: a walk of each id's bucket chain), against a lookup loop
// over the same ids in a std::unordered_set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "character/character_manager.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace {

constexpr int32_t kType = 12;
constexpr uint16_t kFirst = 10000;
constexpr uint16_t kEnd = 19999;
constexpr uint16_t kUsed = 8999;

struct Registry {
    void* block = std::malloc(64 << 20);
    qmgl::CEngineContext* engine = nullptr;
    bool ready = false;
    Registry()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, 64 << 20, &params);
        // Room for the whole range of characters in the character arena.
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaCharacter] = uint64_t{64} << 20;
        if (engine == nullptr || !System::InitializeArenas(engine, sizing))
            return;
        Character::CharacterManager::Initialize();
        ready = true;
        for (uint32_t id = kFirst; id < uint32_t{kFirst} + kUsed; ++id)
            ready = ready && Character::CharacterManager::CreateCharacter(kType, static_cast<uint16_t>(id), 0) != nullptr;
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

void BM_FindFreeId9000(benchmark::State& state)
{
    if (!TheRegistry().ready) {
        state.SkipWithError("registry not built");
        return;
    }
    for (auto _ : state) {
        const uint16_t id = Character::CharacterManager::FindFreeId(kType, kFirst, kEnd);
        if (id != kFirst + kUsed)
            state.SkipWithError("wrong id");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_FindFreeId9000);

void BM_FindFreeIdUnorderedSet(benchmark::State& state)
{
    std::unordered_set<uint16_t> used;
    for (uint32_t id = kFirst; id < uint32_t{kFirst} + kUsed; ++id)
        used.insert(static_cast<uint16_t>(id));
    for (auto _ : state) {
        uint32_t id = kFirst;
        while (id < kEnd && used.count(static_cast<uint16_t>(id)) != 0)
            ++id;
        if (id != uint32_t{kFirst} + kUsed)
            state.SkipWithError("wrong id");
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_FindFreeIdUnorderedSet);

}  // namespace
