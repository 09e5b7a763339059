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

#include <chrono>
#include <cstdlib>
#include <vector>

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
    Character::CharacterObject* c = s.ghosts.front();
    c->InstallBehavior(nullptr, nullptr);
    // The hosts are gone from here on: the scene no longer steps, so a later
    // run skips instead of reading a host for each ghost.
    s.hosts.clear();
    s.ready = false;
    const int32_t blocksBefore = benchsupport::GhostArenaAllocations();
    const int64_t bytesBefore = benchsupport::GhostBenchScene::UsedBytes();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCrashManBuilds; ++i) {
            if (!Character::CharacterObject::CreateBehavior(c)) {
                state.SkipWithError("a build failed");
                return;
            }
            if (i == 0) {
                state.counters["blocks_per_build"] =
                    static_cast<double>(benchsupport::GhostArenaAllocations() - blocksBefore);
                state.counters["bytes_per_build"] =
                    static_cast<double>(benchsupport::GhostBenchScene::UsedBytes() - bytesBefore);
            }
            c->InstallBehavior(nullptr, nullptr);
        }
        const auto end = std::chrono::steady_clock::now();
        const double buildNs = std::chrono::duration<double, std::nano>(end - start).count() / kCrashManBuilds;
        // The same number of blocks of the mean size from the heap.
        const int blocks = static_cast<int>(state.counters["blocks_per_build"]);
        const size_t size = blocks > 0 ? static_cast<size_t>(state.counters["bytes_per_build"]) / blocks : 0;
        std::vector<void*> held(static_cast<size_t>(blocks));
        const auto heapStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kCrashManBuilds; ++i) {
            for (void*& p : held) {
                p = std::malloc(size);
                benchmark::DoNotOptimize(p);
            }
            for (void* p : held)
                std::free(p);
        }
        const auto heapEnd = std::chrono::steady_clock::now();
        const double heapNs = std::chrono::duration<double, std::nano>(heapEnd - heapStart).count() / kCrashManBuilds;
        state.counters["build_ns"] = buildNs;
        state.counters["malloc_free_ns"] = heapNs;
        state.counters["build_ratio"] = heapNs > 0.0 ? buildNs / heapNs : 0.0;
    }
}
BENCHMARK(BM_CrashManBuilds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
