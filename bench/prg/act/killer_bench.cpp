// KILLER's trees at work: 64 KILLER (type 36) around a player on a floor
// run Decide and Move for 3,600 steps, each character's Decide plus Move
// timed on its own (mean and 99th percentile in ns), then the same hosts
// with null roots over the same steps (the ratio is KILLER's mean over
// theirs); allocations per step from both arenas and from the heap should
// be 0 (keys first written during the run are counted apart, as new_keys).
// A second benchmark times 10,000 builds and removals of one KILLER
// behaviour, the largest tree of its group, against malloc and free of as
// many blocks of the same mean size.
//
// Run with --benchmark_filter=Killer: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kKillerCount = 64;
constexpr int kKillerSteps = 3600;
constexpr int kKillerWarmUpSteps = 120;
constexpr int32_t kKillerType = 36;
constexpr uint16_t kFirstKillerId = 100;
constexpr float kKillerFrame = 1.0f / 60.0f;
constexpr double kKillerPercentile = 0.99;
constexpr int kKillerBuilds = 10000;

benchsupport::GhostBenchScene& TheKillerScene()
{
    static benchsupport::GhostBenchScene scene(  // lives to the end of the program
        benchsupport::GhostSceneSetup{kKillerType, kKillerCount, kFirstKillerId});
    return scene;
}

void BM_KillerDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheKillerScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun killer =
            benchsupport::RunGhostSteps(s, kKillerWarmUpSteps, kKillerSteps, kKillerFrame, kKillerPercentile);
        const benchsupport::GhostRun none = benchsupport::RunGhostStepsOnLeaves(
            s, kKillerWarmUpSteps, kKillerSteps, kKillerFrame, kKillerPercentile, true);
        if (!killer.decided || !none.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "killer", killer, "null_roots", none, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kKillerSteps * kKillerCount);
}
BENCHMARK(BM_KillerDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KillerBuilds(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheKillerScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    benchsupport::TimeGhostBuilds(state, s, kKillerBuilds);
}
BENCHMARK(BM_KillerBuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
