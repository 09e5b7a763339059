#include "act/group_c/tadasume/tadasume_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_c/tadasume/tadasume_names.h"
#include "support/act/pair_move_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace TadaState = CharacterAct::TADASUME_ComBehavior::TadaState;
using testsupport::ServiceCall;

constexpr int32_t kTadaMoveType = 49;

class TadasumeMoveRootTest
    : public testsupport::PairMoveRig<CharacterAct::TADASUME_MoveBehavior::Root, kTadaMoveType> {
protected:
    // A pass in which the host's Decide counted `n` decisions.
    void RunAtDecision(uint32_t n)
    {
        bb().GetUInt(KeysBC::DecisionCount) = n;
        Continue();
    }
};

TEST_F(TadasumeMoveRootTest, TheStrafeTurnsAboutTheTargetAndHidesTheCircleInItsWindow)
{
    struct Row {
        int32_t state;
        float horizontal;
        float degrees;
    };
    const Row rows[] = {
        {TadaState::MOVE_LEFT, 150.0f, -40.0f},
        {TadaState::MOVE_LEFT, 250.0f, -90.0f},
        {TadaState::MOVE_RIGHT, 150.0f, 40.0f},
        {TadaState::MOVE_RIGHT, 250.0f, 90.0f},
    };
    MakeScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = row.horizontal;
        Enter(row.state);
        PlayNow(0);
        Clock(0.3f, 0.33333334f);
        Run();
        const float a = row.degrees * 0.017453292f;
        EXPECT_NEAR(ms().targetPoint.x, 1000.0f * std::sin(a), 0.05f);
        EXPECT_NEAR(ms().targetPoint.z, 1000.0f * std::cos(a), 0.05f);
    }
    EXPECT_FALSE(CircleOffAt(0.5f));
    EXPECT_TRUE(CircleOffAt(0.50000006f));
    EXPECT_TRUE(CircleOffAt(4.0f));
    EXPECT_FALSE(CircleOffAt(std::nextafter(4.0f, 5.0f)));
    bb().GetBool(KeysBC::MoveStateFinished) = false;
    Clock(3.99f, 4.0f);
    Run();
    EXPECT_TRUE(Finished());
}

// A lunge covers the way to a far target at its own pace: requested with
// the act, the starting motion takes the stretch; the guard strike's lunge,
// already playing, keeps it until its recovery is asked for.
TEST_F(TadasumeMoveRootTest, LungesStretchTheirWayToAFarTargetAtTheirOwnPace)
{
    struct Row {
        const char* name;
        int32_t state;
        int32_t motion;
        float horizontal;
        float scale;
    };
    const Row rows[] = {
        {"strike within reach", TadaState::ATTACK, 17, 200.0f, 1.0f},
        {"strike twice its reach away", TadaState::ATTACK, 17, 500.0f, 2.0f},
        {"grapple twice its reach away", TadaState::STAND_GRAPPLE, 25, 400.0f, 2.0f},
    };
    MakeScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = row.horizontal;
        Enter(row.state);
        EXPECT_EQ(Pending(), row.motion);
        StartPending();
        EXPECT_FLOAT_EQ(ghost->animation.GetRootAxisScale().x, row.scale);
        EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f);
    }

    bb().GetFloat(KeysBC::HorizontalDistanceToTarget) = 500.0f;
    Enter(TadaState::GUARD_ATTACK);
    PlayNow(17);
    Clock(0.1f, 0.2f);
    Run();
    ASSERT_TRUE(ghost->animation.IsKeepingRootSettings());
    Animation::MotionStep step;
    ghost->animation.Update(ghost, &ghost->motion, &step);
    EXPECT_FLOAT_EQ(ghost->motion.GetRootAxisScale().x, 2.0f) << "the playing lunge is stretched";
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f);
    EndMotion();
    Run();
    EXPECT_EQ(Pending(), 22);
    EXPECT_EQ(ghost->animation.GetRootAxisScale().x, 1.0f) << "the recovery carries its own way";
}

