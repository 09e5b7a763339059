// NURE_MIKO's movement root, run frame by frame on a rig character: the
// motion clock, the fades and the decision count are stepped by the test,
// so each frame's effect can be read before the next.
#include "act/group_c/nure_miko_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_c/nure_miko_names.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/ghost_move_root_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureRootState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
using testsupport::ServiceCall;

constexpr float kNureDt = 1.0f / 60.0f;
constexpr uint32_t kNureFlagStunned = 0x40;
constexpr uint32_t kNureFlagDying = 0x100;
constexpr uint32_t kNureFlagNotCounted = 0x200;
constexpr uint32_t kNureFlagEyeLocked = 0x800;
constexpr uint32_t kNureFlagCircleOff = 0x4000;
constexpr uint32_t kNureFlagShown = 0x10000;
constexpr uint32_t kNureFlagEyeShot = 0x20000;
constexpr int32_t kNurePostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kNureRootType = 42;
constexpr int32_t kNureSeVanish = 25634;

class NureMikoMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::NURE_MIKO_MoveBehavior::Root> {
protected:
    // The player at the origin facing +z, NURE_MIKO at `position` facing
    // her, shown, in combat, with hit points.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeGhostScene(kNureRootType, withPlayer, position);
        ghost->flags |= kNureFlagShown;
        bb().GetInt(KeysBC::Mode) = 0;
        bb().GetInt(KeysBC::HitPoints) = 600;
    }

    // Frames until the fade leaves the character fully hidden.
    void FadeOutFully()
    {
        for (int32_t i = 0; i < 60 && ghost->GetOpacity() > 0.0f; ++i)
            ghost->fade0.Update(kNureDt);
        ASSERT_EQ(ghost->GetOpacity(), 0.0f);
    }
    size_t CountOf(ServiceCall::Service service) { return CallsOf(ghost, service).size(); }
    std::vector<int32_t> SoundsSince(size_t from)
    {
        std::vector<int32_t> out;
        const std::vector<ServiceCall> calls = CallsOf(ghost, ServiceCall::kPlaySeAtJoint);
        for (size_t i = from; i < calls.size(); ++i)
            out.push_back(calls[i].a);
        return out;
    }
};

// The target position plus (own - target) turned about the vertical axis.
Math::Vector4 NureTurned(const Math::Vector4& own, const Math::Vector4& target, float degrees)
{
    const Math::Vector4 v{own.x - target.x, own.y - target.y, own.z - target.z, own.w - target.w};
    Math::Vector4 t;
    Math::Vector3RotateByMatrix(&t, Math::MatrixRotationY(degrees * 0.017453292f), v);
    return Math::Vector4{target.x + t.x, target.y + t.y, target.z + t.z, target.w + t.w};
}

// Pattern 1 dashes to -35 degrees at decision 45 and to +35 at 135; the
// circle goes off 2 decisions in and on every decision from the stop on.
TEST_F(NureMikoMoveRootTest, SlidePatternOneDashesBothWaysOnSchedule)
{
    MakeScene();
    bb().GetInt(KeysBC::PatternIndex) = 1;
    bb().GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
    Enter(NureRootState::MOVE_TO_TARGET_SLIDE);
    EXPECT_EQ(bb().GetUInt(KeysBC::DecisionCount), 0u);
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    StartPending();
    const Math::Vector4 own = Position();
    const Math::Vector4 target = playerCharacter->GetWorldMatrix().r[3];
    for (uint32_t decision = 1; decision <= 200; ++decision) {
        SCOPED_TRACE(decision);
        ghost->flags &= ~kNureFlagCircleOff;  // the character update clears it every frame
        ghost->moveParamMode = -1;
        bb().GetUInt(KeysBC::DecisionCount) = decision;
        Continue();
        const bool circleOff = (ghost->flags & kNureFlagCircleOff) != 0;
        EXPECT_EQ(circleOff, decision == 47 || decision == 137 || decision >= 105) << "circle";
        if (decision == 45 || decision == 135) {
            const Math::Vector4 want = NureTurned(own, target, decision == 45 ? -35.0f : 35.0f);
            EXPECT_NEAR(ms().targetPoint.x, want.x, 1e-2f);
            EXPECT_NEAR(ms().targetPoint.z, want.z, 1e-2f);
            EXPECT_EQ(ghost->moveParamMode, 2);
            EXPECT_EQ(ms().maximumSpeed, 300.0f);
            EXPECT_EQ(ms().acceleration, 300.0f);
        }
        if (decision == 75 || decision == 165) {
            EXPECT_EQ(ms().acceleration, decision == 75 ? -200.0f : -100.0f);
            EXPECT_EQ(ms().maximumSpeed, 300.0f);
        }
        if (decision == 105 || decision == 195) {
            EXPECT_EQ(ghost->moveParamMode, 0);
            EXPECT_EQ(ms().maximumSpeed, 500.0f);
            EXPECT_EQ(ms().acceleration, 0.0f);
            EXPECT_EQ(ms().speed, 0.0f);
        }
    }
    EXPECT_FALSE(Finished());
}

