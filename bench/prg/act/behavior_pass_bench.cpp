// The behaviour pass. BM_SensorPass senses 80 characters (a player, her
// companion and 78 enemies around them, a stage world with a floor and
// walls for the lines of sight, a running camera view); BM_GroupPass counts
// 16, 80 or 200 enemies (and the player and the companion as onlookers),
// against BM_GroupNearestReference, a plain double loop finding every
// enemy's nearest other enemy over the same positions, taken once.
// BM_DecideMove runs Decide and Move of 80 characters that carry the
// player's behaviour tree (the player and 79 more of her type, no pad
// input), and BM_BehaviorPass the whole pass over them (sense, sort, group
// counts, decide, move). Items are characters. Every run checks a key the
// pass wrote (and the reference its answer) inside the timed loop, and that
// the passes gave back every block of the character and behaviour arenas.
// BM_CompanionDecideMove runs Decide and Move of 80 characters of the
// companion types with the companion's behaviour (the player their target,
// 100 to 890 away), against BM_CompanionEmptyTrees, the same over hosts
// with the same act lists and no trees; both groups stay out of the pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>
#include <vector>

#include "act/behavior_factories.h"
#include "act/buddy/buddy_behavior.h"
#include "act/buddy/buddy_names.h"
#include "character/act/blackboard_keys.h"
#include "act/sensing_geometry.h"
#include "act/sensor_pass.h"
#include "character/act/act_behavior.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "prg/act/joint_array_model.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/engine_context.h"
#include "support/game/recording_camera.h"
#include "system/game_stage_manager.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;

constexpr int kSensedCharacters = 80;
constexpr int kMostEnemies = 200;
constexpr int32_t kBenchEnemyType = 30;
constexpr uint16_t kFirstEnemyId = 100;
constexpr uint16_t kFirstActorId = 400;
constexpr uint16_t kFirstCompanionId = 600;
constexpr uint16_t kFirstEmptyCompanionId = 700;
// The companion types the group A factory gives the companion's behaviour.
constexpr int32_t kCompanionTypes[] = {2, 6, 7, 8, 9, 10, 14, 17, 18, 27};
// Keeps a character out of the behaviour pass (no update).
constexpr uint32_t kFlagNoUpdate = 0x2;
constexpr int kWarmUpFrames = 120;
constexpr float kBenchStep = 1.0f / 60.0f;
constexpr uint64_t kBenchBehaviorArenaBytes = 16u << 20;

struct Scene {
    void* block = std::malloc(64u << 20);
    qmgl::CEngineContext* engine = nullptr;
    qmgl::CCollisionSystem* collision = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    testsupport::RecordingCamera camera{Game::Camera::kCameraModeWalk};
    std::deque<benchsupport::JointArrayModel> models;
    std::deque<Character::ActOwnerRecord> records;
    CharacterObject* player = nullptr;
    CharacterObject* buddy = nullptr;
    std::vector<CharacterObject*> sensed;   // player, companion, enemies
    std::vector<CharacterObject*> enemies;  // kMostEnemies, scattered around the player
    std::vector<Vector4> enemyPositions;
    std::vector<CharacterObject*> actors;   // the player and 79 of her type, with her behaviour
    std::vector<CharacterObject*> companions;       // companion types with the companion's behaviour
    std::vector<CharacterObject*> emptyCompanions;  // the same types, hosts without trees
    bool ready = false;

