// The scene of the ghost kinds' behaviour benchmarks: groups of characters
// of given types on a circle around a player on a floor, each with the
// behaviour the create-behaviour dispatcher makes, and the step that runs
// the sensor pass (untimed) and each host's Decide plus Move (timed one by
// one). A run reports the mean and 99th percentile in ns, allocations per
// step from both arenas and from the heap (which should be 0), and the
// blackboard keys first written during the run (one arena block each);
// CompareWithLeafRoots runs the same hosts again with one-leaf roots, the
// reference of the ratio.
//
// Header-only; for the game benchmark program. One scene per program run:
// it sets up the arenas for itself.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <vector>

#include "act/behavior_factories.h"
#include "act/behavior_node.h"
#include "act/blackboard.h"
#include "act/group_bc_keys.h"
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

using Character::CharacterObject;
using Math::Vector4;

constexpr float kGhostFrame = 1.0f / 60.0f;
constexpr uint64_t kGhostEngineBytes = 64u << 20;
constexpr uint64_t kGhostBehaviorArenaBytes = 16u << 20;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kGhostWarmUpSteps = 120;
// A standing body's waist and head heights.
constexpr float kGhostWaistHeight = 100.0f;
constexpr float kGhostHeadHeight = 150.0f;
// The 99th percentile.
constexpr double kGhostPercentile = 0.99;
constexpr uint16_t kFirstGhostId = 100;

// A group of characters of one type in the scene.
struct GhostGroup {
    int32_t type;
    int count;
};

// The reference roots: one leaf that succeeds.
class GhostReferenceLeaf final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorSuccess; }
};

struct GhostBenchScene {
    void* block = std::malloc(kGhostEngineBytes);
    qmgl::CEngineContext* engine = nullptr;
    qmgl::CCollisionSystem* collision = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    std::deque<benchsupport::JointArrayModel> models;
    CharacterObject* player = nullptr;
    std::vector<CharacterObject*> ghosts;
    std::vector<Character::ActMacroDataBehavior*> hosts;
    int64_t bytesPerBehavior = 0;
    bool ready = false;

    explicit GhostBenchScene(std::initializer_list<GhostGroup> groups)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, kGhostEngineBytes, &params);
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaBehavior] = kGhostBehaviorArenaBytes;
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
        int total = 0;
        for (const GhostGroup& g : groups)
            total += g.count;
        int i = 0;
        for (const GhostGroup& g : groups) {
            for (int k = 0; k < g.count; ++k, ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(total);
                const float r = 300.0f + 25.0f * static_cast<float>(i);
                const Vector4 at{r * std::sin(a), 0, r * std::cos(a), 1};
                CharacterObject* c = Make(g.type, static_cast<uint16_t>(kFirstGhostId + i), at,
                                          Vector4{-std::sin(a), 0, -std::cos(a), 0});
                if (c == nullptr)
                    return;
                ghosts.push_back(c);
            }
        }
        CharacterAct::RegisterCreateBehaviorDispatcher();
        const int64_t before = UsedBytes();
        for (CharacterObject* c : ghosts) {
            if (!CharacterObject::CreateBehavior(c))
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
        box.centre = Vector4{0, -10, 0, 1};
        box.axes[0] = Vector4{1, 0, 0, 0};
        box.axes[1] = Vector4{0, 1, 0, 0};
        box.axes[2] = Vector4{0, 0, 1, 0};
        box.halfExtents = Vector4{5000, 10, 5000, 0};
        if (qmgl::CCollisionObject* floor = collision->CreateBox(box)) {
            floor->categoryBits = 0x1;
            world->AddObject(floor);
            floor->ReleaseReference();
        }
        world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(world);
        return true;
    }
    CharacterObject* Make(int32_t type, uint16_t id, const Vector4& at, const Vector4& forward)
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        if (c == nullptr)
            return nullptr;
        benchsupport::JointArrayModel& model = models.emplace_back();
        model.Place(at, forward, kGhostWaistHeight, kGhostHeadHeight);
        c->model = &model;
        c->modelOps = &benchsupport::JointArrayModelOperations();
        c->SetWorldMatrix(model.joints[1]);
        return c;
    }
};

struct GhostBenchRun {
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
    for (const CharacterObject* c : s.ghosts)
        keys += c->blackboard.GetEntryCount();
    return keys;
}

// One step: the sensor pass (untimed), each host's Decide and Move (timed
// one by one into `samples` when given), the queued act commands.
inline bool GhostStep(GhostBenchScene& s, std::vector<int64_t>* samples)
{
    for (CharacterObject* c : s.ghosts)
        Act::UpdateSensorKeys(c->blackboard, c);
    bool decided = true;
    for (size_t i = 0; i < s.ghosts.size(); ++i) {
        CharacterObject* c = s.ghosts[i];
        Character::ActMacroDataBehavior* host = s.hosts[i];
        // The host's own clock: the trees may reset the decision count.
        const float clock = host->owner.clock;
        const auto start = std::chrono::steady_clock::now();
        host->Decide(&c->blackboard, c, kGhostFrame);
        host->Move(&c->blackboard, c);
        const auto end = std::chrono::steady_clock::now();
        if (samples != nullptr)
            samples->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        decided = decided && host->owner.clock > clock;
    }
    Character::ActCommandQueue::ExecuteAll();
    return decided;
}

inline GhostBenchRun RunGhostSteps(GhostBenchScene& s, int steps)
{
    GhostBenchRun run;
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
        const size_t at = static_cast<size_t>(kGhostPercentile * static_cast<double>(samples.size() - 1));
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
        run.p99Ns = static_cast<double>(samples[at]);
    }
    return run;
}

// The scene's trees and then the same hosts with one-leaf decision and
// movement roots in their place, over the same number of steps.
struct GhostComparison {
    GhostBenchRun trees;
    GhostBenchRun leaves;
};
inline GhostComparison CompareWithLeafRoots(GhostBenchScene& s, int steps)
{
    GhostComparison out;
    out.trees = RunGhostSteps(s, steps);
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
    out.leaves = RunGhostSteps(s, steps);
    for (size_t i = 0; i < s.hosts.size(); ++i) {
        s.hosts[i]->comRoot = decideRoots[i];
        s.hosts[i]->moveRoot = moveRoots[i];
    }
    return out;
}

}  // namespace benchsupport
