// YOMIBITO's and HAKAMORI's trees at work: three HAKAMORI (type 37) and
// three YOMIBITO (type 38) around a player on one floor run Decide and
// Move for 3,600 steps, each character's Decide plus Move timed on its own
// (mean and 99th percentile in ns), then the same hosts with null roots
// over the same steps (the ratio is the kinds' mean over theirs);
// allocations per step from both arenas and from the heap should be 0.
//
// Run with --benchmark_filter=YomibitoHakamori: like the other game scenes
// this one sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kHakamoriBenchCount = 3;
constexpr int kYomibitoBenchCount = 3;
constexpr int kYomiHakaSteps = 3600;
constexpr int kYomiHakaWarmUpSteps = 120;
constexpr int32_t kHakamoriBenchType = 37;
constexpr int32_t kYomibitoBenchType = 38;
constexpr uint16_t kFirstYomiHakaId = 100;
constexpr float kYomiHakaFrame = 1.0f / 60.0f;
constexpr double kYomiHakaPercentile = 0.99;

benchsupport::GhostBenchScene& TheYomiHakaScene()
{
    static benchsupport::GhostBenchScene scene(  // lives to the end of the program
        benchsupport::GhostSceneSetup{kHakamoriBenchType, kHakamoriBenchCount, kFirstYomiHakaId, 64u << 20, 16u << 20,
                                      kYomibitoBenchType, kYomibitoBenchCount});
    return scene;
}

void BM_YomibitoHakamoriDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheYomiHakaScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const benchsupport::GhostRun kinds = benchsupport::RunGhostSteps(s, kYomiHakaWarmUpSteps, kYomiHakaSteps,
                                                                         kYomiHakaFrame, kYomiHakaPercentile);
        const benchsupport::GhostRun none = benchsupport::RunGhostStepsOnLeaves(
            s, kYomiHakaWarmUpSteps, kYomiHakaSteps, kYomiHakaFrame, kYomiHakaPercentile, true);
        if (!kinds.decided || !none.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "yomibito_hakamori", kinds, "null_roots", none, s.bytesPerBehavior);
    }
    state.SetItemsProcessed(state.iterations() * kYomiHakaSteps * (kHakamoriBenchCount + kYomibitoBenchCount));
}
BENCHMARK(BM_YomibitoHakamoriDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
