// HAKOME_G's turns, moves, flying attacks, grapples and companion acts, step
// by step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "character/act/act_behavior.h"
#include "support/act/hakome_g_move_rig.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::HakomeGAct;
namespace M = CharacterAct::GroupF::HakomeGMode;
using testsupport::ServiceCall;

class HakomeGMoveActsTest : public testsupport::HakomeGMoveRig {
protected:
    int32_t StateBit0() { return Character::ActOwnerRecord::GetStateBit0(&RecordOf(ghost)); }
    float Scale() const { return ghost->animation.GetRootAxisScale().x; }
};

TEST_F(HakomeGMoveActsTest, MoveToTargetDriftsOnlyInFlightTowardAPointAboveTheGroundBelowTheTarget)
{
    struct Case {
        int32_t mode;
        int32_t moveMode;
        int32_t motion;
        float ceiling;
        float acceleration;
    };
    const Case cases[] = {{M::FLYING, 14, 4, 30.0f, 30.0f}, {M::GROUND, 13, 10, 500.0f, 0.0f},
                          {M::CRAWL, 13, 7, 500.0f, 0.0f}};
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bb().GetInt(K::BehaviorMode) = c.mode;
        ms().speed = 12.0f;
        ms().SetTargetPoint(Math::Vector4{7.0f, 7.0f, 7.0f, 7.0f});
        Enter(A::MOVE_TO_TARGET);
        EXPECT_EQ(ms().mode, c.moveMode);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().facingRule, 3);
        EXPECT_EQ(ms().speed, 0.0f);
        EXPECT_EQ(ms().minimumSpeed, 0.0f);
        EXPECT_EQ(ms().maximumSpeed, c.ceiling);
        EXPECT_EQ(ms().acceleration, c.acceleration);
        if (c.mode == M::FLYING) {
            EXPECT_NEAR(ms().targetPoint.y, 130.0f, 1e-3f);
            EXPECT_EQ(ms().targetPoint.w, 0.0f);
        } else {
            EXPECT_EQ(ms().targetPoint.y, 7.0f) << "no aim off the ground";
        }
    }
    PlayNow(8);
    bb().GetFloat(K::TargetAngle) = 81.0f;
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(ms().facingRule, 0);
}

TEST_F(HakomeGMoveActsTest, TurnsEndWhenFacingTheTargetOrWhenTheirMotionEnds)
{
    MakeScene();
    Enter(A::TURN_RIGHT);
    EXPECT_EQ(Pending(), 24);
    EXPECT_EQ(ms().mode, 14);
    bb().GetFloat(K::TargetSignedAngle) = -5.0f;
    Continue();
    EXPECT_FALSE(TakeEnd());
    bb().GetFloat(K::TargetSignedAngle) = -4.9f;
    Continue();
    EXPECT_TRUE(TakeEnd());
    bb().GetFloat(K::TargetSignedAngle) = 90.0f;
    Continue(3.0f);
    EXPECT_TRUE(TakeEnd());
}

TEST_F(HakomeGMoveActsTest, RiseAndDescentBrakeInTheirLastSecondAndTheDescentNearTheGround)
{
    MakeScene(true, Math::Vector4{0.0f, 500.0f, 1000.0f, 1.0f});
    bb().GetFloat(K::ActTimer) = 3.0f;
    bb().GetFloat(K::GroundClearance) = 400.0f;
    Enter(A::MOVE_UP);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(ms().targetPoint.y, 600.0f);
    EXPECT_EQ(ms().acceleration, 20.0f);
    EXPECT_EQ(ms().maximumSpeed, 20.0f);
    bb().GetFloat(K::ActTimer) = 0.9f;
    Continue();
    EXPECT_EQ(ms().acceleration, -20.0f);

    bb().GetFloat(K::ActTimer) = 3.0f;
    Enter(A::MOVE_DOWN);
    EXPECT_EQ(ms().targetPoint.y, -500.0f);
    EXPECT_EQ(ms().acceleration, 20.0f);
    bb().GetFloat(K::GroundClearance) = 159.0f;
    Continue();
    EXPECT_EQ(ms().acceleration, -20.0f);
}

