// HAKOME_G's movement root, step by step: the steps every Run takes, the
// hand-over from a move through its stop motion, the grasp, the stand and
// the event acts.
#include "act/group_f/group_f_move_roots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/act_link.h"
#include "character/navigation/ground_probes.h"
#include "support/act/hakome_g_move_rig.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::HakomeGAct;
namespace M = CharacterAct::GroupF::HakomeGMode;
using testsupport::ServiceCall;

constexpr uint32_t kFlagShotHit = 0x20;
// A move mode no act writes: the entry has not run while it stays.
constexpr int32_t kUntouchedMode = 99;

class HakomeGMoveRootTest : public testsupport::HakomeGMoveRig {};

TEST_F(HakomeGMoveRootTest, LeavingAMovePlaysItsStopMotionUnlessTheNewActSkipsIt)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t loopMotion;
        int32_t act;
        bool damageHit;
        int32_t stopMotion;  // -1: none, the entry runs at once
        float addedTime;
        bool brakes;
    };
    const Case cases[] = {
        {"ground approach into a stand", A::MOVE_TO_TARGET, 10, A::STAND, false, 12, 3.0f, false},
        {"crawl approach into a turn", A::MOVE_TO_TARGET, 8, A::TURN_LEFT, false, 9, 3.0f, false},
        {"flying approach into a side move", A::MOVE_TO_TARGET, 5, A::MOVE_LEFT, false, 6, 7.0f, true},
        {"back move", A::MOVE_BACK, 15, A::STAND, false, 16, 7.733f, true},
        {"left move", A::MOVE_LEFT, 17, A::STAND, false, 19, 7.367f, true},
        {"right move", A::MOVE_RIGHT, 21, A::MOVE_UP, false, 22, 6.733f, true},
        {"an attack skips it", A::MOVE_TO_TARGET, 5, A::FLYING_ATTACK, false, -1, 0.0f, false},
        {"a warp skips it", A::MOVE_BACK, 14, A::WARP_TO_GROUND, false, -1, 0.0f, false},
        {"the safe warp skips it", A::MOVE_LEFT, 18, A::SAFE_WARP, false, -1, 0.0f, false},
        {"a damaging hit skips it", A::MOVE_TO_TARGET, 10, A::STAND, true, -1, 0.0f, false},
        {"not the move's own loop motion", A::MOVE_BACK, 17, A::STAND, false, -1, 0.0f, false},
        {"the move entered again stops too", A::MOVE_RIGHT, 20, A::MOVE_RIGHT, false, 22, 6.733f, true},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.loopMotion);
        ms().SetMode(kUntouchedMode);
        ms().acceleration = 5.0f;
        bb().GetFloat(K::ActTimer) = 1.0f;
        bb().GetBool(K::DamageHit) = c.damageHit;
        Enter(c.act, c.previous);
        if (c.stopMotion < 0) {
            // The new act's entry runs at once: its motion, no stop motion.
            EXPECT_GE(Pending(), 0);
            for (int32_t stop : {6, 9, 12, 16, 19, 22})
                EXPECT_NE(Pending(), stop);
            EXPECT_EQ(bb().GetFloat(K::ActTimer), 1.0f);
            continue;
        }
        EXPECT_EQ(Pending(), c.stopMotion);
        EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 1.0f + c.addedTime);
        EXPECT_EQ(ms().acceleration, c.brakes ? -30.0f : 5.0f);
        EXPECT_EQ(ms().mode, kUntouchedMode) << "nothing else happens on that step";
    }
    bb().GetBool(K::DamageHit) = false;
}

