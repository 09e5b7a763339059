// CRASH_MAN's trees at work: 64 CRASH_MAN (type 39) around a player on a
// floor run Decide and Move for 3,600 steps, each character's Decide plus
// Move timed on its own (mean and 99th percentile in ns), then the same
// hosts with null roots over the same steps (the ratio is CRASH_MAN's mean
// over theirs); allocations per step from both arenas and from the heap
// should be 0 (keys first written during the run are counted apart, as
// new_keys). A second benchmark times 10,000 builds and removals of one
// CRASH_MAN behaviour against malloc and free of as many blocks of the
// same mean size.
//
// Run with --benchmark_filter=CrashMan: like the other game scenes this
// one sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kCrashManCount = 64;
constexpr int kCrashManSteps = 3600;
constexpr int kCrashManWarmUpSteps = 120;
constexpr int32_t kCrashManType = 39;
constexpr uint16_t kFirstCrashManId = 100;
constexpr float kCrashManFrame = 1.0f / 60.0f;
constexpr double kCrashManPercentile = 0.99;
constexpr int kCrashManBuilds = 10000;

benchsupport::GhostBenchScene& TheCrashManScene()
{
    static benchsupport::GhostBenchScene scene(  // lives to the end of the program
        benchsupport::GhostSceneSetup{kCrashManType, kCrashManCount, kFirstCrashManId});
    return scene;
}

void BM_CrashManDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheCrashManScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun crash = benchsupport::RunGhostSteps(s, kCrashManWarmUpSteps, kCrashManSteps,
                                                                         kCrashManFrame, kCrashManPercentile);
        const benchsupport::GhostRun none = benchsupport::RunGhostStepsOnLeaves(
            s, kCrashManWarmUpSteps, kCrashManSteps, kCrashManFrame, kCrashManPercentile, true);
        if (!crash.decided || !none.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "crash_man", crash, "null_roots", none, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kCrashManSteps * kCrashManCount);
}
BENCHMARK(BM_CrashManDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CrashManBuilds(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheCrashManScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    benchsupport::TimeGhostBuilds(state, s, kCrashManBuilds);
}
BENCHMARK(BM_CrashManBuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
