// The scene of the ghost-tree benchmarks: an engine with its arenas, a
// floor, the player at the origin and `count` ghosts of one type on a
// spiral around her, facing her, each given its real behaviour through the
// dispatcher. RunGhostSteps runs the sensor pass (untimed) and each host's
// Decide plus Move (timed one by one) for a number of steps after a warm-up,
// and reports the mean and 99th percentile per ghost-step and the arena
// and heap allocations per step; RunGhostLeafSteps does the same with
// one-leaf decision and movement roots in the hosts' place (the reference).
//
// Header-only; for the game benchmark program. Each benchmark makes its
// scene once (a function-local static) and keeps it to the end.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "act/behavior_factories.h"
#include "act/behavior_node.h"
#include "act/blackboard.h"
#include "act/blackboard_keys.h"
#include "act/sensor_pass.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "prg/act/joint_array_model.h"
#include "prg/heap_count.h"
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

struct GhostSceneParams {
    int32_t type = 0;
    int count = 0;
    uint16_t firstId = 100;
    // The spiral: the first ghost this far from the player, each next one
    // this much farther.
    float nearest = 300.0f;
    float spacing = 25.0f;
};

// Steps run before measuring: the keys the trees and the sensor pass write
// are made by then.
constexpr int kGhostWarmUpSteps = 120;
constexpr float kGhostFrame = 1.0f / 60.0f;

class GhostScene {
public:
    explicit GhostScene(const GhostSceneParams& params) { ready = Build(params); }

    bool ready = false;
    std::vector<Character::CharacterObject*> ghosts;
    std::vector<Character::ActMacroDataBehavior*> hosts;
    int64_t bytesPerBehavior = 0;

    static int64_t UsedBytes()
    {
        return System::get_character_allocator()->GetUsedSize() + System::get_behavior_allocator()->GetUsedSize();
    }

private:
    static constexpr uint64_t kEngineBytes = 64u << 20;
    static constexpr uint64_t kBehaviorArenaBytes = 16u << 20;
    // A standing body's waist and head heights.
    static constexpr float kWaistHeight = 100.0f;
    static constexpr float kHeadHeight = 150.0f;
    // The floor's half extent and thickness.
    static constexpr float kFloorHalfExtent = 5000.0f;
    static constexpr float kFloorHalfThickness = 10.0f;

    bool Build(const GhostSceneParams& params)
    {
        m_block = std::malloc(kEngineBytes);
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        m_engine = qmgl::CEngineContext::Create(m_block, kEngineBytes, &engineParams);
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaBehavior] = kBehaviorArenaBytes;
        if (m_engine == nullptr || !System::InitializeArenas(m_engine, sizing))
            return false;
        // Counting (disarmed) from before anything allocates, so that every
        // owner's pointer counts.
        System::SetArenaFailureCountdown(System::kArenaCharacter, -1);
        System::SetArenaFailureCountdown(System::kArenaBehavior, -1);
        Character::CharacterManager::Initialize();
        if (!MakeWorld())
            return false;
        Character::CharacterObject* player = Make(1, 1, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 0});
        if (player == nullptr || Game::Player::CreatePlayerObject(0, player) == nullptr)
            return false;
        for (int i = 0; i < params.count; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(params.count);
            const float r = params.nearest + params.spacing * static_cast<float>(i);
            const Math::Vector4 at{r * std::sin(a), 0, r * std::cos(a), 1};
            Character::CharacterObject* c = Make(params.type, static_cast<uint16_t>(params.firstId + i), at,
                                                 Math::Vector4{-std::sin(a), 0, -std::cos(a), 0});
            if (c == nullptr)
                return false;
            ghosts.push_back(c);
        }
        CharacterAct::RegisterCreateBehaviorDispatcher();
        const int64_t before = UsedBytes();
        for (Character::CharacterObject* c : ghosts) {
            if (!Character::CharacterObject::CreateBehavior(c))
                return false;
            auto* host = dynamic_cast<Character::ActMacroDataBehavior*>(c->behavior);
            if (host == nullptr)
                return false;
            hosts.push_back(host);
        }
        bytesPerBehavior = params.count > 0 ? (UsedBytes() - before) / params.count : 0;
        return true;
    }

    bool MakeWorld()
    {
        m_collision = qmgl::CCollisionSystem::Create(m_engine->GetAllocator(), 4, nullptr, 64, 0, nullptr);
        if (m_collision == nullptr)
            return false;
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 16;
        m_world = m_collision->CreateWorld(0, &desc);
        if (m_world == nullptr)
            return false;
        qmgl::CCollisionBox box;
        box.centre = Math::Vector4{0, -kFloorHalfThickness, 0, 1};
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = Math::Vector4{kFloorHalfExtent, kFloorHalfThickness, kFloorHalfExtent, 0};
        if (qmgl::CCollisionObject* floor = m_collision->CreateBox(box)) {
            floor->categoryBits = 0x1;
            m_world->AddObject(floor);
            floor->ReleaseReference();
        }
        m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(m_world);
        return true;
    }

    Character::CharacterObject* Make(int32_t type, uint16_t id, const Math::Vector4& at, const Math::Vector4& forward)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        if (c == nullptr)
            return nullptr;
        JointArrayModel& model = m_models.emplace_back();
        model.Place(at, forward, kWaistHeight, kHeadHeight);
        c->model = &model;
        c->modelOps = &JointArrayModelOperations();
        c->SetWorldMatrix(model.joints[1]);
        return c;
    }

    void* m_block = nullptr;
    qmgl::CEngineContext* m_engine = nullptr;
    qmgl::CCollisionSystem* m_collision = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::deque<JointArrayModel> m_models;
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

