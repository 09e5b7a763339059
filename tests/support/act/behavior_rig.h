// A fixture for the behaviour pass and the behaviour trees: the stage
// collision world of StageWorldTest (the sensor's line of sight runs
// against it), the game input without an input thread (GameInputRigOver:
// Frame() polls the scripted pads), and two recording allocators published
// as the character and behaviour arenas, so that a test sees what the
// passes and trees keep and can make an allocation fail (FailNext).
//
// Every character the rig makes has a skeleton model with joint ids 0, 1,
// 2, 11 and 12 (a joint count of 13) whose joint 1, 2 and 12 matrices Place
// writes: joint 1 carries the forward axis, joint 2 the position, joint 12
// the head's forward axis. The player has its player object (with its move
// record), the companion her BuddyWork; a recording camera of the Walk mode
// gives the active view once SetView has run. Characters without a
// behaviour get an owner record of the rig's (RecordOf), as Initialize
// would store it.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "character/act/blackboard_keys.h"
#include "act/sensor_pass.h"
#include "system/singleton_ptr.h"
#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "prg/character/recording_model.h"
#include "prg/character/stage_world_fixture.h"
#include "prg/game/player/player_rig.h"
#include "support/input/game_input_rig.h"
#include "support/recording_allocator.h"
#include "support/game/recording_camera.h"
#include "system/memory/arenas.h"

namespace testsupport {

class BehaviorRigTest : public GameInputRigOver<charactertest::StageWorldTest> {
protected:
    // The joint ids of a rig character's skeleton.
    static constexpr int32_t kForwardJoint = 1;
    static constexpr int32_t kPositionJoint = 2;
    static constexpr int32_t kHandJoint = 11;
    static constexpr int32_t kHeadJoint = 12;
    // The player's and the companion's character types and ids.
    static constexpr int32_t kCompanionType = 3;
    static constexpr uint16_t kPlayerId = 1;
    static constexpr uint16_t kCompanionId = 2;

    // The arenas exist once the base fixtures are built: publish the
    // recording ones before the character manager allocates from them.
    BehaviorRigTest()
    {
        System::ReplaceArena(System::kArenaCharacter, &characterArena);
        System::ReplaceArena(System::kArenaBehavior, &behaviorArena);
    }
    ~BehaviorRigTest() override
    {
        System::ReplaceArena(System::kArenaCharacter, nullptr);
        System::ReplaceArena(System::kArenaBehavior, nullptr);
    }

    void SetUp() override
    {
        GameInputRigOver::SetUp();
        ResetPlayerSurroundings();
        ModelCallLog::Get().Take();
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        Game::Camera::CameraManager::Clear();
        GameInputRigOver::TearDown();
        Game::Player::ClearPlayerCharacter();
        ResetPlayerSurroundings();
        // Whatever a manager kept of the two arenas goes now, while they
        // are still the recording ones.
        System::InvalidateAllSingletons();
        EXPECT_EQ(characterArena.LiveCount(), 0) << "the character arena kept blocks";
        EXPECT_EQ(behaviorArena.LiveCount(), 0) << "the behaviour arena kept blocks";
        ModelCallLog::Get().Take();
    }

    // Where a rig character stands and looks.
    struct Pose {
        Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        Math::Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
        Math::Vector4 headForward{0.0f, 0.0f, 1.0f, 0.0f};
        // Per joint, an offset from the body's origin in the body's frame
        // (x right, y up, z forward); none by default.
        std::map<int32_t, Math::Vector4> jointOffsets;
    };

    // The creation parameter the next actors are created with (for a ghost,
    // its spawn kind: 0 the story's, 1 a zone's, 2 an encounter's).
    int32_t creationParameter = 0;

