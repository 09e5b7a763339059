// Group F's trees at work, and its worst warp search.
//
// BM_GroupFDecideMove: 64 ghosts of the group's nine kinds (types 50 to 58,
// seven of each, and an eighth YUUKON as a type-59 YUUKON_G) around a
// player on a floor run Decide and Move for 3,600 steps, each ghost's
// Decide plus Move timed on its own (mean and 99th percentile in ns per
// ghost-step), then the same hosts with one-leaf decision and movement
// roots over the same steps (mean_ratio is the trees' mean over theirs).
// Also reported: arena bytes per behaviour, allocations per step from both
// arenas and from the heap (expected 0; keys first written during the run
// are counted apart, as new_keys) and the player-sight searches per step.
//
// BM_GroupFWorstSightSearch: the warp placement's search around the player
// at distance 1000 with every line of sight walled off, so that no point
// qualifies and all twelve directions run their sixteen distances before
// the fallback, against a plain loop over the same ground probes and sight
// rays, the two alternating (ratio is the search's median over the loop's).
//
// Run with --benchmark_filter=GroupF: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_f/group_f_names.h"
#include "character/act/act_service_hooks.h"
#include "character/collision/stage_collision_world.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "prg/act/ghost_bench_scene.h"

namespace {

constexpr int kGroupFCount = 64;
constexpr int kGroupFSteps = 3600;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kGroupFWarmUpSteps = 120;
// The nine kinds are the group's types from its first on; the last ghost is
// a YUUKON_G.
constexpr int32_t kFirstGroupFType = CharacterAct::GroupF::kFirstGroupFType;
constexpr int32_t kGroupFKinds = 9;
constexpr int32_t kYuukonGType = 59;
constexpr uint16_t kFirstGroupFId = 100;
constexpr float kGroupFFrame = 1.0f / 60.0f;
constexpr double kGroupFPercentile = 0.99;
// Without content the ghosts' parameters give no hit points: they would
// only ever die.
constexpr int32_t kGroupFHitPoints = 100;

// The worst search: its distance, the search's own steps (30 degrees, 50
// nearer while above 200, twelve directions) and the walls of the room
// that blocks every line of sight from the player.
constexpr float kWorstDistance = 1000.0f;
constexpr float kSearchDirectionStep = 0.5235988f;
constexpr float kSearchDistanceStep = 50.0f;
constexpr float kSearchNearestTry = 200.0f;
constexpr int kSearchDirections = 12;
constexpr int kWorstRepeats = 400;
constexpr float kRoomHalfSide = 120.0f;
constexpr float kWallHalfThickness = 5.0f;
constexpr float kWallHalfHeight = 150.0f;
constexpr float kWallCentreHeight = 140.0f;
// A category that blocks lines of sight (and is no ground).
constexpr uint32_t kSightBlockingCategory = 0x4;
// The player's eye joint, and where the search falls back to.
constexpr int32_t kEyeJoint = 2;
constexpr float kFallbackAhead = 150.0f;
constexpr float kFallbackTolerance = 0.01f;

std::vector<int32_t> GroupFTypes()
{
    std::vector<int32_t> types;
    for (int i = 0; i + 1 < kGroupFCount; ++i)
        types.push_back(kFirstGroupFType + i % kGroupFKinds);
    types.push_back(kYuukonGType);
    return types;
}

benchsupport::GhostSceneSetup GroupFSetup()
{
    benchsupport::GhostSceneSetup setup;
    setup.firstId = kFirstGroupFId;
    setup.types = GroupFTypes();
    return setup;
}

benchsupport::GhostBenchScene& TheGroupFScene()
{
    static benchsupport::GhostBenchScene scene(GroupFSetup());  // lives to the end of the program
    return scene;
}

// Counts the player-sight searches and answers none, so the real search runs.
class SightSearchCounter final : public Character::ActServiceHooks {
public:
    bool FindGroundPointInPlayerSight(const Character::CharacterObject*, float, float, bool, Math::Vector4*) override
    {
        ++searches;
        return false;
    }
    int64_t searches = 0;
};

void BM_GroupFDecideMove(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheGroupFScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (Character::CharacterObject* c : s.ghosts)
        c->hitPoints = c->maxHitPoints = kGroupFHitPoints;
    SightSearchCounter counter;
    Character::SetActServiceHooks(&counter);
    for (auto _ : state) {
        for (int i = 0; i < kGroupFWarmUpSteps; ++i)
            benchsupport::GhostStep(s, kGroupFFrame, nullptr);
        counter.searches = 0;
        const benchsupport::GhostRun ghost =
            benchsupport::RunGhostSteps(s, 0, kGroupFSteps, kGroupFFrame, kGroupFPercentile);
        const int64_t searches = counter.searches;
        const benchsupport::GhostRun leaf = benchsupport::RunGhostStepsOnLeaves(
            s, kGroupFWarmUpSteps, kGroupFSteps, kGroupFFrame, kGroupFPercentile);
        if (!ghost.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        benchsupport::ReportGhostRuns(state, "group_f", ghost, "leaf", leaf, s.bytesPerBehavior);
        state.counters["sight_searches_per_step"] = static_cast<double>(searches) / kGroupFSteps;
    }
    Character::SetActServiceHooks(nullptr);
    state.SetItemsProcessed(state.iterations() * kGroupFSteps * kGroupFCount);
}
BENCHMARK(BM_GroupFDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

// Four walls around the player, higher than her eye, in the scene's world
// while the benchmark runs.
class SightRoom {
public:
    explicit SightRoom(benchsupport::GhostBenchScene& s) : m_scene(s)
    {
        const Math::Vector4& at = s.player->GetWorldMatrix().r[3];
        const float side[4][2] = {{kRoomHalfSide, 0}, {-kRoomHalfSide, 0}, {0, kRoomHalfSide}, {0, -kRoomHalfSide}};
        for (const auto& w : side) {
            qmgl::CCollisionBox box;
            box.centre = Math::Vector4{at.x + w[0], kWallCentreHeight, at.z + w[1], 1};
            box.axes[0] = Math::Vector4{1, 0, 0, 0};
            box.axes[1] = Math::Vector4{0, 1, 0, 0};
            box.axes[2] = Math::Vector4{0, 0, 1, 0};
            const bool acrossX = w[1] != 0;
            box.halfExtents = Math::Vector4{acrossX ? kRoomHalfSide + kWallHalfThickness : kWallHalfThickness,
                                            kWallHalfHeight,
                                            acrossX ? kWallHalfThickness : kRoomHalfSide + kWallHalfThickness, 0};
            qmgl::CCollisionObject* wall = s.collision->CreateBox(box);
            if (wall == nullptr)
                continue;
            wall->categoryBits = kSightBlockingCategory;
            if (s.world->AddObject(wall))
                m_walls.push_back(wall);
            wall->ReleaseReference();
        }
        s.world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
    }
    ~SightRoom()
    {
        for (qmgl::CCollisionObject* wall : m_walls)
            m_scene.world->RemoveObject(wall);
        m_scene.world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
    }
    SightRoom(const SightRoom&) = delete;
    SightRoom& operator=(const SightRoom&) = delete;
    bool Walled() const { return m_walls.size() == 4; }

private:
    benchsupport::GhostBenchScene& m_scene;
    std::vector<qmgl::CCollisionObject*> m_walls;
};

// The search's probes and rays without the search: every direction and
// distance it tries, the ground under each point and the sight ray to it
// raised to the eye's height. Answers the rays that were blocked, or -1
// when a point would have qualified.
int PlainProbeLoop(const Character::CharacterObject* player, float distance)
{
    const Math::Vector4 eye = Character::CharacterObject::GetJointPosition(player, kEyeJoint);
    const float raise = eye.y - player->GetWorldMatrix().r[3].y;
    Character::StageCollisionWorld world;
    int blocked = 0;
    for (int i = 0; i < kSearchDirections; ++i) {
        const float angle = static_cast<float>(i) * kSearchDirectionStep;
        for (float r = distance; r == distance || r > kSearchNearestTry; r -= kSearchDistanceStep) {
            const Math::Vector4 ground =
                Character::SampleGround(Character::CharacterObject::TransformLocalPoint(player, angle, r));
            if (!Character::IsValidHeight(ground.y))
                continue;
            const Math::Vector4 raised{ground.x, ground.y + raise, ground.z, ground.w};
            if (!Character::IsLineBlockedForSight(eye, raised, world.Get()))
                return -1;
            ++blocked;
        }
    }
    return blocked;
}

bool IsFallback(const Character::CharacterObject* player, const Math::Vector4& p)
{
    const Math::Vector4 ahead = Character::CharacterObject::TransformLocalPoint(player, 0.0f, kFallbackAhead);
    return std::fabs(p.x - ahead.x) < kFallbackTolerance && std::fabs(p.z - ahead.z) < kFallbackTolerance;
}

// The median of the samples: the runs alternate, and the median keeps a
// loaded machine's stalls out of the ratio.
double MedianNs(std::vector<int64_t>& samples)
{
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return static_cast<double>(*middle);
}

void BM_GroupFWorstSightSearch(benchmark::State& state)
{
    benchsupport::GhostBenchScene& s = TheGroupFScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    SightRoom room(s);
    if (!room.Walled()) {
        state.SkipWithError("walls not built");
        return;
    }
    const int rays = PlainProbeLoop(s.player, kWorstDistance);
    if (rays <= 0) {
        state.SkipWithError("a point qualifies: not the worst case");
        return;
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<int64_t> searchNs;
        std::vector<int64_t> loopNs;
        bool ok = true;
        for (int k = 0; k < kWorstRepeats && ok; ++k) {
            const auto a = Clock::now();
            const Math::Vector4 p = Character::FindGroundPointInPlayerSight(s.player, 0.0f, kWorstDistance, true);
            const auto b = Clock::now();
            const int blocked = PlainProbeLoop(s.player, kWorstDistance);
            const auto c = Clock::now();
            ok = IsFallback(s.player, p) && blocked == rays;
            searchNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
            loopNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(c - b).count());
        }
        if (!ok) {
            state.SkipWithError("the search found a point or the loop's rays changed");
            break;
        }
        const double search = MedianNs(searchNs);
        const double loop = MedianNs(loopNs);
        state.counters["search_median_ns"] = search;
        state.counters["plain_loop_median_ns"] = loop;
        state.counters["ratio"] = loop > 0.0 ? search / loop : 0.0;
        state.counters["rays"] = rays;
    }
}
BENCHMARK(BM_GroupFWorstSightSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