    Scene()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        engine = qmgl::CEngineContext::Create(block, 64u << 20, &params);
        // Some 300 characters with every sensor key and 80 behaviour trees
        // outgrow the game's behaviour arena, sized for the characters of
        // one stage: this scene gets a larger one.
        System::ArenaSizing sizing;
        sizing.arenaBytes[System::kArenaBehavior] = kBenchBehaviorArenaBytes;
        if (engine == nullptr || !System::InitializeArenas(engine, sizing))
            return;
        Character::CharacterManager::Initialize();
        if (!MakeWorld())
            return;
        player = Make(1, 1, Vector4{0, 0, 0, 1}, Vector4{0, 0, 1, 0});
        buddy = Make(3, 2, Vector4{-80, 0, -40, 1}, Vector4{0, 0, 1, 0});
        if (player == nullptr || buddy == nullptr || Game::Player::CreatePlayerObject(0, player) == nullptr ||
            Game::Buddy::SetBuddyCharacter(buddy) == nullptr)
            return;
        sensed = {player, buddy};
        std::mt19937 random(164);
        std::uniform_real_distribution<float> spread(-2000.0f, 2000.0f);
        for (int i = 0; i < kMostEnemies; ++i) {
            const Vector4 at{spread(random), 0.0f, spread(random), 1.0f};
            CharacterObject* e =
                Make(kBenchEnemyType, static_cast<uint16_t>(kFirstEnemyId + i), at, Vector4{-at.x, 0, -at.z, 0});
            if (e == nullptr)
                return;
            // Every other enemy watches the companion.
            Character::ActBehaviorBase::SetStateBit0(&records.emplace_back(), i % 2);
            e->blackboard.GetPointer(Act::Keys::BehaviourRecord) = &records.back();
            enemies.push_back(e);
            enemyPositions.push_back(at);
            if (static_cast<int>(sensed.size()) < kSensedCharacters)
                sensed.push_back(e);
        }
        Game::Camera::CameraManager::SetCameraForMode(Game::Camera::kCameraModeWalk, &camera);
        Game::Camera::CameraRequest request;
        request.InitWalk(false, false);
        testsupport::EnterCamera(request);
        camera.view.eye = Vector4{0, 160, -400, 1};
        camera.view.target = Vector4{0, 100, 0, 1};
        // One pass of each makes every key: from then on nothing allocates
        // but the group pass's scratch.
        for (CharacterObject* c : sensed)
            Act::UpdateSensorKeys(c->blackboard, c);
        std::vector<CharacterObject*> all = {player, buddy};
        all.insert(all.end(), enemies.begin(), enemies.end());
        CharacterAct::UpdateGroupCounts(all.data(), all.data() + all.size());
        ready = Game::Camera::CameraManager::GetActiveView() != nullptr && MakeActors() &&
                MakeCompanions(companions, kFirstCompanionId, &CharacterAct::BUDDY_ComBehavior::BuildBehavior) &&
                MakeCompanions(emptyCompanions, kFirstEmptyCompanionId, &BuildEmptyCompanion);
    }

    // A companion host with the act lists and no trees.
    static Character::ActMacroDataBehavior* BuildEmptyCompanion(void* memory)
    {
        const CharacterAct::BUDDY_ComBehavior::NameList acts = CharacterAct::BUDDY_ComBehavior::BuddyActNames();
        const CharacterAct::BUDDY_ComBehavior::NameList moves = CharacterAct::BUDDY_ComBehavior::BuddyMoveActNames();
        auto* host = ::new (memory) Character::ActMacroDataBehavior(acts.first, acts.end);
        host->Setup(acts.first, acts.end, moves.first, moves.end);
        return host;
    }

    bool MakeCompanions(std::vector<CharacterObject*>& out, uint16_t firstId, CharacterAct::BehaviorBuilder builder)
    {
        for (int i = 0; i < kSensedCharacters; ++i) {
            const float a = 0.31f * static_cast<float>(i);
            const float r = 100.0f + 10.0f * static_cast<float>(i);
            const Vector4 at{r * std::cos(a), 0, r * std::sin(a), 1};
            const int32_t type = kCompanionTypes[i % (sizeof(kCompanionTypes) / sizeof(kCompanionTypes[0]))];
            CharacterObject* c = Make(type, static_cast<uint16_t>(firstId + i), at, Vector4{0, 0, 1, 0});
            if (c == nullptr || !CharacterAct::CreateBehaviorWith(builder, c))
                return false;
            c->flags |= kFlagNoUpdate;
            auto* host = static_cast<Character::ActMacroDataBehavior*>(c->behavior);
            host->owner.target.character = player;
            Character::CharacterHandle::Link(&host->owner.target);
            Act::UpdateSensorKeys(c->blackboard, c);
            out.push_back(c);
        }
        // Two seconds of decisions make the keys the acts write.
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            for (CharacterObject* c : out) {
                c->behavior->Decide(&c->blackboard, c, kBenchStep);
                c->behavior->Move(&c->blackboard, c);
            }
        }
        return true;
    }

    bool MakeActors()
    {
        CharacterAct::RegisterCreateBehaviorDispatcher();
        actors.push_back(player);
        for (int i = 1; i < kSensedCharacters; ++i) {
            const float a = 0.08f * static_cast<float>(i);
            const Vector4 at{300.0f * std::cos(a), 0, 300.0f * std::sin(a), 1};
            CharacterObject* c = Make(1, static_cast<uint16_t>(kFirstActorId + i), at, Vector4{0, 0, 1, 0});
            if (c == nullptr)
                return false;
            actors.push_back(c);
        }
        for (CharacterObject* c : actors) {
            if (!CharacterObject::CreateBehavior(c))
                return false;
        }
        // Their first pass makes their keys.
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        Character::CharacterManager::UpdateBehaviors(walk, kBenchStep);
        return true;
    }

    bool MakeWorld()
    {
        collision = qmgl::CCollisionSystem::Create(engine->GetAllocator(), 4, nullptr, 64, 0, nullptr);
        if (collision == nullptr)
            return false;
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 64;
        world = collision->CreateWorld(0, &desc);
        if (world == nullptr)
            return false;
        AddBox(Vector4{0, -10, 0, 1}, Vector4{2500, 10, 2500, 0}, 0x1);
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            AddBox(Vector4{700.0f * std::cos(a), 150, 700.0f * std::sin(a), 1}, Vector4{120, 150, 20, 0}, 0x4);
        }
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(world);
        return true;
    }
    void AddBox(const Vector4& centre, const Vector4& half, uint64_t kind)
    {
        qmgl::CCollisionBox box;
        box.centre = centre;
        box.axes[0] = Vector4{1, 0, 0, 0};
        box.axes[1] = Vector4{0, 1, 0, 0};
        box.axes[2] = Vector4{0, 0, 1, 0};
        box.halfExtents = half;
        if (qmgl::CCollisionObject* object = collision->CreateBox(box)) {
            object->categoryBits = kind;
            world->AddObject(object);
            object->ReleaseReference();
        }
        world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
    }
    CharacterObject* Make(int32_t type, uint16_t id, const Vector4& at, const Vector4& forward)
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        if (c == nullptr)
            return nullptr;
        benchsupport::JointArrayModel& model = models.emplace_back();
        model.Place(at, forward);
        c->model = &model;
        c->modelOps = &benchsupport::JointArrayModelOperations();
        c->SetWorldMatrix(model.joints[1]);
        return c;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

