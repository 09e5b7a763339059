// TORIKO's and TORIKO_EX's trees at work: 16 TORIKO (type 30) and 16
// TORIKO_EX (type 35) around a player on a floor run Decide and Move for
// 10,000 steps, each character's Decide plus Move timed on its own (mean
// and 99th percentile in ns), then the same hosts with one-leaf decision
// and movement roots over the same steps (the ratio is the TORIKO kinds'
// mean over theirs). Also reported: arena bytes per behaviour and
// allocations per step from both arenas and from the heap, which should be
// 0 (keys first written during the run apart, as new_keys).
//
// Run with --benchmark_filter=Toriko: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ghost_bench_scene.h"

namespace {

constexpr int kTorikoEachCount = 16;
constexpr int kTorikoSteps = 10000;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kTorikoWarmUpSteps = 120;
constexpr int32_t kTorikoType = 30;
constexpr int32_t kTorikoExType = 35;
constexpr float kTorikoFrame = 1.0f / 60.0f;
// The 99th percentile.
constexpr double kTorikoPercentile = 0.99;

benchsupport::GhostBenchScene& TheTorikoScene()
{
    benchsupport::GhostSceneSetup setup;
    setup.type = kTorikoType;
    setup.count = kTorikoEachCount;
    setup.secondType = kTorikoExType;
    setup.secondCount = kTorikoEachCount;
    static benchsupport::GhostBenchScene scene(setup);  // lives to the end of the program
    return scene;
}

void BM_TorikoDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheTorikoScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun toriko =
            benchsupport::RunGhostSteps(s, kTorikoWarmUpSteps, kTorikoSteps, kTorikoFrame, kTorikoPercentile);
        const benchsupport::GhostRun leaf =
            benchsupport::RunGhostStepsOnLeaves(s, kTorikoWarmUpSteps, kTorikoSteps, kTorikoFrame, kTorikoPercentile);
        if (!toriko.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "toriko", toriko, "leaf", leaf, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kTorikoSteps * 2 * kTorikoEachCount);
}
BENCHMARK(BM_TorikoDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
