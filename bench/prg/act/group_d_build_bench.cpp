// Building and destroying the DOLL's and the TALL_WOMAN's behaviours
// (BuildBehavior into a block of the character arena, then the host's
// destructor and the block freed), 10,000 cycles per run, against malloc
// and free of the same block sizes in the same order. Reported: the
// microseconds per build and destroy, and each arena's used bytes before
// and after and its high-water mark over the run, which must not grow from
// one run to the next (arena_growth 0). Each cycle checks that the build
// made its four roots.
//
// Run with --benchmark_filter=GroupD: it sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "act/group_d/group_d_builders.h"
#include "core/forwarding_allocator.h"
#include "character/act/act_macro_data_behavior.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace {

constexpr int kGroupDCycles = 10000;
constexpr uint64_t kGroupDEngineBytes = 64u << 20;

struct GroupDArenas {
    void* block = std::malloc(kGroupDEngineBytes);
    qmgl::CEngineContext* engine = nullptr;
    bool ready = false;

    GroupDArenas()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, kGroupDEngineBytes, &params);
        ready = engine != nullptr && System::InitializeArenas(engine);
    }
};

GroupDArenas& TheGroupDArenas()
{
    static GroupDArenas arenas;  // lives to the end of the program
    return arenas;
}

// One build and destroy; false when the build lacks a root.
bool BuildAndDestroy(CharacterAct::BehaviorBuilder builder)
{
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena->Allocate(sizeof(Character::ActMacroDataBehavior), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    Character::ActMacroDataBehavior* host = builder(memory);
    const bool whole = host != nullptr && host->comRoot != nullptr && host->moveRoot != nullptr &&
                       host->initializeRoot != nullptr && host->padControlRoot != nullptr;
    if (host != nullptr)
        host->~ActMacroDataBehavior();
    arena->Free(memory);
    return whole;
}

// The sizes one build takes from either arena, in order.
std::vector<uint64_t> BuildSizes(CharacterAct::BehaviorBuilder builder)
{
    std::vector<uint64_t> sizes;
    benchsupport::ForwardingCountingAllocator character(System::get_character_allocator());
    benchsupport::ForwardingCountingAllocator behavior(System::get_behavior_allocator());
    character.RecordSizesInto(&sizes);
    behavior.RecordSizesInto(&sizes);
    qmgl::IMemoryAllocator* oldCharacter = System::ReplaceArena(System::kArenaCharacter, &character);
    qmgl::IMemoryAllocator* oldBehavior = System::ReplaceArena(System::kArenaBehavior, &behavior);
    BuildAndDestroy(builder);
    System::ReplaceArena(System::kArenaCharacter, oldCharacter);
    System::ReplaceArena(System::kArenaBehavior, oldBehavior);
    return sizes;
}

double MicrosecondsPerBuild(double seconds, benchmark::IterationCount iterations)
{
    const double builds = static_cast<double>(kGroupDCycles) * static_cast<double>(iterations);
    return builds > 0.0 ? seconds / builds * 1e6 : 0.0;
}

void BM_GroupDBuild(benchmark::State& state, CharacterAct::BehaviorBuilder builder)
{
    if (!TheGroupDArenas().ready) {
        state.SkipWithError("no arenas");
        return;
    }
    qmgl::IMemoryAllocator* character = System::get_character_allocator();
    qmgl::IMemoryAllocator* behavior = System::get_behavior_allocator();
    const int64_t usedBefore = character->GetUsedSize() + behavior->GetUsedSize();
    double seconds = 0.0;
    int64_t lastPeak = -1;
    int64_t growth = 0;
    for (auto _ : state) {
        character->ResetPeakUsedSize();
        behavior->ResetPeakUsedSize();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kGroupDCycles; ++i) {
            if (!BuildAndDestroy(builder)) {
                state.SkipWithError("a build lacked a root");
                return;
            }
        }
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        const int64_t peak = character->GetPeakUsedSize() + behavior->GetPeakUsedSize();
        if (lastPeak >= 0 && peak > lastPeak)
            growth += peak - lastPeak;
        lastPeak = peak;
    }
    const int64_t usedAfter = character->GetUsedSize() + behavior->GetUsedSize();
    state.counters["us_per_build"] = MicrosecondsPerBuild(seconds, state.iterations());
    state.counters["arena_high_water_bytes"] = static_cast<double>(lastPeak);
    state.counters["arena_growth"] = static_cast<double>(growth + (usedAfter - usedBefore));
}

void BM_GroupDMallocReference(benchmark::State& state, CharacterAct::BehaviorBuilder builder)
{
    if (!TheGroupDArenas().ready) {
        state.SkipWithError("no arenas");
        return;
    }
    const std::vector<uint64_t> sizes = BuildSizes(builder);
    std::vector<void*> blocks(sizes.size());
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kGroupDCycles; ++i) {
            for (size_t b = 0; b < sizes.size(); ++b) {
                blocks[b] = std::malloc(sizes[b]);
                if (blocks[b] == nullptr) {
                    state.SkipWithError("malloc failed");
                    return;
                }
            }
            benchmark::DoNotOptimize(blocks.data());
            for (size_t b = sizes.size(); b-- > 0;)
                std::free(blocks[b]);
        }
        const auto end = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["us_per_build"] = MicrosecondsPerBuild(seconds, state.iterations());
    state.counters["blocks_per_build"] = static_cast<double>(sizes.size());
}

BENCHMARK_CAPTURE(BM_GroupDBuild, Doll, &CharacterAct::DOLL_ComBehavior::BuildBehavior)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_GroupDMallocReference, Doll, &CharacterAct::DOLL_ComBehavior::BuildBehavior)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_GroupDBuild, TallWoman, &CharacterAct::TALL_WOMAN_ComBehavior::BuildBehavior)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_GroupDMallocReference, TallWoman, &CharacterAct::TALL_WOMAN_ComBehavior::BuildBehavior)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