TEST_F(HakomeGMoveRootTest, TheNewActIsEnteredOnTheStepTheStopMotionEnds)
{
    SetMotion(6, 0.5f);
    MakeScene();
    PlayNow(5);
    ms().SetMode(kUntouchedMode);
    Enter(A::MOVE_LEFT, A::MOVE_TO_TARGET);
    ASSERT_EQ(Pending(), 6);
    int32_t steps = 0;
    while (!ghost->animation.IsMotionEnded() && steps < 100) {
        Continue();
        ++steps;
        if (!ghost->animation.IsMotionEnded()) {
            EXPECT_EQ(ms().mode, kUntouchedMode) << "entered while the stop motion plays, step " << steps;
        }
    }
    // 0.5 s at 60 steps a second.
    EXPECT_NEAR(steps, 30, 1);
    EXPECT_EQ(Pending(), 17);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_EQ(ms().maximumSpeed, 30.0f);
    EXPECT_EQ(ms().acceleration, 30.0f);
}

TEST_F(HakomeGMoveRootTest, EveryStepClearsTheShotFlagCountsAndSoundsOnlyHarmlessHits)
{
    struct Case {
        bool shotHit;
        bool damageHit;
        bool sound;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    MakeScene();
    Enter(A::STAND);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shot " << c.shotHit << " damage " << c.damageHit);
        ghost->flags |= kFlagShotHit;
        bb().GetBool(K::ShotHit) = c.shotHit;
        bb().GetBool(K::DamageHit) = c.damageHit;
        const size_t sounds = CallsOf(ghost, ServiceCall::kPlaySeAtJoint).size();
        const int32_t counted = bb().GetInt(K::StepsSinceSafeWarp);
        Continue();
        EXPECT_EQ((ghost->flags & kFlagShotHit) == 0, c.shotHit);
        const std::vector<ServiceCall> played = CallsOf(ghost, ServiceCall::kPlaySeAtJoint);
        ASSERT_EQ(played.size(), sounds + (c.sound ? 1 : 0));
        if (c.sound) {
            EXPECT_EQ(played.back().a, 103680);
            EXPECT_EQ(played.back().b, 12);
        }
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), counted + 1);
    }
    // The grasp counts as well.
    Enter(A::GRASP);
    Continue();
    EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 7);
}

TEST_F(HakomeGMoveRootTest, EnteringAnActClearsTheChanceStateButTheGraspKeepsIt)
{
    MakeScene();
    ghost->flags |= kFlagChance;
    Continue();
    EXPECT_NE(ghost->flags & kFlagChance, 0u) << "a later step keeps it";
    Enter(A::GRASP, A::INBOX);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    Enter(A::TURN_LEFT, A::GRASP);
    EXPECT_EQ(ghost->flags & kFlagChance, 0u);
}

TEST_F(HakomeGMoveRootTest, GraspShowsAHiddenGhostAtOnceRunsNoLeavingStepAndBreaksTheLink)
{
    MakeScene();
    HideAtOnce();
    bb().GetBool(K::Relocated) = true;
    Character::ActLink& link = ghost->GetActLink();
    link.ownMotion2 = 47;
    link.linked = 1;
    link.self = ghost;
    link.partner = playerCharacter;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 0, 60, 1}}};
    Enter(A::GRASP, A::WARP_TO_GROUND);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f) << "shown at once";
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(ghost->moveParamValue, 10.0f);
    EXPECT_EQ(Pending(), 47);
    EXPECT_EQ(ghost->animation.GetPendingRootMotionKind(), 5);
    EXPECT_EQ(ghost->animation.GetPendingSpeed(), 1.0f);
    EXPECT_EQ(ghost->animation.GetPendingBlendTime(), 0.0f);
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(ms().facingRule, 0);
    EXPECT_EQ(link.partner, nullptr);
    EXPECT_EQ(Position().x, 40.0f);
    EXPECT_EQ(Position().z, 60.0f);
    // No leaving step: the warp's posture was not restored.
    EXPECT_TRUE(CallsOf(ghost, ServiceCall::kSetTargetRow).empty());

    // A cleared link would move the ghost to the world origin: nothing is taken.
    Place(ghost, Math::Vector4{5.0f, 0.0f, 500.0f, 1.0f});
    Enter(A::GRASP);
    EXPECT_EQ(Position().z, 500.0f);
}