TEST_F(HakomeGMoveActsTest, FlyingAttackRunsAtHalfRateClimbsLungesAndBrakes)
{
    MakeScene();
    Enter(A::FLYING_ATTACK);
    EXPECT_EQ(Pending(), 25);
    EXPECT_EQ(ghost->animation.GetPendingSpeed(), 0.5f) << "the start copies the request's speed";
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103691);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 3);
    StartPending();
    EXPECT_EQ(ghost->animation.GetSpeed(), 0.5f) << "the started motion runs at half rate";

    // Climbing to the target's height plus 130 (the ghost stands level with her).
    Clock(0.3f, 0.31f);
    Run();
    EXPECT_EQ(ms().targetPoint.y, 130.0f);
    EXPECT_EQ(ms().targetPoint.z, 1000.0f);
    EXPECT_EQ(ms().maximumSpeed, 130.0f);
    EXPECT_EQ(ms().acceleration, 260.0f);
    Clock(0.59f, 0.61f);
    Run();
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f);
    EXPECT_EQ(ms().acceleration, 130.0f * -2.5f);

    // The lunge: 1000 along the way to 130 above the target.
    Clock(0.85f, 0.86f);
    Run();
    const float length = std::sqrt(130.0f * 130.0f + 1000.0f * 1000.0f);
    EXPECT_NEAR(ms().targetPoint.y, 1000.0f * 130.0f / length, 1e-2f);
    EXPECT_NEAR(ms().targetPoint.z, 1000.0f - 1000.0f * 1000.0f / length, 1e-2f);
    EXPECT_EQ(ms().maximumSpeed, 200.0f);
    EXPECT_EQ(ms().acceleration, 400.0f);
    Clock(0.99f, 1.01f);
    Run();
    EXPECT_EQ(ms().facingRule, 0);
    Clock(1.79f, 1.81f);
    Run();
    EXPECT_EQ(ms().acceleration, -80.0f);
    EXPECT_FALSE(TakeEnd());
}

TEST_F(HakomeGMoveActsTest, FlyingAttackTurnsAsideFromAShotOnlyAfterOneSecond)
{
    struct Case {
        float time;
        float signedAngle;
        float turn;  // radians, 0: no turn
    };
    const Case cases[] = {{0.9f, -10.0f, 0.0f}, {1.0f, -10.0f, 0.0f}, {1.2f, -10.0f, -0.5235988f},
                          {1.2f, 10.0f, 0.5235988f}, {1.2f, 0.0f, 0.5235988f}};
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.signedAngle);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        Enter(A::FLYING_ATTACK);
        StartPending();
        bb().GetBool(K::ShotHit) = true;
        bb().GetFloat(K::SignedAngleFromTarget) = c.signedAngle;
        const Math::Vector4 q = Character::CharacterObject::TransformLocalPoint(ghost, c.turn, 100.0f);
        Clock(c.time - 0.001f, c.time);
        Run();
        const Math::Vector4& forward = ghost->GetWorldMatrix().r[2];
        if (c.turn == 0.0f) {
            EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
        } else {
            EXPECT_NEAR(forward.x, q.x / 100.0f, 1e-4f);
            EXPECT_NEAR(forward.z, (q.z - 1000.0f) / 100.0f, 1e-4f);
        }
    }
    bb().GetBool(K::ShotHit) = false;
}

TEST_F(HakomeGMoveActsTest, AttackBackLungesWithItsTranslationStretchedPast380)
{
    struct Case {
        float distance;
        float scale;
        float acceleration;
    };
    const Case cases[] = {{380.0f, 1.0f, 0.0f}, {760.0f, 2.0f, -100.0f}};
    MakeScene(true, Math::Vector4{0.0f, 50.0f, 1000.0f, 1.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Enter(A::FLYING_ATTACK_BACK);
        EXPECT_EQ(ms().facingRule, 2);
        EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103692);
        StartPending();
        bb().GetFloat(K::TargetHorizontalDistance) = c.distance;
        Clock(0.2f, 0.21f);
        Run();
        EXPECT_EQ(ms().targetPoint.y, 100.0f);
        EXPECT_EQ(ms().maximumSpeed, 150.0f);
        EXPECT_EQ(ms().acceleration, 150.0f);
        Clock(0.49f, 0.51f);
        Run();
        EXPECT_EQ(Pending(), 26);
        EXPECT_EQ(Scale(), c.scale);
        EXPECT_EQ(ms().acceleration, c.acceleration);
        StartPending();
        EXPECT_EQ(Scale(), c.scale) << "kept once the lunge starts";
        Run();
        EXPECT_EQ(ms().targetPoint.y, 100.0f);
        EXPECT_EQ(ms().targetPoint.w, 0.0f);
    }
}

TEST_F(HakomeGMoveActsTest, StandGrappleStretchesItsReachPast270)
{
    MakeScene();
    for (const auto& [distance, scale] : {std::pair{540.0f, 2.0f}, std::pair{270.0f, 1.0f}}) {
        SCOPED_TRACE(distance);
        bb().GetFloat(K::TargetHorizontalDistance) = distance;
        Enter(A::STAND_GRAPPLE);
        EXPECT_EQ(Pending(), 47);
        EXPECT_EQ(ms().mode, 13);
        EXPECT_EQ(Scale(), scale);
        EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103693);
        Continue(3.0f);
        EXPECT_TRUE(TakeEnd());
    }
}

