// The scene of the ghost behaviour benchmarks: an engine context, the game
// arenas (the failure countdown disarmed, so that allocations are
// counted), a floor, the player, and `count` ghosts of one type in a
// spiral around the player, each with its behaviour installed through the
// create-behaviour dispatcher. A run steps the sensor pass and every
// host's Decide and Move (each timed on its own), then the queued act
// commands; the same run over one-leaf roots in the hosts gives the
// reference the ratio is taken against.
//
// Header-only; for the game benchmark program.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "act/behavior_factories.h"
#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/sensor_pass.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "joint_array_model.h"
#include "../heap_count.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/game_stage_manager.h"
#include "system/memory/arena_failure_countdown.h"
#include "system/memory/arenas.h"

namespace benchsupport {

struct GhostSceneSetup {
    int32_t type = 0;
    int count = 0;
    uint16_t firstId = 100;
    uint64_t engineBytes = 64u << 20;
    uint64_t behaviorArenaBytes = 16u << 20;
    // A second type's ghosts after the first's, on the same spiral.
    int32_t secondType = 0;
    int secondCount = 0;
    // Mixed scenes: one type per ghost, in spiral order (when not empty, in
    // place of the types and counts above).
    std::vector<int32_t> types{};
};

// The reference roots: one leaf that succeeds.
class GhostReferenceLeaf final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorSuccess; }
};

struct GhostBenchScene {
    // A standing body's waist and head heights.
    static constexpr float kWaistHeight = 100.0f;
    static constexpr float kHeadHeight = 150.0f;
    // The spiral: the first ghost's distance, and the step outwards.
    static constexpr float kFirstRadius = 300.0f;
    static constexpr float kRadiusStep = 25.0f;
    static constexpr float kFloorHalfExtent = 5000.0f;

    void* block = nullptr;
    qmgl::CEngineContext* engine = nullptr;
    qmgl::CCollisionSystem* collision = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    std::deque<JointArrayModel> models;
    Character::CharacterObject* player = nullptr;
    std::vector<Character::CharacterObject*> ghosts;
    std::vector<Character::ActMacroDataBehavior*> hosts;
    int64_t bytesPerBehavior = 0;
    bool ready = false;

    explicit GhostBenchScene(const GhostSceneSetup& setup) : block(std::malloc(setup.engineBytes))
    {
        using Math::Vector4;
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, setup.engineBytes, &params);
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaBehavior] = setup.behaviorArenaBytes;
        if (engine == nullptr || !System::InitializeArenas(engine, sizing))
            return;
        // Counting (disarmed) from before anything allocates, so that every
        // owner's pointer counts.
        System::SetArenaFailureCountdown(System::kArenaCharacter, -1);
        System::SetArenaFailureCountdown(System::kArenaBehavior, -1);
        Character::CharacterManager::Initialize();
        if (!MakeWorld())
            return;
        player = Make(1, 1, Vector4{0, 0, 0, 1}, Vector4{0, 0, 1, 0});
        if (player == nullptr || Game::Player::CreatePlayerObject(0, player) == nullptr)
            return;
        const int total = setup.types.empty() ? setup.count + setup.secondCount : static_cast<int>(setup.types.size());
        for (int i = 0; i < total; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(total);
            const float r = kFirstRadius + kRadiusStep * static_cast<float>(i);
            const Vector4 at{r * std::sin(a), 0, r * std::cos(a), 1};
            const int32_t type = !setup.types.empty() ? setup.types[static_cast<size_t>(i)]
                                 : (i < setup.count ? setup.type : setup.secondType);
            Character::CharacterObject* c = Make(type, static_cast<uint16_t>(setup.firstId + i), at,
                                                 Vector4{-std::sin(a), 0, -std::cos(a), 0});
            if (c == nullptr)
                return;
            ghosts.push_back(c);
        }
        CharacterAct::RegisterCreateBehaviorDispatcher();
        const int64_t before = UsedBytes();
        for (Character::CharacterObject* c : ghosts) {
            if (!Character::CharacterObject::CreateBehavior(c))
                return;
            auto* host = dynamic_cast<Character::ActMacroDataBehavior*>(c->behavior);
            if (host == nullptr)
                return;
            hosts.push_back(host);
        }
        bytesPerBehavior = ghosts.empty() ? 0 : (UsedBytes() - before) / static_cast<int64_t>(ghosts.size());
        ready = true;
    }

    static int64_t UsedBytes()
    {
        return System::get_character_allocator()->GetUsedSize() + System::get_behavior_allocator()->GetUsedSize();
    }

    bool MakeWorld()
    {
        collision = qmgl::CCollisionSystem::Create(engine->GetAllocator(), 4, nullptr, 64, 0, nullptr);
        if (collision == nullptr)
            return false;
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 16;
        world = collision->CreateWorld(0, &desc);
        if (world == nullptr)
            return false;
        qmgl::CCollisionBox box;
        box.centre = Math::Vector4{0, -10, 0, 1};
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = Math::Vector4{kFloorHalfExtent, 10, kFloorHalfExtent, 0};
        if (qmgl::CCollisionObject* floor = collision->CreateBox(box)) {
            floor->categoryBits = 0x1;
            world->AddObject(floor);
            floor->ReleaseReference();
        }
        world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(world);
        return true;
    }

    Character::CharacterObject* Make(int32_t type, uint16_t id, const Math::Vector4& at, const Math::Vector4& forward)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        if (c == nullptr)
            return nullptr;
        JointArrayModel& model = models.emplace_back();
        model.Place(at, forward, kWaistHeight, kHeadHeight);
        c->model = &model;
        c->modelOps = &JointArrayModelOperations();
        c->SetWorldMatrix(model.joints[1]);
        return c;
    }
};

