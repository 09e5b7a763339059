// The scripted movers: the event acts play the scripted motion and end by
// it (72 never ends, replaying it), and a scripted grasp plays from its
// owner's motion set, or ends at once when no character of that type exists.
#include <gtest/gtest.h>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveEvent;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveEventGrapple;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr int32_t kScriptedMotion = 42;
constexpr int32_t kScriptedMode = 3;
constexpr int32_t kScriptedBlendFrames = 15;
constexpr int32_t kScriptedStartFrame = 6;

class PlayerEventMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0});
        Board().GetInt(Keys::EventMotion) = kScriptedMotion;
        Board().GetInt(Keys::EventMotionMode) = kScriptedMode;
        Board().GetInt(Keys::EventBlendFrames) = kScriptedBlendFrames;
        Board().GetInt(Keys::EventStartFrame) = kScriptedStartFrame;
    }
};

TEST_F(PlayerEventMoversTest, TheForcedLoopReplaysItsMotionWheneverItEndedAndNeverEnds)
{
    SetMotion(Motion::Plays);
    Enter(PlayerAct::EVENT_PROD_FORCE_LOOP);
    Run<PLAYER_MAIN_MoveEvent>();
    EXPECT_EQ(Played(), kScriptedMotion);
    EXPECT_EQ(PlayedMode(), kScriptedMode);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f) << "no blend on entry";
    EXPECT_FLOAT_EQ(PlayedStart(), kScriptedStartFrame / 30.0f);
    EXPECT_FALSE(EndRequested());

    Continue();
    Run<PLAYER_MAIN_MoveEvent>();
    EXPECT_EQ(Played(), kNothingPlayed) << "the motion still plays";

    for (int32_t restart = 0; restart < 2; ++restart) {
        SetMotion(Motion::Ended);
        Continue();
        Run<PLAYER_MAIN_MoveEvent>();
        EXPECT_EQ(Played(), kScriptedMotion) << restart;
        EXPECT_FLOAT_EQ(PlayedBlend(), kScriptedBlendFrames / 30.0f) << restart;
        EXPECT_FALSE(EndRequested()) << restart;
    }
}

TEST_F(PlayerEventMoversTest, TheEventActsEndByTheirMotion)
{
    struct Case {
        int32_t act;
        Motion motion;
        bool ends;
        int32_t played;
    };
    const Case cases[] = {
        {PlayerAct::EVENT_OPEN_DOOR_LOCKED, Motion::Plays, false, kNothingPlayed},
        {PlayerAct::EVENT_OPEN_DOOR_LOCKED, Motion::Looped, true, kResolvedKeyOffset},
        {PlayerAct::EVENT_OPEN_DOOR_LOCKED, Motion::Ended, true, kResolvedKeyOffset},
        {PlayerAct::EVENT_PROD_TO_STAND, Motion::Plays, false, kNothingPlayed},
        {PlayerAct::EVENT_PROD_TO_STAND, Motion::Looped, true, kResolvedKeyOffset},
        {PlayerAct::EVENT_PROD_TO_STAND, Motion::Ended, true, kResolvedKeyOffset},
        {PlayerAct::EVENT_PROD_LOOP, Motion::Looped, false, kNothingPlayed},
        {PlayerAct::EVENT_PROD_LOOP, Motion::Ended, true, kNothingPlayed},
    };
    for (const Case& c : cases) {
        SetMotion(c.motion);
        NextAct() = c.act;
        Continue();
        Run<PLAYER_MAIN_MoveEvent>();
        EXPECT_EQ(EndRequested(), c.ends) << c.act << " " << static_cast<int>(c.motion);
        EXPECT_EQ(Played(), c.played) << c.act << " " << static_cast<int>(c.motion);
    }
}

TEST_F(PlayerEventMoversTest, TheProdActsPlayTheScriptedMotionOnEntry)
{
    for (const int32_t act : {PlayerAct::EVENT_PROD_TO_STAND, PlayerAct::EVENT_PROD_LOOP}) {
        SetMotion(Motion::Ended);
        Enter(act);
        Run<PLAYER_MAIN_MoveEvent>();
        EXPECT_EQ(Played(), kScriptedMotion) << act;
        EXPECT_EQ(PlayedMode(), kScriptedMode) << act;
        EXPECT_FLOAT_EQ(PlayedBlend(), kScriptedBlendFrames / 30.0f) << act;
        EXPECT_FALSE(EndRequested()) << act;
    }
    Enter(PlayerAct::EVENT_OPEN_DOOR_LOCKED);
    Run<PLAYER_MAIN_MoveEvent>();
    EXPECT_EQ(Played(), kNothingPlayed) << "the scripted macro plays the door's motion";
}

TEST_F(PlayerEventMoversTest, AProdLeavesEarlyInTheCancelWindowWhenTheStickMoves)
{
    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::EVENT_PROD_TO_STAND;
    Continue();
    character->animation.changingPermitted = true;
    Board().GetFloat(Keys::TargetDistance) = 0.05f;
    Run<PLAYER_MAIN_MoveEvent>();
    EXPECT_FALSE(EndRequested()) << "a still stick waits for the motion";

    Board().GetFloat(Keys::TargetDistance) = 0.5f;
    Run<PLAYER_MAIN_MoveEvent>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.3333333f);
}

TEST_F(PlayerEventMoversTest, AScriptedGraspWithoutAnOwnerEndsAtOnce)
{
    constexpr int32_t kAbsentType = 77;
    Board().GetInt(Keys::EventMotionOwnerType) = kAbsentType;
    for (const int32_t act : {PlayerAct::EVENT_GRAPPLE_IN, PlayerAct::EVENT_GRAPPLE_OUT}) {
        Enter(act);
        Run<PLAYER_MAIN_MoveEventGrapple>();
        EXPECT_TRUE(EndRequested()) << act;
        EXPECT_EQ(Played(), kNothingPlayed) << act;
    }
}

TEST_F(PlayerEventMoversTest, AScriptedGraspOfThePlayersOwnTypePlaysAndEndsByItsMotion)
{
    Board().GetInt(Keys::EventMotionOwnerType) = character->GetType();
    SetMotion(Motion::Plays);
    Enter(PlayerAct::EVENT_GRAPPLE_IN);
    Run<PLAYER_MAIN_MoveEventGrapple>();
    EXPECT_EQ(Played(), kScriptedMotion);
    EXPECT_EQ(PlayedMode(), 5);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f);
    EXPECT_EQ(MoveMode(), 12);
    EXPECT_FALSE(EndRequested());

    SetMotion(Motion::Looped);
    Continue();
    Run<PLAYER_MAIN_MoveEventGrapple>();
    EXPECT_TRUE(EndRequested()) << "the grasp-in ends when its motion passes on";

    SetMotion(Motion::Looped);
    NextAct() = PlayerAct::EVENT_GRAPPLE_OUT;
    Continue();
    Timer() = 0.0f;
    Run<PLAYER_MAIN_MoveEventGrapple>();
    EXPECT_FALSE(EndRequested()) << "the grasp-out waits for the end";
    EXPECT_FLOAT_EQ(Timer(), 1.0f);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveEventGrapple>();
    EXPECT_TRUE(EndRequested());
}

}  // namespace
