// TORIKO's and TORIKO_EX's trees at work: 16 TORIKO (type 30) and 16
// TORIKO_EX (type 35) around a player on a floor run Decide and Move for
// 10,000 steps, each character's Decide plus Move timed on its own (mean
// and 99th percentile in ns), then the same hosts with one-leaf decision
// and movement roots in their place over the same steps (the ratio is the
// TORIKO kinds' mean over theirs). Also reported: arena bytes per
// behaviour (character and behaviour arenas, measured around the 32
// installs) and allocations per step from both arenas and from the heap,
// which should be 0 (blackboard keys first written during the run are
// counted apart, as new_keys: one arena block each). Each step checks that
// every host decided.
//
// Run with --benchmark_filter=Toriko: like the other game scenes this one
// sets up the arenas for itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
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

namespace {

using Character::CharacterObject;
using Math::Vector4;

constexpr int kTorikoCount = 32;
constexpr int kTorikoSteps = 10000;
// Steps run before measuring: the keys the trees and the sensor pass
// write are made by then.
constexpr int kTorikoWarmUpSteps = 120;
// The first half are TORIKO, the second TORIKO_EX.
constexpr int32_t kTorikoType = 30;
constexpr int32_t kTorikoExType = 35;
constexpr uint16_t kFirstTorikoId = 100;
constexpr float kTorikoFrame = 1.0f / 60.0f;
constexpr uint64_t kTorikoEngineBytes = 64u << 20;
constexpr uint64_t kTorikoBehaviorArenaBytes = 16u << 20;
// A standing body's waist and head heights.
constexpr float kTorikoWaistHeight = 100.0f;
constexpr float kTorikoHeadHeight = 150.0f;
// The 99th percentile.
constexpr double kTorikoPercentile = 0.99;

// The reference roots: one leaf that succeeds.
class TorikoReferenceLeaf final : public Act::behavior_macro_detail::action_node {
public:
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorSuccess; }
};

struct TorikoScene {
    void* block = std::malloc(kTorikoEngineBytes);
    qmgl::CEngineContext* engine = nullptr;
    qmgl::CCollisionSystem* collision = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    std::deque<benchsupport::JointArrayModel> models;
    CharacterObject* player = nullptr;
    std::vector<CharacterObject*> toriko;
    std::vector<Character::ActMacroDataBehavior*> hosts;
    int64_t bytesPerBehavior = 0;
    bool ready = false;

    TorikoScene()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, kTorikoEngineBytes, &params);
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaBehavior] = kTorikoBehaviorArenaBytes;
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
        for (int i = 0; i < kTorikoCount; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kTorikoCount;
            const float r = 300.0f + 25.0f * static_cast<float>(i);
            const Vector4 at{r * std::sin(a), 0, r * std::cos(a), 1};
            const int32_t type = i < kTorikoCount / 2 ? kTorikoType : kTorikoExType;
            CharacterObject* c = Make(type, static_cast<uint16_t>(kFirstTorikoId + i), at,
                                      Vector4{-std::sin(a), 0, -std::cos(a), 0});
            if (c == nullptr)
                return;
            toriko.push_back(c);
        }
        CharacterAct::RegisterCreateBehaviorDispatcher();
        const int64_t before = UsedBytes();
        for (CharacterObject* c : toriko) {
            if (!CharacterObject::CreateBehavior(c))
                return;
            auto* host = dynamic_cast<Character::ActMacroDataBehavior*>(c->behavior);
            if (host == nullptr)
                return;
            hosts.push_back(host);
        }
        bytesPerBehavior = (UsedBytes() - before) / kTorikoCount;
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
        model.Place(at, forward, kTorikoWaistHeight, kTorikoHeadHeight);
        c->model = &model;
        c->modelOps = &benchsupport::JointArrayModelOperations();
        c->SetWorldMatrix(model.joints[1]);
        return c;
    }
};

TorikoScene& TheTorikoScene()
{
    static TorikoScene scene;  // lives to the end of the program
    return scene;
}

struct TorikoRun {
    double meanNs = 0.0;
    double p99Ns = 0.0;
    double arenaAllocationsPerStep = 0.0;
    double heapAllocationsPerStep = 0.0;
    // Blackboard entries made during the run (one arena block each): keys
    // first written on a rarer path.
    int64_t newKeys = 0;
    bool decided = true;
};

int32_t ArenaAllocations()
{
    return System::GetArenaCountdownAllocations(System::kArenaCharacter) +
           System::GetArenaCountdownAllocations(System::kArenaBehavior);
}

int64_t TorikoKeyCount(const TorikoScene& s)
{
    int64_t keys = 0;
    for (const CharacterObject* c : s.toriko)
        keys += c->blackboard.GetEntryCount();
    return keys;
}