TEST_F(TadasumeMoveRootTest, AHitDuringTheApproachWarpsAheadOfTheTarget)
{
    MakeScene(true, Math::Vector4{0.0f, 0.0f, 400.0f, 1.0f});
    Enter(TadaState::MOVE_TO_TARGET);
    PlayNow(2);
    bb().GetFloat(KeysBC::DistanceToTarget) = 400.0f;
    bb().GetFloat(KeysBC::AngleToTarget) = 30.0f;
    bb().GetBool(KeysBC::ShotHit) = true;
    Continue();
    EXPECT_NEAR(Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(Position().z, 270.0f, 0.01f);
    EXPECT_EQ(Position().y, 0.0f);
    // A stunning hit does not warp.
    bb().GetBool(KeysBC::Stunned) = true;
    Continue();
    EXPECT_NEAR(Position().z, 270.0f, 0.01f);
}

TEST_F(TadasumeMoveRootTest, AWarpAttackShootsOncePerPassThenStrikes)
{
    MakeScene();
    AnswerTargetPartLocked(ghost, 2, false);
    bb().GetInt(KeysBC::RepeatCount) = 3;
    Enter(TadaState::WARP_ATTACK1);
    PlayNow(23);
    EXPECT_EQ(ghost->damageReduction, 50);
    for (int32_t pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        const size_t launches = Launches().size();
        RunAtDecision(20);
        EXPECT_EQ(ghost->flags & kPairFlagShown, 0u);
        FadeOutFully();
        RunAtDecision(40);
        const Math::Vector4 p = Position();
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_GE(d, 349.9f);
        EXPECT_LE(d, 600.1f);
        EXPECT_GE(p.z, d * std::cos(40.0f * 0.017453292f) - 0.1f);
        RunAtDecision(60);
        RunAtDecision(75);
        ASSERT_EQ(Launches().size(), launches + 1);
        EXPECT_EQ(Launches().back().a, 31);
        EXPECT_EQ(Launches().back().c, 1);
        EXPECT_NE(ghost->flags & kPairFlagShown, 0u);
        EXPECT_EQ(bb().FindInt(KeysBC::RepeatCount), 2 - pass);
    }
    // The finishing strike: a warp close ahead, the mirror strike, the end
    // (its closing motion 21 is its own: no new entry when it ends).
    RunAtDecision(20);
    FadeOutFully();
    RunAtDecision(40);
    EXPECT_LE(Position().z, 400.1f);
    RunAtDecision(59);
    RunAtDecision(60);
    EXPECT_EQ(Pending(), 20);
    PlayNow(20);
    EndMotion();
    RunAtDecision(61);
    EXPECT_EQ(Pending(), 21);
    PlayNow(21);
    EndMotion();
    RunAtDecision(62);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Launches().size(), 3u);
}

TEST_F(TadasumeMoveRootTest, TheMirrorAttackPushesTheCooldownAndPlaysByTheLock)
{
    MakeScene();
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        AnswerTargetPartLocked(ghost, 2, locked);
        Enter(TadaState::MIRROR_ATTACK);
        const int32_t cooldown = bb().FindInt(KeysBC::ModeCounter);
        EXPECT_GE(cooldown, 1500);
        EXPECT_LE(cooldown, 2099);
        PlayNow(18);
        Continue();
        EXPECT_EQ((ghost->flags & 0x800u) != 0, locked);
        EndMotion();
        Continue();
        EXPECT_EQ(Pending(), locked ? 19 : 20);
        EXPECT_EQ(ghost->flags & 0x800u, 0u);
        PlayNow(Pending());
        EndMotion();
        Continue();
        EXPECT_EQ(Pending(), 21);
    }
}

TEST_F(TadasumeMoveRootTest, TheModeChangeTurnsGuardAtOneSecond)
{
    MakeScene();
    bb().GetFloat(KeysBC::MoveDistance) = 600.0f;
    Enter(TadaState::MODE_CHANGE);
    PlayNow(0);
    Clock(0.3f, 0.33333334f);
    Run();
    FadeOutFully();
    Clock(0.34f, 0.35f);
    Run();
    EXPECT_EQ(Pending(), 22);
    PlayNow(22);
    Clock(0.99f, 1.0f);
    Run();
    EXPECT_EQ(bb().FindInt(KeysBC::Mode), 1);
    EXPECT_EQ(ghost->damageReduction, 50);
    FadeInFully();
    Clock(1.0f, 1.01f);
    Run();
    EXPECT_EQ(Pending(), 23);
}

TEST_F(TadasumeMoveRootTest, TheDeathFadeStartsJustPastItsFrame)
{
    MakeScene();
    Enter(TadaState::DEAD_REACTION);
    EXPECT_EQ(Pending(), 83);
    PlayNow(83);
    Clock(2.8f, 2.8666668f);
    Run();
    EXPECT_FALSE(ghost->fade0.fadeOutRemaining > 0.0f);
    Clock(2.8666668f, std::nextafter(2.8666668f, 3.0f));
    Run();
    EXPECT_TRUE(ghost->fade0.fadeOutRemaining > 0.0f);
    FadeOutFully();
    Continue();
    EXPECT_NE(ghost->flags & 0x200u, 0u);
    EXPECT_TRUE(Finished());
}

TEST_F(TadasumeMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    const Math::Vector4 before = Position();
    for (int32_t s = -1; s <= 43; ++s) {
        SCOPED_TRACE(s);
        Enter(s, s - 1);
        for (int32_t i = 0; i < 59; ++i) {
            if (i % 20 == 19)
                EndMotion();
            bb().GetUInt(KeysBC::DecisionCount) = static_cast<uint32_t>(i * 5);
            Continue();
        }
        EXPECT_EQ(Position().x, before.x);
        EXPECT_EQ(Position().z, before.z);
    }
}

}  // namespace
