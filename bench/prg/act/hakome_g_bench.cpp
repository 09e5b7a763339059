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
constexpr int32_t kHakomeGType = 51;
// The 99th percentile.
constexpr double kHakomeGPercentile = 0.99;

benchsupport::GhostScene& TheHakomeGScene()
{
    // The default spiral: 64 ghosts reach 1,900 out, well within the floor.
    static benchsupport::GhostScene scene(benchsupport::GhostSceneParams{kHakomeGType, kHakomeGCount});
    return scene;  // lives to the end of the program
}

void BM_HakomeGDecideMove(benchmark::State& state)
{
    benchsupport::GhostScene& s = TheHakomeGScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun ghost = benchsupport::RunGhostSteps(s, kHakomeGSteps, kHakomeGPercentile);
        const benchsupport::GhostRun leaf = benchsupport::RunGhostLeafSteps(s, kHakomeGSteps, kHakomeGPercentile);
        if (!ghost.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "hakome_g", s, ghost, leaf);
    }
    state.SetItemsProcessed(state.iterations() * kHakomeGSteps * kHakomeGCount);
}
BENCHMARK(BM_HakomeGDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