inline int64_t GhostKeyCount(const GhostScene& s)
{
    int64_t keys = 0;
    for (const Character::CharacterObject* c : s.ghosts)
        keys += c->blackboard.GetEntryCount();
    return keys;
}

// One step: the sensor pass (untimed), each host's Decide and Move (timed
// one by one into `samples` when given), the queued act commands. False
// when a host did not decide.
inline bool GhostStep(GhostScene& s, std::vector<int64_t>* samples)
{
    for (Character::CharacterObject* c : s.ghosts)
        Act::UpdateSensorKeys(c->blackboard, c);
    bool decided = true;
    for (size_t i = 0; i < s.ghosts.size(); ++i) {
        Character::CharacterObject* c = s.ghosts[i];
        Character::ActMacroDataBehavior* host = s.hosts[i];
        const uint32_t decisions = c->blackboard.FindUInt(Act::Keys::DecideCount);
        const auto start = std::chrono::steady_clock::now();
        host->Decide(&c->blackboard, c, kGhostFrame);
        host->Move(&c->blackboard, c);
        const auto end = std::chrono::steady_clock::now();
        if (samples != nullptr)
            samples->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        decided = decided && c->blackboard.FindUInt(Act::Keys::DecideCount) == decisions + 1;
    }
    Character::ActCommandQueue::ExecuteAll();
    return decided;
}

inline GhostRun RunGhostSteps(GhostScene& s, int steps, double percentile)
{
    GhostRun run;
    for (int i = 0; i < kGhostWarmUpSteps; ++i)
        GhostStep(s, nullptr);
    std::vector<int64_t> samples;
    samples.reserve(static_cast<size_t>(steps) * s.ghosts.size());
    const int64_t keysBefore = GhostKeyCount(s);
    const int32_t arenaBefore = GhostArenaAllocations();
    const uint64_t heapBefore = gamebench::HeapNewCount();
    for (int i = 0; i < steps; ++i)
        run.decided = GhostStep(s, &samples) && run.decided;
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

// The reference roots: one leaf that succeeds.
class GhostReferenceLeaf final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorSuccess; }
};

// RunGhostSteps with one-leaf decision and movement roots in every host,
// the real roots put back afterwards.
inline GhostRun RunGhostLeafSteps(GhostScene& s, int steps, double percentile)
{
    std::vector<GhostReferenceLeaf> decideLeaves(s.hosts.size());
    std::vector<GhostReferenceLeaf> moveLeaves(s.hosts.size());
    std::vector<Act::BehaviorNode*> decideRoots;
    std::vector<Act::BehaviorNode*> moveRoots;
    for (size_t i = 0; i < s.hosts.size(); ++i) {
        decideRoots.push_back(s.hosts[i]->comRoot);
        moveRoots.push_back(s.hosts[i]->moveRoot);
        s.hosts[i]->comRoot = &decideLeaves[i];
        s.hosts[i]->moveRoot = &moveLeaves[i];
    }
    const GhostRun leaf = RunGhostSteps(s, steps, percentile);
    for (size_t i = 0; i < s.hosts.size(); ++i) {
        s.hosts[i]->comRoot = decideRoots[i];
        s.hosts[i]->moveRoot = moveRoots[i];
    }
    return leaf;
}

// The counters of one comparison: `name`'s mean and 99th percentile, the
// reference's, their ratio, the arena bytes per behaviour and the
// allocations per step of the measured run.
inline void ReportGhostRuns(benchmark::State& state, const std::string& name, const GhostScene& s,
                            const GhostRun& run, const GhostRun& leaf)
{
    state.counters[name + "_mean_ns"] = run.meanNs;
    state.counters[name + "_p99_ns"] = run.p99Ns;
    state.counters["leaf_mean_ns"] = leaf.meanNs;
    state.counters["leaf_p99_ns"] = leaf.p99Ns;
    state.counters["mean_ratio"] = leaf.meanNs > 0.0 ? run.meanNs / leaf.meanNs : 0.0;
    state.counters["arena_bytes_per_behavior"] = static_cast<double>(s.bytesPerBehavior);
    state.counters["arena_allocs_per_step"] = run.arenaAllocationsPerStep;
    state.counters["heap_allocs_per_step"] = run.heapAllocationsPerStep;
    state.counters["new_keys"] = static_cast<double>(run.newKeys);
}

}  // namespace benchsupport
