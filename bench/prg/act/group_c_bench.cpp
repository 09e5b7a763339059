// Group C's trees at work: 16 KORO_MIKO (type 45) and 16 NURE_MIKO (type
// 42) around a player on a floor run Decide and Move for 10,000 steps,
// each character's Decide plus Move timed on its own (mean and 99th
// percentile in ns), then the same hosts with one-leaf decision and
// movement roots over the same steps (the ratio is the trees' mean over
// theirs). Also reported: arena bytes per behaviour and allocations per
// step from both arenas and from the heap, which should be 0 (keys first
// written during the run apart, as new_keys).
//
// Run with --benchmark_filter=GroupC: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ghost_bench_scene.h"

namespace {

constexpr int kGroupCEachCount = 16;
constexpr int kGroupCSteps = 10000;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kGroupCWarmUpSteps = 120;
constexpr int32_t kKoroMikoType = 45;
constexpr int32_t kNureMikoType = 42;
constexpr float kGroupCFrame = 1.0f / 60.0f;
// The 99th percentile.
constexpr double kGroupCPercentile = 0.99;

benchsupport::GhostBenchScene& TheGroupCScene()
{
    benchsupport::GhostSceneSetup setup;
    setup.type = kKoroMikoType;
    setup.count = kGroupCEachCount;
    setup.secondType = kNureMikoType;
    setup.secondCount = kGroupCEachCount;
    static benchsupport::GhostBenchScene scene(setup);  // lives to the end of the program
    return scene;
}

void BM_GroupCDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheGroupCScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun trees =
            benchsupport::RunGhostSteps(s, kGroupCWarmUpSteps, kGroupCSteps, kGroupCFrame, kGroupCPercentile);
        const benchsupport::GhostRun leaf =
            benchsupport::RunGhostStepsOnLeaves(s, kGroupCWarmUpSteps, kGroupCSteps, kGroupCFrame, kGroupCPercentile);
        if (!trees.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "trees", trees, "leaf", leaf, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kGroupCSteps * 2 * kGroupCEachCount);
}
BENCHMARK(BM_GroupCDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