    // A character of the type with the rig's skeleton, at the origin facing
    // +z; null (with a failure) when the manager refuses it.
    Character::CharacterObject* MakeActor(int32_t type, uint16_t id)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, creationParameter);
        EXPECT_NE(c, nullptr) << "type " << type << " id " << id;
        if (c == nullptr)
            return nullptr;
        RecordingSkeleton& skeleton = m_skeletons.emplace_back();
        skeleton.SetJoints({0, kForwardJoint, kPositionJoint, kHandJoint, kHeadJoint});
        c->model = skeleton.Model();
        c->modelOps = &RecordingSkeletonOperations();
        m_poses[c] = Pose{};
        ApplyPose(c);
        return c;
    }
    // The player character of the kind (0..3) with its player object.
    Game::Player::PlayerObject* MakePlayer(int32_t kind = 0)
    {
        playerCharacter = MakeActor(Game::Player::GetPlayableCharacterType(kind), kPlayerId);
        player = playerCharacter != nullptr ? Game::Player::CreatePlayerObject(kind, playerCharacter) : nullptr;
        EXPECT_NE(player, nullptr);
        return player;
    }
    // The companion with her work.
    Game::Buddy::BuddyWork* MakeBuddy()
    {
        buddy = MakeActor(kCompanionType, kCompanionId);
        buddyWork = buddy != nullptr ? Game::Buddy::SetBuddyCharacter(buddy) : nullptr;
        EXPECT_NE(buddyWork, nullptr);
        return buddyWork;
    }

    // Places the character: world matrix, joints 1, 2 and 12 (the head
    // looks along the body). The forward axis need not be normalised.
    void Place(Character::CharacterObject* c, const Math::Vector4& position,
               const Math::Vector4& forward = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f})
    {
        Pose& pose = m_poses[c];
        pose.position = Math::Vector4{position.x, position.y, position.z, 1.0f};
        pose.forward = forward;
        pose.headForward = forward;
        ApplyPose(c);
    }
    // Joint 1, 2, 11 or 12 sits `offset` from the body's origin (body frame).
    void SetJointOffset(Character::CharacterObject* c, int32_t joint, const Math::Vector4& offset)
    {
        m_poses[c].jointOffsets[joint] = offset;
        ApplyPose(c);
    }
    // The pose takes the character's world matrix (position and forward
    // row) after something else moved it; the head looks along the body.
    void FollowWorldMatrix(Character::CharacterObject* c)
    {
        const Math::Matrix44& world = c->GetWorldMatrix();
        Pose& pose = m_poses[c];
        const Math::Vector4& p = world.r[3];
        const Math::Vector4& f = world.r[2];
        if (p.x == pose.position.x && p.y == pose.position.y && p.z == pose.position.z && f.x == pose.forward.x &&
            f.y == pose.forward.y && f.z == pose.forward.z)
            return;
        pose.position = Math::Vector4{p.x, p.y, p.z, 1.0f};
        pose.forward = Math::Vector4{f.x, f.y, f.z, 0.0f};
        pose.headForward = pose.forward;
        ApplyPose(c);
    }
    void SetHeadForward(Character::CharacterObject* c, const Math::Vector4& forward)
    {
        m_poses[c].headForward = forward;
        ApplyPose(c);
    }
    // Gives the skeleton `count` joint ids: those of the rig's five below
    // the count, the map `count` long (12: joint 12 is gone).
    void SetJointCount(Character::CharacterObject* c, int32_t count)
    {
        std::vector<int32_t> ids;
        for (int32_t id : {0, kForwardJoint, kPositionJoint, kHandJoint, kHeadJoint})
            if (id < count)
                ids.push_back(id);
        RecordingSkeleton& skeleton = SkeletonOf(c);
        skeleton.joints.clear();
        skeleton.SetJoints(ids, count);
        ApplyPose(c);
    }
    RecordingSkeleton& SkeletonOf(Character::CharacterObject* c) { return *RecordingSkeleton::Of(static_cast<qmgl::CModelObject*>(c->model)); }

    void SetLife(Character::CharacterObject* c, int32_t hitPoints, int32_t maxHitPoints, int32_t defence = 0)
    {
        c->hitPoints = hitPoints;
        c->maxHitPoints = maxHitPoints;
        c->damageReduction = defence;
    }
    // Slowed while slowTimer > 0; stopped while stopTimer > 0 and the
    // release time is not above 0.
    void SetTimeControl(Character::CharacterObject* c, float slowTimer, float stopTimer, float stopRelease = 0.0f)
    {
        c->slowTimer = slowTimer;
        c->stopTimer = stopTimer;
        c->stopOverride = stopRelease;
    }

    // The owner record a behaviour's Initialize would store, for a
    // character without a behaviour (made on first use, kept by the rig).
    Character::ActOwnerRecord& RecordOf(Character::CharacterObject* c)
    {
        void*& slot = c->blackboard.GetPointer(Act::Keys::BehaviourRecord);
        if (slot == nullptr)
            slot = &m_records.emplace_back();
        return *static_cast<Character::ActOwnerRecord*>(slot);
    }
    // The record selects the companion (true) or the player as target.
    void TargetBuddy(Character::CharacterObject* c, bool on)
    {
        Character::ActBehaviorBase::SetStateBit0(&RecordOf(c), on ? 1 : 0);
    }

    // Starts the rig's camera when it does not run, then sets its view.
    void SetView(const Math::Vector4& eye, const Math::Vector4& target)
    {
        if (Game::Camera::CameraManager::GetRunningCamera() != &camera) {
            Game::Camera::CameraRequest request;
            request.InitWalk(false, false);
            EnterCamera(request);
        }
        camera.view.eye = eye;
        camera.view.target = target;
    }
    // No camera runs afterwards: no active view.
    void StopCamera() { Game::Camera::CameraManager::Clear(); }

    // The sensor pass of one character, and the whole behaviour pass.
    void Sense(Character::CharacterObject* c) { Act::UpdateSensorKeys(c->blackboard, c); }
    void PassBehaviors(float dt)
    {
        Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
        Character::CharacterManager::UpdateBehaviors(walk, dt);
    }

    RecordingAllocator characterArena;
    RecordingAllocator behaviorArena;
    RecordingCamera camera{Game::Camera::kCameraModeWalk};
    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* playerCharacter = nullptr;
    Character::CharacterObject* buddy = nullptr;
    Game::Buddy::BuddyWork* buddyWork = nullptr;

