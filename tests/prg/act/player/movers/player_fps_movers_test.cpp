// The Finder view mover: every Finder act shows the Finder view; the raise
// starts in the second frame of CAM_IN_INIT; a shot ends by its motion or
// the cancel window; CAM_OUT returns to standing.
#include <gtest/gtest.h>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveFps;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;


class PlayerFpsMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 60, 61, 62, 63});
    }
};

TEST_F(PlayerFpsMoversTest, EveryFinderActShowsTheFinderView)
{
    for (int32_t act = PlayerAct::CAM_IN_INIT; act <= PlayerAct::CAM_OUT; ++act) {
        Work().finderViewFlag = 0;
        Enter(act);
        Run<PLAYER_MAIN_MoveFps>();
        EXPECT_EQ(Work().finderViewFlag, 1) << act;
    }
}

TEST_F(PlayerFpsMoversTest, TheRaisePlaysOnlyInTheSecondFrameOfCamInInit)
{
    Board().GetVector(Keys::MoveDirection) = Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    Enter(PlayerAct::CAM_IN_INIT);
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_EQ(Played(), kNothingPlayed);
    EXPECT_FALSE(EndRequested());

    Continue();
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_EQ(Played(), 60 + kResolvedKeyOffset);
    EXPECT_EQ(PlayedMode(), 3);
    EXPECT_EQ(MoveMode(), 10);
    EXPECT_FLOAT_EQ(character->moveState.direction.x, 1.0f);
    EXPECT_TRUE(EndRequested());
}

TEST_F(PlayerFpsMoversTest, AWeakenedPlayerRaisesTheFinderAtAReducedPace)
{
    struct Case {
        int32_t hitPoints;  // of 100
        float pace;
    };
    for (const Case& c : {Case{100, 1.0f}, Case{10, 0.65f}}) {
        character->maxHitPoints = 100;
        character->hitPoints = c.hitPoints;
        SetMotion(Motion::Plays);
        Enter(PlayerAct::CAM_IN);
        Run<PLAYER_MAIN_MoveFps>();
        // The rig's own marker request starts in this step, from 0.
        Step(0.1f);
        EXPECT_NEAR(character->animation.GetPosition(), 0.1f * c.pace, 1e-6) << c.hitPoints;
    }
}

TEST_F(PlayerFpsMoversTest, AShotEndsByItsMotionOrTheCancelWindow)
{
    SetMotion(Motion::Plays);
    Enter(PlayerAct::CAM_SHOT);
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_EQ(Played(), 140);

    Continue();
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_FALSE(EndRequested());
    character->animation.changingPermitted = true;
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_TRUE(EndRequested()) << "the cancel window";
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_TRUE(EndRequested()) << "the motion ended";
}

TEST_F(PlayerFpsMoversTest, TheFinderWalkPlaysTheStandOrWalkKeyByTheStick)
{
    struct Case {
        float stick;
        int32_t key;
    };
    for (const Case c : {Case{0.05f, 61}, Case{0.5f, 62}}) {
        SetMotion(Motion::Plays);
        Board().GetFloat(Keys::TargetHorizontalDistance) = c.stick;
        Board().GetVector(Keys::MoveDirection) = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        NextAct() = PlayerAct::CAM_WALK;
        Continue();
        Run<PLAYER_MAIN_MoveFps>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.stick;
        EXPECT_EQ(MoveMode(), 11) << c.stick;
        EXPECT_FLOAT_EQ(character->moveState.targetPoint.z, c.stick) << c.stick;
    }
}

TEST_F(PlayerFpsMoversTest, CamOutSetsItsTimerAndReturnsToStandingWhenItsMotionEnded)
{
    SetMotion(Motion::Plays);
    Enter(PlayerAct::CAM_OUT);
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_EQ(Played(), 63 + kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(Timer(), 1.3333333f);

    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveFps>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.3333333f);
}

}  // namespace