// Patterns 3 and 7 dash only at 135: nothing moves before.
TEST_F(NureMikoMoveRootTest, LateSlidePatternsMoveNothingBeforeTheirDash)
{
    MakeScene();
    for (int32_t pattern : {3, 7}) {
        SCOPED_TRACE(pattern);
        bb().GetInt(KeysBC::PatternIndex) = pattern;
        bb().GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        ms().SetTargetPoint(Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
        Enter(NureRootState::MOVE_TO_TARGET_SLIDE);
        StartPending();
        size_t postEffects = CountOf(ServiceCall::kSetMoveParam);
        for (uint32_t decision = 1; decision < 135; ++decision) {
            bb().GetUInt(KeysBC::DecisionCount) = decision;
            ghost->flags &= ~kNureFlagCircleOff;
            Continue();
            ASSERT_EQ(ms().speed, 0.0f) << decision;
            ASSERT_EQ(ms().targetPoint.x, 1.0f) << decision;
            ASSERT_EQ(ghost->flags & kNureFlagCircleOff, 0u) << decision;
        }
        // Only the stop at 105 asks for a post effect, and it is the plain one.
        const std::vector<ServiceCall> calls = CallsOf(ghost, ServiceCall::kSetMoveParam);
        ASSERT_EQ(calls.size(), postEffects + 1);
        EXPECT_EQ(calls.back().a, 0);
        bb().GetUInt(KeysBC::DecisionCount) = 135;
        Continue();
        const Math::Vector4 want =
            NureTurned(Position(), playerCharacter->GetWorldMatrix().r[3], pattern == 3 ? -35.0f : 35.0f);
        EXPECT_NEAR(ms().targetPoint.x, want.x, 1e-2f);
        EXPECT_NEAR(ms().targetPoint.z, want.z, 1e-2f);
    }
}

// Kagura A: vanishes in each motion, placed beside the target every fully
// faded frame, shown for the next motion, hidden after the last.
TEST_F(NureMikoMoveRootTest, KaguraAVanishesAndReappearsBesideTheTarget)
{
    MakeScene();
    Enter(NureRootState::KAGURA_A);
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
TEST_F(NureMikoMoveRootTest, ShowEyeDecidesByTheLockOnAtItsTime)
{
    MakeScene();
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        ghost->flags &= ~(kNureFlagEyeLocked | kNureFlagEyeShot);
        AnswerTargetPartLocked(ghost, 0, locked);
        bb().GetInt(KeysBC::Mode) = 2;
        Enter(NureRootState::SHOW_EYE);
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
    Enter(NureRootState::STAND, NureRootState::SHOW_EYE);
    EXPECT_EQ(ghost->flags & kNureFlagEyeLocked, 0u);
    EXPECT_EQ(bb().GetInt(KeysBC::Mode), 0);
}

// A new stun forces motion 79 and asks for row 0; at 2.0, with hit points
// and a draw below a third, the character vanishes and is placed behind
// the target once hidden.
TEST_F(NureMikoMoveRootTest, StunReactionVanishesByChanceAndReappearsBehindTheTarget)
{
    MakeScene();
    ghost->flags |= kNureFlagStunned;
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(NureRootState::DAMAGE_REACTION_L);
    EXPECT_EQ(Pending(), 79);
    EXPECT_EQ(ghost->flags & kNureFlagStunned, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 0);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceTargetPoint);
    bb().GetBool(KeysBC::Stunned) = false;
    StartPending();

    // The vanish chance (below a third), then the distance and the angle.
    ASSERT_TRUE(testsupport::FindDraws({{0, 21844}, {0, 65535}, {0, 65535}}));
    const std::vector<uint16_t> draws = testsupport::PeekDraws(3);
    Clock(1.99f, 2.01f);
    Continue();
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
    FadeOutFully();
    Clock(2.01f, 2.02f);
    Continue();
    EXPECT_TRUE(bb().GetBool(KeysBC::WarpPlaced));
    const float distance = 300.0f + 100.0f * (static_cast<float>(draws[1]) / 65535.0f);
    const float angle = 90.0f + 180.0f * (static_cast<float>(draws[2]) / 65535.0f);
    const Math::Vector4 want =
        Character::FindGroundPointInPlayerSight(playerCharacter, angle * 0.017453292f, distance, true);
    EXPECT_NEAR(Position().x, want.x, 1e-2f);
    EXPECT_NEAR(Position().z, want.z, 1e-2f);
    EXPECT_EQ(Pending(), 0);

    // A draw of a third or more keeps it visible.
    Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    ghost->flags |= kNureFlagShown;
    ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    bb().GetBool(KeysBC::WarpPlaced) = false;
    PlayNow(79);
    testsupport::ScriptNextRandomValue(21845);
    Clock(1.99f, 2.01f);
    Continue();
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
}

// Leaving the walk for a stand plays the stop motion first; an attack is
// entered at once; a stunned character skips the stop.
TEST_F(NureMikoMoveRootTest, LeavingTheWalkStopsFirstExceptForAnAttack)
{
    MakeScene();
    PlayNow(5);
    ms().SetMode(99);
    Enter(NureRootState::STAND, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 7);
    EXPECT_EQ(ms().mode, 99) << "the stand was entered before the stop motion";
    StartPending();
    Continue();
    EXPECT_EQ(ms().mode, 99);
    EndMotion();
    Continue();
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(Pending(), 1);

    PlayNow(5);
    Enter(NureRootState::ATTACK, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 22);

    PlayNow(6);
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(NureRootState::STAND, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 1);
}

// The attack's sound and end come from the second frame on.
TEST_F(NureMikoMoveRootTest, AttackSoundsFromItsSecondFrame)
{
    MakeScene();
    PlayNow(22);
    Clock(0.49f, 0.51f);
    const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
    Enter(NureRootState::ATTACK);
    EXPECT_TRUE(SoundsSince(sounds).empty());
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    StartPending();
    Clock(0.49f, 0.51f);
    Continue();
    EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{116490});
    Clock(0.99f, 1.01f);
    Continue();
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceNothing);
    EXPECT_FALSE(Finished());
    EndMotion();
    Continue();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Pending(), 1);
}

