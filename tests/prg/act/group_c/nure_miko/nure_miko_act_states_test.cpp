// NURE_MIKO's dances, show-eye act, wandering walk and companion acts,
// frame by frame.
#include "act/group_c/nure_miko/nure_miko_move_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/act/nure_miko_move_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureActsState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
using testsupport::ServiceCall;

class NureMikoActStatesTest : public testsupport::NureMikoMoveRig {};

// Kagura A: vanishes in each motion, placed beside the target every fully
// faded frame, shown for the next motion, hidden after the last.
TEST_F(NureMikoActStatesTest, KaguraAVanishesAndReappearsBesideTheTarget)
{
    MakeScene();
    Enter(NureActsState::KAGURA_A);
    EXPECT_EQ(Pending(), 14);
    const std::vector<ServiceCall> rows = CallsOf(ghost, ServiceCall::kSetTargetRow);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().a, 1);
    StartPending();

    struct Step {
        int32_t motion;
        float vanishAt;
        float angle;  // radians; the placement after this motion
        float distance;
        int32_t next;
    };
    const Step steps[] = {{14, 3.3333335f, -0.5235988f, 300.0f, 15}, {15, 2.0f, 0.5235988f, 250.0f, 16}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.motion);
        Clock(s.vanishAt - 0.01f, s.vanishAt - 0.001f);
        Continue();
        EXPECT_NE(ghost->flags & kNureFlagShown, 0u) << "hidden before the vanish time";
        const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
        Clock(s.vanishAt - 0.001f, s.vanishAt + 0.01f);
        Continue();
        EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
        EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
        EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{kNureSeVanish});
        FadeOutFully();
        // Every fully faded frame: placed ahead of the target, facing it.
        for (int32_t frame = 0; frame < 2; ++frame) {
            Place(ghost, Math::Vector4{7.0f, 0.0f, 7.0f, 1.0f});
            Clock(s.vanishAt + 0.1f, s.vanishAt + 0.11f);
            Continue();
            const Math::Vector4 want =
                Character::CharacterObject::TransformLocalPoint(playerCharacter, s.angle, s.distance);
            EXPECT_NEAR(Position().x, want.x, 1e-2f);
            EXPECT_NEAR(Position().z, want.z, 1e-2f);
            const Math::Vector4& forward = ghost->GetWorldMatrix().r[2];
            const float length = std::sqrt(want.x * want.x + want.z * want.z);
            EXPECT_NEAR(forward.x, -want.x / length, 1e-4f);
            EXPECT_NEAR(forward.z, -want.z / length, 1e-4f);
        }
        EndMotion();
        Continue();
        EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
        EXPECT_EQ(ghost->moveParamMode, 0);
        EXPECT_EQ(Pending(), s.next);
        EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f);
        StartPending();
        ghost->fade0.Update(1.0f);
    }
    // The last motion: hidden with row 0, finished when it ends, not shown.
    Clock(1.3333334f - 0.001f, 1.3333334f + 0.01f);
    Continue();
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 0);
    FadeOutFully();
    const Math::Vector4 before = Position();
    EndMotion();
    Continue();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(Position().x, before.x);
    EXPECT_EQ(Position().z, before.z);
}

// The show-eye act: locked at 2.3000002 the eye is shot (flag 0x20000,
// motion 3), unlocked it closes (motion 4); leaving clears 0x800.
TEST_F(NureMikoActStatesTest, ShowEyeDecidesByTheLockOnAtItsTime)
{
    MakeScene();
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        ghost->flags &= ~(kNureFlagEyeLocked | kNureFlagEyeShot);
        AnswerTargetPartLocked(ghost, 0, locked);
        bb().GetInt(KeysBC::Mode) = 2;
        Enter(NureActsState::SHOW_EYE);
        EXPECT_EQ(Pending(), 2);
        StartPending();
        Clock(1.0f, 1.01f);
        Continue();
        EXPECT_EQ((ghost->flags & kNureFlagEyeLocked) != 0, locked);
        EXPECT_EQ(bb().GetInt(KeysBC::Mode), 2);
        Clock(2.29f, 2.31f);
        Continue();
        EXPECT_EQ(bb().GetInt(KeysBC::Mode), 0);
        EXPECT_EQ((ghost->flags & kNureFlagEyeShot) != 0, locked);
        EXPECT_EQ(ghost->flags & kNureFlagEyeLocked, 0u);
        EXPECT_EQ(Pending(), locked ? 3 : 4);
        StartPending();
        EndMotion();
        Continue();
        EXPECT_TRUE(Finished());
        bb().GetBool(KeysBC::MoveStateFinished) = false;
    }
    ghost->flags |= kNureFlagEyeLocked;
    bb().GetInt(KeysBC::Mode) = 2;
    Enter(NureActsState::STAND, NureActsState::SHOW_EYE);
    EXPECT_EQ(ghost->flags & kNureFlagEyeLocked, 0u);
    EXPECT_EQ(bb().GetInt(KeysBC::Mode), 0);
}