TEST_F(HakomeGMoveRootTest, StandTakesThePostureAndACrawlingStandGivesUpOnATargetBehind)
{
    struct Case {
        int32_t mode;
        int32_t moveMode;
        int32_t motion;
    };
    const Case cases[] = {{M::GROUND, 13, 2}, {M::CRAWL, 13, 1}, {M::FLYING, 14, 0}, {-5, 14, 0}};
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PlayNow(40);
        bb().GetInt(K::BehaviorMode) = c.mode;
        Enter(A::STAND);
        EXPECT_EQ(ms().mode, c.moveMode);
        EXPECT_EQ(ms().facingRule, 3);
        EXPECT_EQ(ms().maximumSpeed, 500.0f);
        EXPECT_EQ(Pending(), c.motion);
    }
    PlayNow(1);
    bb().GetFloat(K::TargetAngle) = 80.0f;
    Continue();
    EXPECT_FALSE(TakeEnd());
    bb().GetFloat(K::TargetAngle) = 80.5f;
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(ms().facingRule, 0);
}

TEST_F(HakomeGMoveRootTest, WarpAppearancePlacesAtTheWarpPointAndEndsOnlyWhenExactlyOpaque)
{
    MakeScene();
    HideAtOnce();
    bb().GetFloat(K::ActAngle) = 180.0f;
    bb().GetFloat(K::ActDistance) = 150.0f;
    bb().GetFloat(K::ActHeight) = 20.0f;
    bb().GetBool(K::Relocated) = true;
    const uint32_t flags = ghost->flags;
    Enter(A::EVENT_CMN_WARP_APPEAR);
    EXPECT_EQ(Pending(), 130);
    EXPECT_EQ(ms().mode, 13);
    const Math::Vector4 expected =
        Character::FindGroundPointInPlayerSight(playerCharacter, 180.0f * kDegreesToRadians, 150.0f, true);
    EXPECT_NEAR(Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(Position().y, expected.y + 20.0f, 1e-3f);
    EXPECT_NEAR(Position().z, expected.z, 1e-3f);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->flags, flags) << "bit 16 is not changed";
    EXPECT_EQ(ghost->moveParamMode, 0);
    int32_t steps = 0;
    while (!TakeEnd() && steps < 60) {
        EXPECT_LT(ghost->fade0.GetWeight(), 1.0f) << "ended before fully risen";
        Continue();
        ++steps;
    }
    EXPECT_EQ(ghost->fade0.GetWeight(), 1.0f);
    EXPECT_LE(steps, 25);
    EXPECT_EQ(Pending(), 2);
}

TEST_F(HakomeGMoveRootTest, CornerShowEndsAtTenSecondsAndTheBoxAppearanceFlies)
{
    SetMotion(138, 12.0f);
    MakeScene();
    Enter(A::EVENT_SHOWS_FROM_CORNER);
    EXPECT_EQ(Pending(), 138);
    StartPending();
    Clock(9.9f, 9.95f);
    Run();
    EXPECT_FALSE(TakeEnd());
    Clock(9.99f, 10.01f);
    Run();
    EXPECT_TRUE(TakeEnd());
    EXPECT_NE(ghost->flags & 0x200u, 0u);

    // The box appearance (a motion beyond the fixture pack, so it never ends
    // here) flies.
    Enter(A::EVENT_BOX_APPEAR);
    EXPECT_EQ(Pending(), 140);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 0);
    Continue();
    EXPECT_FALSE(TakeEnd());
}

TEST_F(HakomeGMoveRootTest, AnActOutsideTheListDoesNothing)
{
    MakeScene();
    ms().SetMode(kUntouchedMode);
    for (int32_t act : {-1, 39, 1000}) {
        Enter(act);
        EXPECT_EQ(ms().mode, kUntouchedMode);
        EXPECT_EQ(Pending(), -1);
        EXPECT_FALSE(TakeEnd());
    }
    Act::Blackboard bare;
    EXPECT_EQ(CharacterAct::HAKOME_G_MoveBehavior::Root{}.Run(bare), 1) << "no owner: success, nothing done";
}

}  // namespace
