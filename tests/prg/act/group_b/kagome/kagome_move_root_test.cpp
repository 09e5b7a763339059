// KAGOME's movement root, run frame by frame on a rig character: the motion
// clock, the fades and the move record are stepped by the test, so each
// frame's effect can be read before the next.
#include "act/group_b/kagome/kagome_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_b/kagome/kagome_names.h"
#include "character/act/act_link.h"
#include "character/character_update.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "support/act/ghost_move_root_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace State = CharacterAct::KAGOME_ComBehavior::KagomeState;
namespace Mode = CharacterAct::KAGOME_ComBehavior::KagomeMode;

constexpr float kDt = 1.0f / 60.0f;
constexpr uint32_t kFlagShown = 0x10000;
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);

class KagomeMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::KAGOME_MoveBehavior::Root> {
protected:
    // The player at the origin facing +z, KAGOME at `position` facing her.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeGhostScene(28, withPlayer, position);
        bb().GetInt(KeysBC::Mode) = Mode::ANGRY;
    }
};

TEST_F(KagomeMoveRootTest, ModeFollowsHitPointsAndBarrier)
{
    struct Case {
        const char* name;
        int32_t mode;
        float ratio;
        int32_t wantMode;
        float wantSpeed;
        int32_t wantResistance;
    };
    const Case cases[] = {
        {"a third left turns savage and fast", Mode::ANGRY, 0.3f, Mode::SAVAGE, 1.2f, 0},
        {"none left is savage at plain speed", Mode::NORMAL, 0.0f, Mode::SAVAGE, 1.0f, 0},
        {"normal without fragments turns angry", Mode::NORMAL, 0.5f, Mode::ANGRY, 1.0f, 0},
        {"angry stays angry", Mode::ANGRY, 0.5f, Mode::ANGRY, 1.0f, 0},
        {"the event mode keeps its resistance", -5, 0.5f, -5, 1.0f, 50},
    };
    MakeScene();
    size_t rowCalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ghost->animation.SetSpeed(1.0f);
        ghost->damageReduction = 50;
        ghost->moveParamMode = 7;
        bb().GetInt(KeysBC::Mode) = c.mode;
        bb().GetFloat(KeysBC::HitPointRatio) = c.ratio;
        Enter(State::STAND);
        EXPECT_EQ(bb().GetInt(KeysBC::Mode), c.wantMode);
        EXPECT_EQ(ghost->animation.GetSpeed(), c.wantSpeed);
        EXPECT_EQ(ghost->damageReduction, c.wantResistance);
        // Turning angry requests the plain post effect that frame.
        EXPECT_EQ(ghost->moveParamMode, c.mode == Mode::NORMAL && c.ratio > 0.3f ? 0 : 7);
        // Without the barrier the target set shows row 1; the event mode asks for no row.
        const std::vector<testsupport::ServiceCall> rows = CallsOf(ghost, testsupport::ServiceCall::kSetTargetRow);
        if (c.mode < 0) {
            EXPECT_EQ(rows.size(), rowCalls);
        } else {
            ASSERT_EQ(rows.size(), rowCalls + 1);
            EXPECT_EQ(rows.back().a, 1);
        }
        rowCalls = rows.size();
    }
}