struct GhostRun {
    double meanNs = 0.0;
    double p99Ns = 0.0;
    double arenaAllocationsPerStep = 0.0;
    double heapAllocationsPerStep = 0.0;
    // Blackboard entries made during the run (one arena block each): keys
    // first written on a rarer path.
    int64_t newKeys = 0;
    bool decided = true;
};

inline int32_t GhostArenaAllocations()
{
    return System::GetArenaCountdownAllocations(System::kArenaCharacter) +
           System::GetArenaCountdownAllocations(System::kArenaBehavior);
}

inline int64_t GhostKeyCount(const GhostBenchScene& s)
{
    int64_t keys = 0;
    for (const Character::CharacterObject* c : s.ghosts)
        keys += c->blackboard.GetEntryCount();
    return keys;
}

// One step: the sensor pass (untimed), each host's Decide and Move (timed
// one by one into `samples` when given), the queued act commands; false
// when a host did not decide.
inline bool GhostStep(GhostBenchScene& s, float dt, std::vector<int64_t>* samples)
{
    for (Character::CharacterObject* c : s.ghosts)
        Act::UpdateSensorKeys(c->blackboard, c);
    bool decided = true;
    for (size_t i = 0; i < s.ghosts.size(); ++i) {
        Character::CharacterObject* c = s.ghosts[i];
        Character::ActMacroDataBehavior* host = s.hosts[i];
        // The host's own clock: a tree may reset the decision count.
        const float clock = host->owner.clock;
        const auto start = std::chrono::steady_clock::now();
        host->Decide(&c->blackboard, c, dt);
        host->Move(&c->blackboard, c);
        const auto end = std::chrono::steady_clock::now();
        if (samples != nullptr)
            samples->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        decided = decided && host->owner.clock > clock;
    }
    Character::ActCommandQueue::ExecuteAll();
    return decided;
}

// `warmUp` untimed steps (the keys the trees and the sensor pass write are
// made by then), then `steps` measured ones.
inline GhostRun RunGhostSteps(GhostBenchScene& s, int warmUp, int steps, float dt, double percentile)
{
    GhostRun run;
    for (int i = 0; i < warmUp; ++i)
        GhostStep(s, dt, nullptr);
    std::vector<int64_t> samples;
    samples.reserve(static_cast<size_t>(steps) * s.ghosts.size());
    const int64_t keysBefore = GhostKeyCount(s);
    const int32_t arenaBefore = GhostArenaAllocations();
    const uint64_t heapBefore = gamebench::HeapNewCount();
    for (int i = 0; i < steps; ++i)
        run.decided = GhostStep(s, dt, &samples) && run.decided;
    run.arenaAllocationsPerStep = static_cast<double>(GhostArenaAllocations() - arenaBefore) / steps;
    run.heapAllocationsPerStep = static_cast<double>(gamebench::HeapNewCount() - heapBefore) / steps;
    run.newKeys = GhostKeyCount(s) - keysBefore;
    double sum = 0.0;
    for (int64_t t : samples)
        sum += static_cast<double>(t);
    run.meanNs = samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
    if (!samples.empty()) {
        const size_t at = static_cast<size_t>(percentile * static_cast<double>(samples.size() - 1));
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
        run.p99Ns = static_cast<double>(samples[at]);
    }
    return run;
}