// Death: motion 83 unforced, no fade before 86 frames of 1/30 s (the
// frame rounded to single precision), a 1.0 s fade from there; hidden, it
// leaves the count and asks for a decision.
TEST_F(NureMikoMoveRootTest, DeathFadesFromItsFrameAndLeavesTheCount)
{
    MakeScene();
    PlayNow(83);
    Enter(NureRootState::DEAD_REACTION);
    EXPECT_FALSE(ghost->animation.IsStartRequested()) << "a playing death motion is not restarted";
    EXPECT_NE(ghost->flags & kNureFlagDying, 0u);
    const float frame = 1.0f / 30.0f;
    const double threshold = 86.0 * static_cast<double>(frame);
    const float below = std::nextafter(static_cast<float>(threshold), 0.0f);
    float at = static_cast<float>(threshold);
    if (static_cast<double>(at) < threshold)
        at = std::nextafter(at, 10.0f);
    ghost->animation.SetPosition(below);
    Continue();
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, System::FadeTimer::kNoFadeOut) << "no fade before the frame";
    ghost->animation.SetPosition(at);
    Continue();
    EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 1.0f, 1e-6f);
    for (int32_t i = 0; i < 70 && !Finished(); ++i)
        Continue();
    EXPECT_TRUE(Finished());
    EXPECT_NE(ghost->flags & kNureFlagNotCounted, 0u);
}

// The companion grapple: the switch of target takes a frame (the point
// still follows the player on the switching frame); near the companion
// the grab plays; a hit lets go of her.
TEST_F(NureMikoMoveRootTest, BuddyGrappleSwitchesTargetThenGrabsAndLetsGoOnAHit)
{
    MakeScene();
    bb().GetInt(KeysBC::TargetKind) = 0;
    Enter(NureRootState::BUDDY_GRAPPLE);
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
TEST_F(NureMikoMoveRootTest, BuddyGrappleWithoutATargetWritesNoTargetPoint)
{
    MakeScene(false);
    const Math::Vector4 kept{1.0f, 2.0f, 3.0f, 1.0f};
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ms().SetTargetPoint(kept);
        bb().GetInt(KeysBC::TargetKind) = kind;
        Enter(NureRootState::BUDDY_GRAPPLE);
        for (int32_t frame = 0; frame < 3; ++frame)
            Continue();
        EXPECT_EQ(ms().targetPoint.x, kept.x);
        EXPECT_EQ(ms().targetPoint.z, kept.z);
    }
}