int32_t ArenaBlocks()
{
    return System::get_character_allocator()->GetAllocationCount() +
           System::get_behavior_allocator()->GetAllocationCount();
}

void BM_SensorPass(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const int32_t blocks = ArenaBlocks();
    CharacterObject* last = s.sensed.back();
    for (auto _ : state) {
        for (CharacterObject* c : s.sensed)
            Act::UpdateSensorKeys(c->blackboard, c);
        if (!(last->blackboard.FindFloat(Act::Keys::PlayerDistance) > 0.0f)) {
            state.SkipWithError("the sensor pass wrote no distance");
            break;
        }
        benchmark::DoNotOptimize(last->blackboard.FindFloat(Act::Keys::CameraAngle));
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("the sensor pass kept arena blocks");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.sensed.size()));
}
BENCHMARK(BM_SensorPass);

void BM_GroupPass(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<CharacterObject*> list = {s.player, s.buddy};
    list.insert(list.end(), s.enemies.begin(), s.enemies.begin() + n);
    const int32_t blocks = ArenaBlocks();
    CharacterObject* lastEnemy = list.back();
    for (auto _ : state) {
        lastEnemy->blackboard.GetInt(Act::Keys::EnemyIndex) = -1;
        CharacterAct::UpdateGroupCounts(list.data(), list.data() + list.size());
        if (lastEnemy->blackboard.FindInt(Act::Keys::EnemyIndex) != n - 1) {
            state.SkipWithError("the group pass did not index the enemies");
            break;
        }
        benchmark::DoNotOptimize(lastEnemy->blackboard.FindFloat(Act::Keys::NearestEnemyDistance));
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("the group pass kept arena blocks");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_GroupPass)->Arg(16)->Arg(80)->Arg(200);

void BM_GroupNearestReference(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const std::vector<Vector4> positions(s.enemyPositions.begin(), s.enemyPositions.begin() + n);
    std::vector<int> nearest(static_cast<size_t>(n));
    std::vector<float> distance(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            int best = -1;
            float bestDistance = 0.0f;
            for (int j = 0; j < n; ++j) {
                if (j == i)
                    continue;
                const float dx = positions[j].x - positions[i].x;
                const float dy = positions[j].y - positions[i].y;
                const float dz = positions[j].z - positions[i].z;
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (best < 0 || d < bestDistance) {
                    best = j;
                    bestDistance = d;
                }
            }
            nearest[static_cast<size_t>(i)] = best;
            distance[static_cast<size_t>(i)] = bestDistance;
        }
        if (nearest[static_cast<size_t>(n - 1)] < 0) {
            state.SkipWithError("no nearest enemy");
            break;
        }
        benchmark::DoNotOptimize(distance.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n + 2));
}
BENCHMARK(BM_GroupNearestReference)->Arg(16)->Arg(80)->Arg(200);

