// The paired kinds at work: 16 MUSUBIME (type 48) and 16 TADASUME (type
// 49) around a player on a floor run Decide and Move for 10,000 steps,
// each character's Decide plus Move timed on its own (mean and 99th
// percentile in ns), then the same hosts with one-leaf decision and
// movement roots over the same steps (the ratio is the trees' mean over
// theirs). Also reported: arena bytes per behaviour and allocations per
// step from both arenas and from the heap, which should be 0 (keys first
// written during the run apart, as new_keys).
//
// Run with --benchmark_filter=Pair: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ghost_bench_scene.h"

namespace {

constexpr int kPairEachCount = 16;
constexpr int kPairSteps = 10000;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kPairWarmUpSteps = 120;
constexpr int32_t kMusubimeBenchType = 48;
constexpr int32_t kTadasumeBenchType = 49;
constexpr float kPairFrame = 1.0f / 60.0f;
// The 99th percentile.
constexpr double kPairPercentile = 0.99;

benchsupport::GhostBenchScene& ThePairScene()
{
    benchsupport::GhostSceneSetup setup;
    setup.type = kMusubimeBenchType;
    setup.count = kPairEachCount;
    setup.secondType = kTadasumeBenchType;
    setup.secondCount = kPairEachCount;
    static benchsupport::GhostBenchScene scene(setup);  // lives to the end of the program
    return scene;
}

void BM_PairDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = ThePairScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun trees =
            benchsupport::RunGhostSteps(s, kPairWarmUpSteps, kPairSteps, kPairFrame, kPairPercentile);
        const benchsupport::GhostRun leaf =
            benchsupport::RunGhostStepsOnLeaves(s, kPairWarmUpSteps, kPairSteps, kPairFrame, kPairPercentile);
        if (!trees.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "trees", trees, "leaf", leaf, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kPairSteps * 2 * kPairEachCount);
}
BENCHMARK(BM_PairDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