// One step: the sensor pass (untimed), each host's Decide and Move (timed
// one by one into `samples` when given), the queued act commands.
bool TorikoStep(TorikoScene& s, std::vector<int64_t>* samples)
{
    for (CharacterObject* c : s.toriko)
        Act::UpdateSensorKeys(c->blackboard, c);
    bool decided = true;
    for (size_t i = 0; i < s.toriko.size(); ++i) {
        CharacterObject* c = s.toriko[i];
        Character::ActMacroDataBehavior* host = s.hosts[i];
        const uint32_t decisions = c->blackboard.FindUInt(CharacterAct::KeysBC::DecisionCount);
        const auto start = std::chrono::steady_clock::now();
        host->Decide(&c->blackboard, c, kTorikoFrame);
        host->Move(&c->blackboard, c);
        const auto end = std::chrono::steady_clock::now();
        if (samples != nullptr)
            samples->push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        decided = decided && c->blackboard.FindUInt(CharacterAct::KeysBC::DecisionCount) == decisions + 1;
    }
    Character::ActCommandQueue::ExecuteAll();
    return decided;
}

TorikoRun RunTorikoSteps(TorikoScene& s)
{
    TorikoRun run;
    for (int i = 0; i < kTorikoWarmUpSteps; ++i)
        TorikoStep(s, nullptr);
    std::vector<int64_t> samples;
    samples.reserve(static_cast<size_t>(kTorikoSteps) * s.toriko.size());
    const int64_t keysBefore = TorikoKeyCount(s);
    const int32_t arenaBefore = ArenaAllocations();
    const uint64_t heapBefore = gamebench::HeapNewCount();
    for (int i = 0; i < kTorikoSteps; ++i)
        run.decided = TorikoStep(s, &samples) && run.decided;
    run.arenaAllocationsPerStep = static_cast<double>(ArenaAllocations() - arenaBefore) / kTorikoSteps;
    run.heapAllocationsPerStep = static_cast<double>(gamebench::HeapNewCount() - heapBefore) / kTorikoSteps;
    run.newKeys = TorikoKeyCount(s) - keysBefore;
    double sum = 0.0;
    for (int64_t t : samples)
        sum += static_cast<double>(t);
    run.meanNs = samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
    if (!samples.empty()) {
        const size_t at = static_cast<size_t>(kTorikoPercentile * static_cast<double>(samples.size() - 1));
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
        run.p99Ns = static_cast<double>(samples[at]);
    }
    return run;
}

void BM_TorikoDecideMove(benchmark::State& state)
{
    TorikoScene& s = TheTorikoScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    for (auto _ : state) {
        const TorikoRun toriko = RunTorikoSteps(s);
        // The same hosts with one-leaf roots.
        std::vector<TorikoReferenceLeaf> decideLeaves(s.hosts.size());
        std::vector<TorikoReferenceLeaf> moveLeaves(s.hosts.size());
        std::vector<Act::BehaviorNode*> decideRoots;
        std::vector<Act::BehaviorNode*> moveRoots;
        for (size_t i = 0; i < s.hosts.size(); ++i) {
            decideRoots.push_back(s.hosts[i]->comRoot);
            moveRoots.push_back(s.hosts[i]->moveRoot);
            s.hosts[i]->comRoot = &decideLeaves[i];
            s.hosts[i]->moveRoot = &moveLeaves[i];
        }
        const TorikoRun leaf = RunTorikoSteps(s);
        for (size_t i = 0; i < s.hosts.size(); ++i) {
            s.hosts[i]->comRoot = decideRoots[i];
            s.hosts[i]->moveRoot = moveRoots[i];
        }
        if (!toriko.decided || !leaf.decided) {
            state.SkipWithError("a host did not decide at some step");
            break;
        }
        state.counters["toriko_mean_ns"] = toriko.meanNs;
        state.counters["toriko_p99_ns"] = toriko.p99Ns;
        state.counters["leaf_mean_ns"] = leaf.meanNs;
        state.counters["leaf_p99_ns"] = leaf.p99Ns;
        state.counters["mean_ratio"] = leaf.meanNs > 0.0 ? toriko.meanNs / leaf.meanNs : 0.0;
        state.counters["arena_bytes_per_behavior"] = static_cast<double>(s.bytesPerBehavior);
        state.counters["arena_allocs_per_step"] = toriko.arenaAllocationsPerStep;
        state.counters["heap_allocs_per_step"] = toriko.heapAllocationsPerStep;
        state.counters["new_keys"] = static_cast<double>(toriko.newKeys);
    }
    state.SetItemsProcessed(state.iterations() * kTorikoSteps * kTorikoCount);
}
BENCHMARK(BM_TorikoDecideMove)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