// A warp hides the character on entry; the next state's entry places it
// where the warp's leaf chose and shows it again.
TEST_F(NureMikoMoveRootTest, WarpsPlaceAndShowWhenTheNextStateBegins)
{
    MakeScene();
    PlayNow(6);
    bb().GetFloat(KeysBC::MoveDistance) = 500.0f;
    bb().GetFloat(KeysBC::MoveAngle) = 20.0f;
    const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
    Enter(NureRootState::MOVE_WARP);
    EXPECT_EQ(Pending(), 86) << "the warp from the walk's second motion";
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
    EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{kNureSeVanish});
    const Math::Vector4 start = Position();
    StartPending();
    FadeOutFully();
    Continue();
    EXPECT_EQ(Position().x, start.x) << "placed only when the next state begins";

    bb().GetBool(KeysBC::Visible) = false;
    Enter(NureRootState::STAND, NureRootState::MOVE_WARP);
    const Math::Vector4 want =
        Character::FindGroundPointInPlayerSight(playerCharacter, 20.0f * 0.017453292f, 500.0f, true);
    EXPECT_NEAR(Position().x, want.x, 1e-2f);
    EXPECT_NEAR(Position().z, want.z, 1e-2f);
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);

    // A shown character that placed nothing is left where it is.
    Place(ghost, Math::Vector4{1.0f, 0.0f, 2.0f, 1.0f});
    bb().GetBool(KeysBC::Visible) = true;
    bb().GetBool(KeysBC::WarpPlaced) = false;
    Enter(NureRootState::STAND, NureRootState::WARP_RANDOM);
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().z, 2.0f);
}

// The kagura warp asks for its decision at once: the dance left the
// character fading away.
TEST_F(NureMikoMoveRootTest, KaguraWarpFinishesOnEntry)
{
    MakeScene();
    Enter(NureRootState::KAGURA_WARP);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Pending(), 85);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
}

// The grasp is over: a hidden character is shown at once, plays the
// link's release motion from the link's matrix, and the link breaks. The
// frame counters stop before the grasp: FramesSinceWarp does not move.
TEST_F(NureMikoMoveRootTest, GraspReleaseWhileHiddenShowsAtOnceAndBreaksTheLink)
{
    MakeScene();
    ghost->flags &= ~kNureFlagShown;
    ghost->fade0.StartFadeOut(0.0f, 0.0f);
    bb().GetBool(KeysBC::Visible) = false;
    bb().GetBool(KeysBC::WarpPlaced) = true;
    bb().GetInt(KeysBC::FramesSinceWarp) = 5;
    bb().GetInt(KeysBC::ElapsedFrames) = 5;
    Character::ActLink& link = ghost->GetActLink();
    link.ownMotion2 = 5;
    link.linked = 1;
    link.self = ghost;
    link.partner = playerCharacter;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 0, 60, 1}}};
    Enter(NureRootState::GRASP);
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->fade0.GetWeight(), 1.0f);
    EXPECT_FALSE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ghost->animation.GetPendingRootMotionKind(), 5);
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(link.linked, 0);
    EXPECT_EQ(Position().x, 40.0f);
    EXPECT_EQ(Position().z, 60.0f);
    EXPECT_EQ(bb().GetInt(KeysBC::ElapsedFrames), 6);
    EXPECT_EQ(bb().GetInt(KeysBC::FramesSinceWarp), 5);
    // Later frames of the grasp do nothing.
    ms().SetMode(99);
    Continue();
    EXPECT_EQ(ms().mode, 99);
}

// The wandering walk reappears around home with the probe's fallback off:
// a probe that finds no ground leaves the character at home, never at the
// no-ground height.
TEST_F(NureMikoMoveRootTest, WanderingWalkWhoseProbeMissesReappearsAtHome)
{
    // Beyond the floor's edge (5000), with every point around it off the floor too.
    const Math::Vector4 home{9000.0f, 0.0f, 0.0f, 1.0f};
    MakeScene(false);
    bb().GetVector(KeysBC::HomePosition) = home;
    bb().GetFloat(KeysBC::HomeRadius) = 100.0f;
    Enter(NureRootState::CMN_SNEAK_WANDERING_WALK);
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

// Without a player no state may place the character; only the wandering
// walk reappears around home, which needs no target.
TEST_F(NureMikoMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    for (int32_t state = -1; state < CharacterAct::NURE_MIKO_ComBehavior::kNureMikoStateCount; ++state) {
        SCOPED_TRACE(state);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        ghost->flags |= kNureFlagShown;
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        bb().GetBool(KeysBC::WarpPlaced) = false;
        bb().GetInt(KeysBC::PreviousMoveState) = -1;
        const size_t placements = CountOf(ServiceCall::kPlaceFacing) + CountOf(ServiceCall::kSetPosition);
        Enter(state);
        for (int32_t frame = 1; frame < 60; ++frame) {
            if (frame % 20 == 0)
                EndMotion();
            else
                StartPending();
            bb().GetUInt(KeysBC::DecisionCount) = static_cast<uint32_t>(frame);
            Clock(frame * kNureDt - kNureDt, frame * kNureDt);
            Continue();
        }
        if (state != NureRootState::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(CountOf(ServiceCall::kPlaceFacing) + CountOf(ServiceCall::kSetPosition), placements);
            EXPECT_EQ(Position().x, 0.0f);
            EXPECT_EQ(Position().z, 1000.0f);
        }
    }
}

}  // namespace