private:
    void ApplyPose(Character::CharacterObject* c)
    {
        const Pose& pose = m_poses[c];
        const Math::Matrix44 body = Frame(pose.forward, pose.position);
        c->SetWorldMatrix(body);
        RecordingSkeleton& skeleton = SkeletonOf(c);
        auto set = [&](int32_t joint, const Math::Matrix44& m) {
            if (joint < skeleton.map[3] && skeleton.map[6 + static_cast<size_t>(joint)] != 0xFFFF)
                skeleton.joints[joint] = m;
        };
        auto at = [&](int32_t joint) {
            const auto found = pose.jointOffsets.find(joint);
            if (found == pose.jointOffsets.end())
                return pose.position;
            const Math::Vector4& o = found->second;
            const Math::Vector4& p = pose.position;
            // Right, up and forward rows of the body frame.
            const Math::Vector4* r = body.r;
            return Math::Vector4{p.x + o.x * r[0].x + o.y * r[1].x + o.z * r[2].x,
                                 p.y + o.x * r[0].y + o.y * r[1].y + o.z * r[2].y,
                                 p.z + o.x * r[0].z + o.y * r[1].z + o.z * r[2].z, 1.0f};
        };
        set(kForwardJoint, Frame(pose.forward, at(kForwardJoint)));
        set(kPositionJoint, Frame(pose.forward, at(kPositionJoint)));
        set(kHandJoint, Frame(pose.forward, at(kHandJoint)));
        set(kHeadJoint, Frame(pose.headForward, at(kHeadJoint)));
    }
    // Rows right, up, forward, position; the forward row as given.
    static Math::Matrix44 Frame(const Math::Vector4& forward, const Math::Vector4& position)
    {
        return Math::Matrix44{{{forward.z, 0.0f, -forward.x, 0.0f},
                               {0.0f, 1.0f, 0.0f, 0.0f},
                               {forward.x, forward.y, forward.z, 0.0f},
                               {position.x, position.y, position.z, 1.0f}}};
    }

    std::deque<RecordingSkeleton> m_skeletons;
    std::deque<Character::ActOwnerRecord> m_records;
    std::map<const Character::CharacterObject*, Pose> m_poses;
    ModeCameraScope m_cameraScope{Game::Camera::kCameraModeWalk, &camera};
};

}  // namespace testsupport