// The companion grapple: the switch of target takes a frame (the point
// still follows the player on the switching frame); near the companion
// the grab plays; a hit lets go of her.
TEST_F(NureMikoActStatesTest, BuddyGrappleSwitchesTargetThenGrabsAndLetsGoOnAHit)
{
    MakeScene();
    bb().GetInt(KeysBC::TargetKind) = 0;
    Enter(NureActsState::BUDDY_GRAPPLE);
    EXPECT_EQ(Character::ActOwnerRecord::GetStateBit0(&RecordOf(ghost)), 1);
    EXPECT_EQ(ms().targetPoint.x, playerCharacter->GetWorldMatrix().r[3].x);
    EXPECT_EQ(ms().targetPoint.z, playerCharacter->GetWorldMatrix().r[3].z);
    bb().GetInt(KeysBC::TargetKind) = 1;
    bb().GetBool(KeysBC::TargetChanged) = true;
    Continue();
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceTargetPoint);
    StartPending();
    bb().GetBool(KeysBC::TargetChanged) = false;
    bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = 249.0f;
    Continue();
    EXPECT_EQ(Pending(), 25);
    StartPending();
    bb().GetBool(KeysBC::ShotHit) = true;
    Continue();
    EXPECT_EQ(Character::ActOwnerRecord::GetStateBit0(&RecordOf(ghost)), 0);
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(bb().GetInt(KeysBC::ElapsedFrames), 0);
    EXPECT_TRUE(Finished());
}

// Without a target the companion grapple writes no target point.
TEST_F(NureMikoActStatesTest, BuddyGrappleWithoutATargetWritesNoTargetPoint)
{
    MakeScene(false);
    const Math::Vector4 kept{1.0f, 2.0f, 3.0f, 1.0f};
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ms().SetTargetPoint(kept);
        bb().GetInt(KeysBC::TargetKind) = kind;
        Enter(NureActsState::BUDDY_GRAPPLE);
        for (int32_t frame = 0; frame < 3; ++frame)
            Continue();
        EXPECT_EQ(ms().targetPoint.x, kept.x);
        EXPECT_EQ(ms().targetPoint.z, kept.z);
    }
}

// The wandering walk reappears around home with the probe's fallback off:
// a probe that finds no ground leaves the character at home, never at the
// no-ground height.
TEST_F(NureMikoActStatesTest, WanderingWalkWhoseProbeMissesReappearsAtHome)
{
    // Beyond the floor's edge (5000), with every point around it off the floor too.
    const Math::Vector4 home{9000.0f, 0.0f, 0.0f, 1.0f};
    MakeScene(false);
    bb().GetVector(KeysBC::HomePosition) = home;
    bb().GetFloat(KeysBC::HomeRadius) = 100.0f;
    Enter(NureActsState::CMN_SNEAK_WANDERING_WALK);
    bb().GetBool(KeysBC::Visible) = false;
    ghost->flags &= ~kNureFlagShown;
    ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, 0.0f, 0.0f, 0.0f};
    Continue();
    EXPECT_EQ(Position().x, home.x);
    EXPECT_EQ(Position().y, home.y);
    EXPECT_EQ(Position().z, home.z);
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
    EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f) << "fading back in";
    const std::vector<ServiceCall> probes = CallsOf(ghost, ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_FALSE(probes.empty());
    EXPECT_EQ(probes.back().a, 0) << "the probe runs without its fallback";
}

}  // namespace