TEST_F(KagomeMoveRootTest, WarpFromLeftDriftLeavesSidewaysAndPlacesOnceHidden)
{
    MakeScene();
    PlayNow(7);
    bb().GetFloat(KeysBC::MoveDistance) = 350.0f;
    bb().GetFloat(KeysBC::MoveHeight) = 20.0f;
    constexpr uint16_t kStep = 16384;
    testsupport::ScriptNextRandomValue(kStep);
    Enter(State::WARP_RANDOM);
    EXPECT_EQ(Pending(), 66);
    const float r = static_cast<float>(kStep) / 65535.0f;
    EXPECT_FLOAT_EQ(bb().GetFloat(KeysBC::MoveAngle), r * 60.0f - 120.0f);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kPostEffectVanished);
    EXPECT_EQ(ghost->moveParamValue, 10.0f);
    StartPending();

    const Math::Vector4 start = Position();
    int32_t frames = 0;
    while (ghost->GetOpacity() > 0.0f && frames < 100) {
        Continue();
        ++frames;
        if (ghost->GetOpacity() > 0.0f) {
            EXPECT_EQ(Position().x, start.x) << "placed while still visible, frame " << frames;
            EXPECT_EQ(Position().z, start.z);
        }
    }
    // 0.4 s at 60 updates a second.
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 25);
    const Math::Vector4 expected = Character::FindGroundPointInPlayerSight(
        playerCharacter, bb().GetFloat(KeysBC::MoveAngle) * 0.017453292f, 350.0f, true);
    EXPECT_NEAR(Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(Position().y, expected.y + 20.0f + 110.0f, 1e-3f);
    EXPECT_NEAR(Position().z, expected.z, 1e-3f);
    // Facing the player at the origin.
    const Math::Vector4& forward = ghost->GetWorldMatrix().r[2];
    const float length = std::sqrt(expected.x * expected.x + expected.z * expected.z);
    EXPECT_NEAR(forward.x, -expected.x / length, 1e-4f);
    EXPECT_NEAR(forward.z, -expected.z / length, 1e-4f);
    EXPECT_TRUE(bb().GetBool(KeysBC::WarpPlaced));

    // Placed once only.
    Place(ghost, Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    Continue();
    EXPECT_EQ(Position().x, 1.0f);

    // Leaving the warp shows it again over 0.4 s.
    bb().GetBool(KeysBC::Visible) = false;
    Enter(State::STAND, State::WARP_RANDOM);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_FALSE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(ghost->moveParamMode, 0);  // angry: the plain post effect
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
}

TEST_F(KagomeMoveRootTest, LeavingAWalkPlaysItsClosingMotionBeforeTheNextState)
{
    MakeScene();
    PlayNow(1);
    bb().GetFloat(KeysBC::MoveTime) = 1.0f;
    ms().SetMode(99);
    Enter(State::STAND, State::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 3);
    EXPECT_FLOAT_EQ(bb().GetFloat(KeysBC::MoveTime), 4.0f);
    EXPECT_EQ(ms().mode, 99) << "the stand was entered before the closing motion";
    StartPending();
    Continue();
    EXPECT_EQ(ms().mode, 99) << "entered while the closing motion plays";
    EndMotion();
    Continue();
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);

    // Warps are no closing target: leaving the walk for one plays no closing motion.
    PlayNow(1);
    Enter(State::WARP_RANDOM, State::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 64);
}

TEST_F(KagomeMoveRootTest, DashAttackFliesShortOfTheTargetAndBlinksOnlyWhenWeak)
{
    MakeScene();
    for (int32_t hitPoints : {299, 300}) {
        SCOPED_TRACE(hitPoints);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->flags |= kFlagShown;
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        Sense(ghost);
        bb().GetInt(KeysBC::HitPoints) = hitPoints;
        Enter(State::DASH_ATTACK);
        EXPECT_EQ(Pending(), 24);
        EXPECT_NEAR(ms().targetPoint.x, 0.0f, 1e-3f);
        EXPECT_NEAR(ms().targetPoint.y, 300.0f, 1e-3f);
        EXPECT_NEAR(ms().targetPoint.z, 400.0f, 1e-3f);
        EXPECT_EQ(ms().targetPoint.w, 0.0f);
        EXPECT_NEAR(ms().maximumSpeed, 176.53f, 1e-2f);
        EXPECT_NEAR(ms().acceleration, 353.06f, 1e-2f);
        StartPending();
        Clock(3.15f, 3.2f);
        Continue();
        EXPECT_EQ((ghost->flags & kFlagShown) == 0, hitPoints == 299) << "vanishing at 3.2";
        Clock(4.15f, 4.2f);
        Continue();
        EXPECT_NE(ghost->flags & kFlagShown, 0u);
        EXPECT_EQ(ghost->fade0.fadeInRemaining > 0.0f, hitPoints == 299) << "reappearing at 4.2";
        // Past the approach, far from the target and ahead: the dash through.
        EXPECT_EQ(ms().maximumSpeed, 150.0f);
        EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceTargetPoint);
    }
}

