// The three child ghosts (BOY_K, GIRL_K, GIRL_G) among N plain counted
// characters (enemies without a behaviour; N = 20, 100, 500) around a
// player: each child's Decide plus Move timed on its own over 2,000 steps
// (mean ns per child-update, the fastest of five runs). Their mode and type counts walk every
// character: up to seven walks in one Decide (state check, call check,
// middle range) and three more in a call act's Move. The cached figure is
// the same scene with those walks replaced by one walk per update shared
// by the three: the walks a child-update takes are fitted as the slope of
// the mean over the timed price of one walk across the three scenes, and
// the cached mean is the measured one less that many walks plus a third
// of one. The ratio is measured over cached.
//
// Run with --benchmark_filter=ChildGhost: like the other game scenes this
// one sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "act/group_d/child_ghost/child_ghost_kind.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "ghost_bench_scene.h"

namespace {

constexpr int kChildSteps = 2000;
constexpr int kChildRuns = 5;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kChildWarmUpSteps = 120;
constexpr float kChildFrame = 1.0f / 60.0f;
constexpr double kChildPercentile = 0.99;
constexpr int32_t kBoyKType = 62;
constexpr int32_t kGirlKType = 63;
constexpr int32_t kGirlGType = 64;
// The plain counted characters: a type without a behaviour here, ids after
// the children's.
constexpr int32_t kPlainType = 65;
constexpr uint16_t kFirstPlainId = 200;
constexpr float kPlainRadius = 1500.0f;
// The scenes' plain counts, and the walks timed to price one.
constexpr int kPlainCountCases = 3;
constexpr int kPlainCounts[kPlainCountCases] = {20, 100, 500};
constexpr int kTimedWalks = 2000;
constexpr int kWalkBatches = 20;
constexpr int kChildrenPerUpdate = 3;

struct ChildScene {
    benchsupport::GhostBenchScene* scene = nullptr;
    int plain = 0;
};

ChildScene& TheChildScene()
{
    static ChildScene child = [] {
        benchsupport::GhostSceneSetup setup;
        setup.type = kBoyKType;
        setup.count = 1;
        setup.secondType = kGirlKType;
        setup.secondCount = 1;
        static benchsupport::GhostBenchScene scene(setup);  // lives to the end of the program
        ChildScene made;
        if (!scene.ready)
            return made;
        Character::CharacterObject* girlG =
            scene.Make(kGirlGType, setup.firstId + 2, Math::Vector4{0, 0, -350, 1}, Math::Vector4{0, 0, 1, 0});
        if (girlG == nullptr || !Character::CharacterObject::CreateBehavior(girlG))
            return made;
        auto* host = dynamic_cast<Character::ActMacroDataBehavior*>(girlG->behavior);
        if (host == nullptr)
            return made;
        scene.ghosts.push_back(girlG);
        scene.hosts.push_back(host);
        made.scene = &scene;
        return made;
    }();
    return child;
}

// Adds plain counted characters up to `count`, on a ring beyond the children.
bool GrowPlainCharacters(ChildScene& child, int count)
{
    for (; child.plain < count; ++child.plain) {
        const float a = 6.2831853f * static_cast<float>(child.plain) / static_cast<float>(count);
        const Math::Vector4 at{kPlainRadius * std::sin(a), 0, kPlainRadius * std::cos(a), 1};
        Character::CharacterObject* c = child.scene->Make(kPlainType, static_cast<uint16_t>(kFirstPlainId + child.plain),
                                                          at, Math::Vector4{-std::sin(a), 0, -std::cos(a), 0});
        if (c == nullptr)
            return false;
        c->flags |= Character::kCharacterFlagIsEnemy;
    }
    return true;
}

// The ns of one mode-count walk from a child's blackboard: the fastest of
// several timed batches (the others share the machine).
double WalkNs(const Act::Blackboard& blackboard)
{
    double best = 0.0;
    int64_t sink = 0;
    for (int batch = 0; batch < kWalkBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedWalks; ++i)
            sink += Act::CountInModeIndex(blackboard, CharacterAct::ChildGhost::ChildDecideMode::CHILDREN_CDATK_CALL_MODE);
        const auto end = std::chrono::steady_clock::now();
        const double ns =
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) / kTimedWalks;
        best = batch == 0 || ns < best ? ns : best;
    }
    benchmark::DoNotOptimize(sink);
    return best;
}

void BM_ChildGhostCounts(benchmark::State& state)
{
    ChildScene& child = TheChildScene();
    if (child.scene == nullptr) {
        state.SkipWithError("scene not built");
        return;
    }
    benchsupport::GhostBenchScene& s = *child.scene;
    for (auto _ : state) {
        double mean[kPlainCountCases] = {};
        double walk[kPlainCountCases] = {};
        for (int i = 0; i < kPlainCountCases; ++i) {
            if (!GrowPlainCharacters(child, kPlainCounts[i])) {
                state.SkipWithError("scene not built");
                return;
            }
            // The fastest of several runs (the others share the machine).
            for (int r = 0; r < kChildRuns; ++r) {
                const benchsupport::GhostRun run =
                    benchsupport::RunGhostSteps(s, kChildWarmUpSteps, kChildSteps, kChildFrame, kChildPercentile);
                if (!run.decided) {
                    state.SkipWithError("a host did not decide at some step");
                    return;
                }
                mean[i] = r == 0 || run.meanNs < mean[i] ? run.meanNs : mean[i];
            }
            walk[i] = WalkNs(s.ghosts[0]->blackboard);
        }
        // The walks a child-update takes: the slope of the mean over the
        // price of one walk (least squares over the three scenes).
        double mw = 0.0, mm = 0.0;
        for (int i = 0; i < kPlainCountCases; ++i) {
            mw += walk[i] / kPlainCountCases;
            mm += mean[i] / kPlainCountCases;
        }
        double sxy = 0.0, sxx = 0.0;
        for (int i = 0; i < kPlainCountCases; ++i) {
            sxy += (walk[i] - mw) * (mean[i] - mm);
            sxx += (walk[i] - mw) * (walk[i] - mw);
        }
        const double walks = sxx > 0.0 ? sxy / sxx : 0.0;
        state.counters["walks_per_child_update"] = walks;
        for (int i = 0; i < kPlainCountCases; ++i) {
            const std::string n = "n" + std::to_string(kPlainCounts[i]) + "_";
            const double cached = mean[i] - walks * walk[i] + walk[i] / kChildrenPerUpdate;
            state.counters[n + "walking_ns"] = mean[i];
            state.counters[n + "cached_ns"] = cached;
            state.counters[n + "ratio"] = cached > 0.0 ? mean[i] / cached : 0.0;
        }
    }
}
BENCHMARK(BM_ChildGhostCounts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
