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

#include <cstdint>
#include <vector>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kKagomeCount = 32;
constexpr int kKagomeSteps = 10000;
constexpr int32_t kKagomeType = 28;
// The 99th percentile.
constexpr double kKagomePercentile = 0.99;

benchsupport::GhostScene& TheKagomeScene()
{
    static benchsupport::GhostScene scene(benchsupport::GhostSceneParams{kKagomeType, kKagomeCount});
    return scene;  // lives to the end of the program
}

void BM_KagomeDecideMove(benchmark::State& state)
{
    benchsupport::GhostScene& s = TheKagomeScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun kagome = benchsupport::RunGhostSteps(s, kKagomeSteps, kKagomePercentile);
        // The same hosts with one-leaf roots.
        const benchsupport::GhostRun leaf = benchsupport::RunGhostLeafSteps(s, kKagomeSteps, kKagomePercentile);
        if (!kagome.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "kagome", s, kagome, leaf);
    }
    state.SetItemsProcessed(state.iterations() * kKagomeSteps * kKagomeCount);
}
BENCHMARK(BM_KagomeDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