TEST_F(KagomeMoveRootTest, MoveRecordLimitsOfTheBackingAndRisingStates)
{
    MakeScene();
    Character::CharacterUpdateContext step;
    step.dt = step.realDt = kDt;
    Enter(State::MOVE_BACKWARD);
    ms().Update(kDt, ghost, step);
    // The upper clamp comes after the lower one.
    EXPECT_EQ(ms().speed, -10.0f);

    bb().GetFloat(KeysBC::MoveTime) = 2.0f;
    Enter(State::MOVE_UP);
    EXPECT_EQ(ms().acceleration, 20.0f);
    bb().GetFloat(KeysBC::MoveTime) = 0.8f;
    Continue();
    EXPECT_EQ(ms().acceleration, -40.0f);
}

// The backing move backs away from the target's waist: from above it the
// ghost backs away and up, from below it (on the floor) it backs away level
// and never down, where nothing of the free move mode would stop it.
TEST_F(KagomeMoveRootTest, TheBackingMoveNeverTakesTheGhostDown)
{
    struct Case {
        const char* name;
        float height;
        bool rises;
    };
    const Case cases[] = {
        {"on the floor, below her waist", 0.0f, false},
        {"a little below her waist", 40.0f, false},
        {"well above her waist", 300.0f, true},
    };
    MakeScene();
    Character::CharacterUpdateContext step;
    step.dt = step.realDt = kDt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(ghost, Math::Vector4{0.0f, c.height, 250.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        Enter(State::MOVE_BACKWARD);
        float lowest = Position().y;
        for (int32_t frame = 0; frame < 240; ++frame) {
            ms().Update(kDt, ghost, step);
            Continue();
            lowest = std::fmin(lowest, Position().y);
        }
        EXPECT_GE(lowest, c.height - 0.01f) << "it sank";
        EXPECT_GT(Position().z, 280.0f) << "it backed away from her";
        EXPECT_EQ(Position().y > c.height + 1.0f, c.rises) << Position().y;
    }
}

TEST_F(KagomeMoveRootTest, GraspReleaseWhileHiddenShowsAtOnceAndBreaksTheLink)
{
    MakeScene();
    ghost->flags &= ~kFlagShown;
    ghost->fade0.StartFadeOut(0.0f, 0.0f);
    bb().GetBool(KeysBC::Visible) = false;
    bb().GetBool(KeysBC::WarpPlaced) = true;
    Character::ActLink& link = ghost->GetActLink();
    link.ownMotion2 = 5;
    link.linked = 1;
    link.self = ghost;
    link.partner = playerCharacter;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 0, 60, 1}}};
    Enter(State::GRASP);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->fade0.GetWeight(), 1.0f);
    EXPECT_FALSE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ghost->animation.GetPendingRootMotionKind(), 5);
    EXPECT_EQ(ghost->animation.GetPendingStartPosition(), 0.0f);
    EXPECT_EQ(ghost->animation.GetPendingSpeed(), 1.0f);
    EXPECT_EQ(ghost->animation.GetPendingBlendTime(), 0.0f);
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(link.linked, 0);
    EXPECT_EQ(link.partner, nullptr);
    EXPECT_EQ(Position().x, 40.0f);
    EXPECT_EQ(Position().z, 60.0f);
}

// The throw leaves from a point in joint 11's frame: (-80, 25, 130) on a
// body facing -z at (0, 0, 1000) is (80, 25, 870).
TEST_F(KagomeMoveRootTest, LeftDriftThrowsFromJointElevensFrame)
{
    MakeScene();
    Enter(State::MOVE_LEFT);
    EXPECT_EQ(Pending(), 7);
    PlayNow(8);
    bb().GetFloat(KeysBC::BehaviorTime) = 1.0f;
    Continue();
    const std::vector<testsupport::ServiceCall> launches =
        CallsOf(ghost, testsupport::ServiceCall::kLaunchProjectileAtPlayer);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].a, 22);
    EXPECT_NEAR(launches[0].point.x, 80.0f, 1e-3f);
    EXPECT_NEAR(launches[0].point.y, 25.0f, 1e-3f);
    EXPECT_NEAR(launches[0].point.z, 870.0f, 1e-3f);
    EXPECT_EQ(bb().GetFloat(KeysBC::BehaviorTime), 0.0f);
    // Within the second: no second throw.
    bb().GetFloat(KeysBC::BehaviorTime) = 0.5f;
    Continue();
    EXPECT_EQ(CallsOf(ghost, testsupport::ServiceCall::kLaunchProjectileAtPlayer).size(), 1u);
}

