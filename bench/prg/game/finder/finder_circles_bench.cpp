// The Finder's circle upkeep of one raised frame over 10 ghosts of 7 parts
// each, in a collision world with boxes beside the lines of sight: the frame
// as it runs (a line-of-sight ray per part, for the new circles and in every
// circle's follow-up) against the same frame with the rays skipped (every
// ghost carries the flag that waives them), to show the rays' share.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/finder_state.h"
#include "game/player/player_object.h"
#include "prg/character/recording_model.h"
#include "prg/game_arenas.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/core/safe_memory_allocator.h"
#include "qmgl/model/camera.h"

namespace {

constexpr int32_t kGhosts = 10;
constexpr int32_t kGhostKind = 30;
constexpr int32_t kSevenPartLayout = 1;
constexpr uint32_t kVisibleEnemyFlags = 0x1 | 0x10 | 0x10000;
constexpr uint32_t kNoRayFlag = 0x20000000;
constexpr float kViewZ = 1000.0f;

// The test skeleton's operations without its call log, whose growth would
// be timed otherwise: joints and the joint map are read as the models do.
const Graphics::ModelOperationTable& QuietSkeletonOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t = testsupport::RecordingSkeletonOperations();
        t.getJointMatrix = [](qmgl::CModelObject* model, int32_t joint, Math::Matrix44* out) {
            auto& joints = testsupport::RecordingSkeleton::Of(model)->joints;
            auto found = joints.find(joint);
            if (found == joints.end())
                return false;
            *out = found->second;
            return true;
        };
        t.getJointMap = [](qmgl::CModelObject* model, int32_t) -> const uint16_t* {
            return testsupport::RecordingSkeleton::Of(model)->map.data();
        };
        return t;
    }();
    return table;
}

// Ten ghosts in front of the view, a player and a world of boxes, made once
// per benchmark and torn down with it.
class CircleScene {
public:
    explicit CircleScene(bool rays)
    {
        failure = "no arenas";
        if (!benchsupport::SetUpGameArenas())
            return;
        failure = "no collision world";
        Character::CharacterManager::Initialize();
        m_collisionBlock.resize(kCollisionBytes);
        m_collisionArena.Initialize(m_collisionBlock.data(), kCollisionBytes, 4, 4, 16);
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        if (m_system == nullptr)
            return;
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 64;
        m_world = m_system->CreateWorld(0, &desc);
        if (m_world == nullptr)
            return;
        // Walls beside the view, clear of every line of sight.
        for (int32_t i = 0; i < 8; ++i)
            AddBox(Math::Vector4{i < 4 ? -900.0f : 900.0f, 0.0f, 200.0f * static_cast<float>(i % 4), 1.0f});
        m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false);
        view.Setup(Math::Vector4{0.0f, 0.0f, kViewZ, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                   Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 5.0f, 100000.0f, 16.0f / 9.0f, 0.0f);
        failure = "no ghost with seven parts";
        for (int32_t i = 0; i < kGhosts; ++i) {
            const Math::Vector4 at{-135.0f + 30.0f * static_cast<float>(i), 0.0f, kViewZ - 300.0f, 1.0f};
            Character::CharacterObject* ghost =
                Character::CharacterManager::CreateCharacter(kGhostKind, static_cast<uint16_t>(100 + i), 0);
            if (ghost == nullptr || !ghost->targetSet.SelectLayout(kSevenPartLayout))
                return;
            auto skeleton = std::make_unique<testsupport::RecordingSkeleton>();
            skeleton->SetJoints({10, 12, 17, 18, 21, 22});
            for (auto& joint : skeleton->joints)
                joint.second.r[3] = at;
            ghost->model = skeleton->Model();
            ghost->modelOps = &QuietSkeletonOperations();
            ghost->flags |= kVisibleEnemyFlags | (rays ? 0u : kNoRayFlag);
            Math::Matrix44 world = ghost->GetWorldMatrix();
            world.r[3] = at;
            ghost->PlaceWorldMatrix(world);
            m_skeletons.push_back(std::move(skeleton));
            m_ghosts.push_back(ghost);
        }
        Character::CharacterObject* self =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        player = self != nullptr ? Game::Player::CreatePlayerObject(0, self) : nullptr;
        failure = player != nullptr ? "" : "no player";
    }
    ~CircleScene()
    {
        if (player != nullptr)
            player->GetFinder().ClearTargetCircles();
        for (Character::CharacterObject* ghost : m_ghosts)
            ghost->model = nullptr;
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
        }
        for (qmgl::CCollisionObject* box : m_boxes)
            box->ReleaseReference();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        m_collisionArena.Finalize();
    }
    CircleScene(const CircleScene&) = delete;
    CircleScene& operator=(const CircleScene&) = delete;

    bool Ready() const { return player != nullptr && static_cast<int32_t>(m_ghosts.size()) == kGhosts; }
    qmgl::CCollisionWorld* World() const { return m_world; }

    Game::Player::PlayerObject* player = nullptr;
    qmgl::CCamera view;
    const char* failure = "";

private:
    void AddBox(const Math::Vector4& centre)
    {
        qmgl::CCollisionBox box;
        box.centre = centre;
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = Math::Vector4{50.0f, 200.0f, 50.0f, 0.0f};
        qmgl::CCollisionObject* object = m_system->CreateBox(box);
        if (object == nullptr)
            return;
        object->categoryBits = 0x4;
        m_world->AddObject(object);
        m_boxes.push_back(object);
    }

    static constexpr uint64_t kCollisionBytes = 4u << 20;
    std::vector<uint8_t> m_collisionBlock;
    qmgl::NativeCriticalSection m_collisionLock;
    qmgl::CSafeMemoryAllocator m_collisionArena{&m_collisionLock};
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::vector<qmgl::CCollisionObject*> m_boxes;
    std::vector<std::unique_ptr<testsupport::RecordingSkeleton>> m_skeletons;
    std::vector<Character::CharacterObject*> m_ghosts;
};

void RunCircleFrames(benchmark::State& state, bool rays)
{
    CircleScene scene(rays);
    if (!scene.Ready()) {
        state.SkipWithError(scene.failure);
        return;
    }
    Game::Player::FinderState& finder = scene.player->GetFinder();
    finder.UpdateTargetCircles(scene.player, scene.World(), &scene.view);
    const size_t circles = finder.characterCircles.size();
    if (circles < static_cast<size_t>(kGhosts) * 6) {
        state.SkipWithError("every facing part should have its circle");
        return;
    }
    for (auto _ : state) {
        finder.UpdateTargetCircles(scene.player, scene.World(), &scene.view);
        if (finder.characterCircles.size() != circles) {
            state.SkipWithError("a circle was lost");
            return;
        }
        benchmark::DoNotOptimize(finder.aimAngle);
    }
    state.counters["circles"] = static_cast<double>(circles);
}

void BM_UpdateTargetCircles(benchmark::State& state)
{
    RunCircleFrames(state, true);
}
BENCHMARK(BM_UpdateTargetCircles);

void BM_UpdateTargetCirclesWithoutRays(benchmark::State& state)
{
    RunCircleFrames(state, false);
}
BENCHMARK(BM_UpdateTargetCirclesWithoutRays);

}  // namespace