TEST_F(HakomeGMoveActsTest, DownGrappleAppearsInFrontOfTheTargetAndShowsOnlyWhileSheLies)
{
    MakeScene();
    for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        bb().GetBool(K::Relocated) = false;
        Enter(A::FLYING_DOWN_GRAPPLE);
        EXPECT_EQ(Pending(), 125);
        EXPECT_EQ(ghost->flags & kFlagShown, 0u);
        int32_t steps = 0;
        while (Pending() != 37 && steps < 40) {
            Continue();
            ++steps;
        }
        EXPECT_LE(steps, 25);
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_NEAR(Position().z, 280.0f, 1e-3f);
        EXPECT_NEAR(ghost->GetWorldMatrix().r[2].z, -1.0f, 1e-5f);
        EXPECT_EQ(ms().mode, 13);
        EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103695);
        StartPending();
        bb().GetBool(K::TargetDown) = down;
        Clock(0.49f, 0.51f);
        Run();
        EXPECT_EQ(TakeEnd(), !down);
        EXPECT_EQ((ghost->flags & kFlagShown) != 0, down);
        EXPECT_EQ(bb().GetBool(K::Relocated), !down);
    }
}

TEST_F(HakomeGMoveActsTest, CrawlGrappleGivesUpOnATargetBehind)
{
    MakeScene();
    Enter(A::CRAWL_GRAPPLE);
    EXPECT_EQ(Pending(), 57);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103694);
    StartPending();
    bb().GetFloat(K::TargetAngle) = 80.0f;
    Run();
    EXPECT_FALSE(TakeEnd());
    bb().GetFloat(K::TargetAngle) = 90.0f;
    Run();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(ms().facingRule, 0);
}

TEST_F(HakomeGMoveActsTest, BuddyGrappleTakesTheCompanionClosesInGrapplesAndGivesHerBack)
{
    MakeScene();
    ASSERT_NE(AddCompanion(Math::Vector4{100.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    bb().GetInt(K::TargetChoice) = 0;
    Enter(A::BUDDY_GRAPPLE);
    EXPECT_EQ(StateBit0(), 1) << "the companion becomes the target";
    bb().GetInt(K::TargetChoice) = 1;
    bb().GetBool(K::TargetChanged) = true;
    Continue();
    EXPECT_EQ(Pending(), 10);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, 1);
    bb().GetBool(K::TargetChanged) = false;
    StartPending();
    bb().GetFloat(K::TargetHorizontalDistance) = 300.0f;
    Run();
    EXPECT_EQ(Pending(), -1);
    bb().GetFloat(K::TargetHorizontalDistance) = 280.0f;
    Run();
    EXPECT_EQ(Pending(), 47);
    EXPECT_NEAR(Scale(), 280.0f / 270.0f, 1e-6f);
    bb().GetInt(K::BuddyGrappleWait) = 5;
    Continue(3.0f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(StateBit0(), 0);
    EXPECT_EQ(Pending(), 2);
    EXPECT_EQ(bb().GetInt(K::BuddyGrappleWait), 0);
}

TEST_F(HakomeGMoveActsTest, BuddyGrappleEndsOnAShotAndWithoutATarget)
{
    MakeScene();
    TargetBuddy(ghost, true);
    bb().GetBool(K::ShotHit) = true;
    Enter(A::BUDDY_GRAPPLE);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(StateBit0(), 0);
    bb().GetBool(K::ShotHit) = false;

    // Without any target it ends as a finished grapple does, where steering
    // would read the missing target.
    RemovePlayer();
    Sense(ghost);
    TargetBuddy(ghost, true);
    bb().GetInt(K::TargetChoice) = 1;
    Enter(A::BUDDY_GRAPPLE);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(StateBit0(), 0);
    EXPECT_EQ(Pending(), 2);
}

TEST_F(HakomeGMoveActsTest, AnguishSoundsLateAndLiesBetweenFourAndFiveSeconds)
{
    SetMotion(3, 6.0f);
    MakeScene();
    Enter(A::ANGUISH);
    EXPECT_EQ(Pending(), 3);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103689);
    StartPending();
    Clock(3.99f, 4.01f);
    Run();
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 103690);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 2);
    Clock(4.99f, 5.01f);
    Run();
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 1);
    EXPECT_FALSE(TakeEnd());
}

}  // namespace
