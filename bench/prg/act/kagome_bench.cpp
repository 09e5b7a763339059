// KAGOME's trees at work: 32 KAGOME (type 28) around a player on a floor
// run Decide and Move for 10,000 steps, each character's Decide plus Move
// timed on its own (mean and 99th percentile in ns), then the same hosts
// with one-leaf decision and movement roots in their place over the same
// steps (the ratio is KAGOME's mean over theirs). Also reported: arena
// bytes per behaviour (character and behaviour arenas, measured around the
// 32 installs) and allocations per step from both arenas and from the
// heap, which should be 0 (blackboard keys first written during the run
// are counted apart, as new_keys: one arena block each). Each step checks that every host decided.
//
// Run with --benchmark_filter=Kagome: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kKagomeCount = 32;
constexpr int kKagomeSteps = 10000;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kKagomeWarmUpSteps = 120;
constexpr int32_t kKagomeType = 28;
constexpr uint16_t kFirstKagomeId = 100;
constexpr float kKagomeFrame = 1.0f / 60.0f;
// The 99th percentile.
constexpr double kKagomePercentile = 0.99;

benchsupport::GhostBenchScene& TheKagomeScene()
{
    static benchsupport::GhostBenchScene scene(  // lives to the end of the program
        benchsupport::GhostSceneSetup{kKagomeType, kKagomeCount, kFirstKagomeId});
    return scene;
}

void BM_KagomeDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheKagomeScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun kagome =
            benchsupport::RunGhostSteps(s, kKagomeWarmUpSteps, kKagomeSteps, kKagomeFrame, kKagomePercentile);
        const benchsupport::GhostRun leaf =
            benchsupport::RunGhostStepsOnLeaves(s, kKagomeWarmUpSteps, kKagomeSteps, kKagomeFrame, kKagomePercentile);
        if (!kagome.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "kagome", kagome, "leaf", leaf, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kKagomeSteps * kKagomeCount);
}
BENCHMARK(BM_KagomeDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