// How many Decides the character's behaviour has run.
uint32_t Decides(const CharacterObject* c) { return c->blackboard.FindUInt(Act::Keys::DecideCount); }

void BM_DecideMove(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    CharacterObject* last = s.actors.back();
    for (auto _ : state) {
        const uint32_t before = Decides(last);
        for (CharacterObject* c : s.actors) {
            c->behavior->Decide(&c->blackboard, c, kBenchStep);
            c->behavior->Move(&c->blackboard, c);
        }
        if (Decides(last) != before + 1) {
            state.SkipWithError("a behaviour did not decide");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.actors.size()));
}
BENCHMARK(BM_DecideMove);

void BM_BehaviorPass(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    const int32_t blocks = ArenaBlocks();
    CharacterObject* last = s.actors.back();
    for (auto _ : state) {
        const uint32_t before = Decides(last);
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        Character::CharacterManager::UpdateBehaviors(walk, kBenchStep);
        if (Decides(last) != before + 1) {
            state.SkipWithError("a behaviour did not decide");
            break;
        }
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("the behaviour pass kept arena blocks");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.actors.size()));
}
BENCHMARK(BM_BehaviorPass);

// Decide and Move of a group of companions, with a check that every one
// decided and that nothing was kept of the arenas.
void RunCompanions(benchmark::State& state, const std::vector<CharacterObject*>& group)
{
    const int32_t blocks = ArenaBlocks();
    CharacterObject* last = group.back();
    for (auto _ : state) {
        const uint32_t before = Decides(last);
        for (CharacterObject* c : group) {
            c->behavior->Decide(&c->blackboard, c, kBenchStep);
            c->behavior->Move(&c->blackboard, c);
        }
        if (Decides(last) != before + 1) {
            state.SkipWithError("a companion did not decide");
            break;
        }
        benchmark::DoNotOptimize(last->blackboard.FindInt(Act::Keys::NextAct));
    }
    if (ArenaBlocks() != blocks)
        state.SkipWithError("the companions kept arena blocks");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(group.size()));
}

void BM_CompanionDecideMove(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    RunCompanions(state, s.companions);
}
BENCHMARK(BM_CompanionDecideMove);

void BM_CompanionEmptyTrees(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ready) {
        state.SkipWithError("scene not built");
        return;
    }
    RunCompanions(state, s.emptyCompanions);
}
BENCHMARK(BM_CompanionEmptyTrees);

}  // namespace
