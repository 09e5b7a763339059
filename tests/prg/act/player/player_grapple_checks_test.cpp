// The grapple checkers: the defence towards the Finder and its timing, the
// held Finder view and the release, and the scripted grasps with the
// decision modes they write within the frame.
#include <gtest/gtest.h>

#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckEventGrapple;
using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckGrapple;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

class PlayerGrappleChecksTest : public PlayerDecisionTest {
protected:
    int32_t Mode() { return Board().FindInt(Keys::ModeIndex); }
    void Start(int32_t act, float timer, bool ended)
    {
        NextAct() = act;
        Timer() = timer;
        Ended() = ended;
        Board().GetInt(Keys::ModeIndex) = 0;
    }
};

TEST_F(PlayerGrappleChecksTest, TheDefenceRaisesTheFinderOnThePressOrWhenItsTimeIsUp)
{
    Params().finderReentryTime = 0.75f;
    struct Case {
        const char* name;
        float timer;
        bool pressed;
        bool holding;
        int32_t act;
        int32_t mode;
        float timerAfter;
    };
    const Case cases[] = {
        {"the Finder pressed", 2.5f, true, true, PlayerAct::GRAPPLE_DEFENCE_CAM_IN, 2, 1.0f},
        {"the time is up", 1.0f, false, true, PlayerAct::GRAPPLE_DEFENCE_CAM_IN, 2, 0.75f},
        {"still held", 2.5f, false, true, PlayerAct::GRAPPLE_DEFENCE_TO_CAM, 1, 2.5f},
        {"let go", 2.5f, false, false, PlayerAct::STAND, 2, 1.0f},
    };
    for (const Case& c : cases) {
        Start(PlayerAct::GRAPPLE_DEFENCE_TO_CAM, c.timer, false);
        Work().finderPressed = c.pressed ? 1 : 0;
        character->GetActLink().holding = c.holding ? 1 : 0;
        Run<PLAYER_MAIN_ActCheckGrapple>();
        EXPECT_EQ(NextAct(), c.act) << c.name;
        EXPECT_EQ(Mode(), c.mode) << c.name;
        EXPECT_FLOAT_EQ(Timer(), c.timerAfter) << c.name;
    }
}

TEST_F(PlayerGrappleChecksTest, TheFinderViewOfTheGrappleLastsTheStruggleTime)
{
    for (const float struggle : {3.0f, -1.0f, 0.0f}) {
        character->GetActLink().phase2Time = struggle;
        Start(PlayerAct::GRAPPLE_DEFENCE_CAM_IN, 0.0f, true);
        Run<PLAYER_MAIN_ActCheckGrapple>();
        EXPECT_EQ(NextAct(), PlayerAct::GRAPPLE_DEFENCE_CAM) << struggle;
        EXPECT_FLOAT_EQ(Timer(), struggle > 0.0f ? struggle : 1.0f) << struggle;
        EXPECT_TRUE(player->IsFinderRaised()) << struggle;
        player->LowerFinder();
    }
}

TEST_F(PlayerGrappleChecksTest, ReleasedStandingThePlayerGoesBackToTheFinderWalk)
{
    players.RunFpsCamera();
    player->RaiseFinder();
    character->flags |= 0x1;
    character->GetActLink().holding = 1;
    Board().GetBool(Keys::GrappleHeld) = false;
    Start(PlayerAct::GRAPPLE_DEFENCE_CAM, 0.5f, false);
    Run<PLAYER_MAIN_ActCheckGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::CAM_WALK);
    EXPECT_EQ(character->flags & 0x1, 0u);
    EXPECT_EQ(character->GetActLink().holding, 0) << "the link is reset";
    EXPECT_TRUE(player->IsFinderRaised());

    // Lying, she puts the Finder away and gets up.
    PlayMotionOfKind(8);
    Start(PlayerAct::GRAPPLE_DEFENCE_CAM, 0.5f, false);
    Run<PLAYER_MAIN_ActCheckGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::FACE_UP_TO_STAND);
    EXPECT_FALSE(player->IsFinderRaised());
}

TEST_F(PlayerGrappleChecksTest, TheGrapplesEndStandsOrLiesFaceUp)
{
    Start(PlayerAct::GRAPPLE_OUT, 0.0f, false);
    Run<PLAYER_MAIN_ActCheckGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::GRAPPLE_OUT) << "waits for its end";
    Start(PlayerAct::GRAPPLE_OUT, 0.0f, true);
    Run<PLAYER_MAIN_ActCheckGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::STAND);
    PlayMotionOfKind(8);
    Start(PlayerAct::GRAPPLE_OUT, 0.0f, true);
    Run<PLAYER_MAIN_ActCheckGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::FACE_UP) << "lying without the face-up ground flags";
    EXPECT_EQ(Work().faceUpGround, 0);
}

TEST_F(PlayerGrappleChecksTest, TheScriptedGraspRaisesTheFinderWhenItsTimeIsUp)
{
    Start(PlayerAct::EVENT_GRAPPLE_IN, 0.5f, false);
    Run<PLAYER_MAIN_ActCheckEventGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::EVENT_GRAPPLE_IN);
    EXPECT_EQ(Mode(), 1);

    character->lookAt.enabled = 1;
    Start(PlayerAct::EVENT_GRAPPLE_IN, 0.0f, false);
    Run<PLAYER_MAIN_ActCheckEventGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::EVENT_GRAPPLE_CAM);
    EXPECT_EQ(Mode(), 2);
    EXPECT_FLOAT_EQ(Timer(), 1.0f);
    EXPECT_TRUE(player->IsFinderRaised());
    EXPECT_EQ(character->lookAt.enabled, 0);

    Start(PlayerAct::EVENT_GRAPPLE_OUT, 0.0f, true);
    Run<PLAYER_MAIN_ActCheckEventGrapple>();
    EXPECT_EQ(NextAct(), PlayerAct::STAND);
    EXPECT_EQ(character->lookAt.enabled, 1);
}

}  // namespace
}  // namespace decisiontest