// The same run with one-leaf decision and movement roots in the hosts, or
// with none (null roots: the steps keep only the clocks and keys).
inline GhostRun RunGhostStepsOnLeaves(GhostBenchScene& s, int warmUp, int steps, float dt, double percentile,
                                      bool withoutRoots = false)
{
    std::vector<GhostReferenceLeaf> decideLeaves(s.hosts.size());
    std::vector<GhostReferenceLeaf> moveLeaves(s.hosts.size());
    std::vector<Act::BehaviorNode*> decideRoots;
    std::vector<Act::BehaviorNode*> moveRoots;
    for (size_t i = 0; i < s.hosts.size(); ++i) {
        decideRoots.push_back(s.hosts[i]->comRoot);
        moveRoots.push_back(s.hosts[i]->moveRoot);
        s.hosts[i]->comRoot = withoutRoots ? nullptr : &decideLeaves[i];
        s.hosts[i]->moveRoot = withoutRoots ? nullptr : &moveLeaves[i];
    }
    const GhostRun leaf = RunGhostSteps(s, warmUp, steps, dt, percentile);
    for (size_t i = 0; i < s.hosts.size(); ++i) {
        s.hosts[i]->comRoot = decideRoots[i];
        s.hosts[i]->moveRoot = moveRoots[i];
    }
    return leaf;
}

// The counters of a ghost run timed against its reference run: both runs'
// mean and 99th percentile under `name` and `reference`, their ratio, and
// the timed run's arena, heap and key figures.
inline void ReportGhostRuns(benchmark::State& state, const std::string& name, const GhostRun& run,
                            const std::string& reference, const GhostRun& base, size_t bytesPerBehavior)
{
    state.counters[name + "_mean_ns"] = run.meanNs;
    state.counters[name + "_p99_ns"] = run.p99Ns;
    state.counters[reference + "_mean_ns"] = base.meanNs;
    state.counters[reference + "_p99_ns"] = base.p99Ns;
    state.counters["mean_ratio"] = base.meanNs > 0.0 ? run.meanNs / base.meanNs : 0.0;
    state.counters["arena_bytes_per_behavior"] = static_cast<double>(bytesPerBehavior);
    state.counters["arena_allocs_per_step"] = run.arenaAllocationsPerStep;
    state.counters["heap_allocs_per_step"] = run.heapAllocationsPerStep;
    state.counters["new_keys"] = static_cast<double>(run.newKeys);
}

// `builds` builds and removals of the first ghost's behaviour, timed
// against malloc and free of as many blocks of the same mean size: the
// counters build_us, build_ns, malloc_free_ns and build_ratio, with
// blocks_per_build and bytes_per_build. The scene's hosts
// are gone afterwards: it no longer steps, and a later run skips.
inline void TimeGhostBuilds(benchmark::State& state, GhostBenchScene& s, int builds)
{
    if (s.ghosts.empty()) {
        state.SkipWithError("the scene has no ghost to build");
        return;
    }
    Character::CharacterObject* c = s.ghosts.front();
    c->InstallBehavior(nullptr, nullptr);
    s.hosts.clear();
    s.ready = false;
    const int32_t blocksBefore = GhostArenaAllocations();
    const int64_t bytesBefore = GhostBenchScene::UsedBytes();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < builds; ++i) {
            if (!Character::CharacterObject::CreateBehavior(c)) {
                state.SkipWithError("a build failed");
                return;
            }
            if (i == 0) {
                state.counters["blocks_per_build"] = static_cast<double>(GhostArenaAllocations() - blocksBefore);
                state.counters["bytes_per_build"] = static_cast<double>(GhostBenchScene::UsedBytes() - bytesBefore);
            }
            c->InstallBehavior(nullptr, nullptr);
        }
        const auto end = std::chrono::steady_clock::now();
        const double buildNs = std::chrono::duration<double, std::nano>(end - start).count() / builds;
        // The same number of blocks of the mean size from the heap.
        const int blocks = static_cast<int>(state.counters["blocks_per_build"]);
        const size_t size = blocks > 0 ? static_cast<size_t>(state.counters["bytes_per_build"]) / blocks : 0;
        std::vector<void*> held(static_cast<size_t>(blocks));
        const auto heapStart = std::chrono::steady_clock::now();
        for (int i = 0; i < builds; ++i) {
            for (void*& p : held) {
                p = std::malloc(size);
                benchmark::DoNotOptimize(p);
            }
            for (void* p : held)
                std::free(p);
        }
        const auto heapEnd = std::chrono::steady_clock::now();
        const double heapNs = std::chrono::duration<double, std::nano>(heapEnd - heapStart).count() / builds;
        state.counters["build_us"] = buildNs / 1000.0;
        state.counters["build_ns"] = buildNs;
        state.counters["malloc_free_ns"] = heapNs;
        state.counters["build_ratio"] = heapNs > 0.0 ? buildNs / heapNs : 0.0;
    }
}

}  // namespace benchsupport
