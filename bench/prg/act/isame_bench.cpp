// ISAME's and ISAME_LOW's trees at work: five ISAME (type 40) and five
// ISAME_LOW (type 41) around a player on a floor run Decide and Move for
// 3,600 steps, each character's Decide plus Move timed on its own (mean and
// 99th percentile in ns), then the same hosts with null roots over the same
// steps (the ratio is theirs over the null roots'); allocations per step
// from both arenas and from the heap should be 0 (keys first written
// during the run are counted apart, as new_keys).
//
// Run with --benchmark_filter=Isame: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kIsameCount = 5;
constexpr int kIsameLowCount = 5;
constexpr int kIsameSteps = 3600;
constexpr int kIsameWarmUpSteps = 120;
constexpr int32_t kIsameBenchType = 40;
constexpr int32_t kIsameLowBenchType = 41;
constexpr uint16_t kFirstIsameId = 100;
constexpr float kIsameFrame = 1.0f / 60.0f;
constexpr double kIsamePercentile = 0.99;

benchsupport::GhostBenchScene& TheIsameScene()
{
    benchsupport::GhostSceneSetup setup{kIsameBenchType, kIsameCount, kFirstIsameId};
    setup.secondType = kIsameLowBenchType;
    setup.secondCount = kIsameLowCount;
    static benchsupport::GhostBenchScene scene(setup);  // lives to the end of the program
    return scene;
}

void BM_IsameDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheIsameScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun isame =
            benchsupport::RunGhostSteps(s, kIsameWarmUpSteps, kIsameSteps, kIsameFrame, kIsamePercentile);
        const benchsupport::GhostRun none = benchsupport::RunGhostStepsOnLeaves(s, kIsameWarmUpSteps, kIsameSteps,
                                                                                kIsameFrame, kIsamePercentile, true);
        if (!isame.decided || !none.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        state.counters["isame_mean_ns"] = isame.meanNs;
        state.counters["isame_p99_ns"] = isame.p99Ns;
        state.counters["null_roots_mean_ns"] = none.meanNs;
        state.counters["mean_ratio"] = none.meanNs > 0.0 ? isame.meanNs / none.meanNs : 0.0;
        state.counters["arena_allocs_per_step"] = isame.arenaAllocationsPerStep;
        state.counters["heap_allocs_per_step"] = isame.heapAllocationsPerStep;
        state.counters["new_keys"] = static_cast<double>(isame.newKeys);
    }
    state.SetItemsProcessed(state.iterations() * kIsameSteps * (kIsameCount + kIsameLowCount));
}
BENCHMARK(BM_IsameDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