// The disturb loop waits for its own fade only: a script's transparency
// below 1 must not keep it from vanishing again.
TEST_F(KagomeMoveRootTest, DisturbLoopVanishesAgainUnderScriptTransparency)
{
    MakeScene();
    Enter(State::WARP_DISTURB);
    StartPending();
    ghost->transparency = 0.5f;
    ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    bb().GetBool(KeysBC::WarpPlaced) = true;
    bb().GetFloat(KeysBC::BehaviorTime) = 1.5f;
    Continue();
    EXPECT_FALSE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
}

TEST_F(KagomeMoveRootTest, DisturbLoopClosesInUntilNearAndFinishes)
{
    MakeScene();
    Enter(State::WARP_DISTURB);
    EXPECT_EQ(Pending(), 60);
    StartPending();
    while (ghost->GetOpacity() > 0.0f)
        ghost->fade0.Update(kDt);
    testsupport::ScriptNextRandomValue(0);  // the left turn
    Run();
    // First placement: 700 ahead of the player, 260 up, turned 10 to 5 degrees.
    EXPECT_TRUE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(Pending(), 66);
    EXPECT_EQ(ghost->animation.GetSpeed(), 2.0f);
    const float horizontal = std::sqrt(Position().x * Position().x + Position().z * Position().z);
    EXPECT_NEAR(horizontal, 700.0f, 1.0f);
    EXPECT_EQ(bb().GetFloat(KeysBC::BehaviorTime), 0.0f);
    // Near enough at the next placement: the state finishes.
    StartPending();
    bb().GetBool(KeysBC::WarpPlaced) = false;
    bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = 250.0f;
    const Math::Vector4 before = Position();
    Run();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Position().x, before.x) << "no placement once finished";
}

// A search that finds no ground answers height -10000: raised by the
// grapple warp's height it would pass as ground and the character would be
// set there, so nothing is placed.
TEST_F(KagomeMoveRootTest, MissedGroundSearchPlacesNothing)
{
    MakeBuddy();
    Place(buddy, Math::Vector4{9000.0f, 0.0f, 9000.0f, 1.0f});
    MakeScene(false, Math::Vector4{8800.0f, 0.0f, 9000.0f, 1.0f});
    TargetBuddy(ghost, true);
    Sense(ghost);
    ASSERT_EQ(RecordOf(ghost).target.character, buddy);
    Enter(State::WARP_LIE_GRAPPLE);
    StartPending();
    ghost->fade0.StartFadeOut(0.0f, 0.0f);
    Continue();
    EXPECT_TRUE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(Pending(), 73);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Position().x, 8800.0f);
    EXPECT_EQ(Position().y, 0.0f);
}

TEST_F(KagomeMoveRootTest, FramesSinceWarpStopsAtTheTopOfTheRange)
{
    MakeScene();
    bb().GetInt(KeysBC::FramesSinceWarp) = INT32_MAX - 1;
    Enter(State::STAND);
    EXPECT_EQ(bb().GetInt(KeysBC::FramesSinceWarp), INT32_MAX);
    Continue();
    EXPECT_EQ(bb().GetInt(KeysBC::FramesSinceWarp), INT32_MAX);
}

// Without a player no state may place the character; only the wandering
// walks home and reappears around it, which needs no target.
TEST_F(KagomeMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    for (int32_t state = -1; state < CharacterAct::KAGOME_ComBehavior::kKagomeStateCount; ++state) {
        SCOPED_TRACE(state);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        ghost->flags |= kFlagShown;
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        bb().GetBool(KeysBC::WarpPlaced) = false;
        Enter(state);
        for (int32_t frame = 1; frame < 60; ++frame) {
            if (frame % 20 == 0)
                EndMotion();
            else
                StartPending();
            Clock(frame * kDt - kDt, frame * kDt);
            Continue();
        }
        if (state != State::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(Position().x, 0.0f);
            EXPECT_EQ(Position().z, 1000.0f);
        }
    }
}

}  // namespace
