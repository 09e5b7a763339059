// HAKOME_G's trees at work: 64 HAKOME_G (type 51) around a player on a
// floor run Decide and Move for 3,600 steps, each ghost's Decide plus Move
// timed on its own (mean and 99th percentile in ns per ghost-step), then
// the same hosts with one-leaf decision and movement roots in their place
// over the same steps (the ratio is HAKOME_G's mean over theirs). Also
// reported: arena bytes per behaviour and allocations per step from both
// arenas and from the heap, which should be 0 (blackboard keys first
// written during the run are counted apart, as new_keys).
//
// Run with --benchmark_filter=HakomeG: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kHakomeGCount = 64;
constexpr int kHakomeGSteps = 3600;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kHakomeGWarmUpSteps = 120;
constexpr int32_t kHakomeGType = 51;
constexpr uint16_t kFirstHakomeGId = 100;
constexpr float kHakomeGFrame = 1.0f / 60.0f;
// The 99th percentile.
constexpr double kHakomeGPercentile = 0.99;

benchsupport::GhostBenchScene& TheHakomeGScene()
{
    static benchsupport::GhostBenchScene scene(  // lives to the end of the program
        benchsupport::GhostSceneSetup{kHakomeGType, kHakomeGCount, kFirstHakomeGId});
    return scene;
}

void BM_HakomeGDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheHakomeGScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun ghost = benchsupport::RunGhostSteps(s, kHakomeGWarmUpSteps, kHakomeGSteps,
                                                                         kHakomeGFrame, kHakomeGPercentile);
        const benchsupport::GhostRun leaf = benchsupport::RunGhostStepsOnLeaves(
            s, kHakomeGWarmUpSteps, kHakomeGSteps, kHakomeGFrame, kHakomeGPercentile);
        if (!ghost.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "hakome_g", ghost, "leaf", leaf, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kHakomeGSteps * kHakomeGCount);
}
BENCHMARK(BM_HakomeGDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
