// The down mover: knock-downs may be avoided only early in their motion,
// the face-up acts play their keys, the instant face-up replays every
// frame and the Finder face-up shows the Finder view.
#include <gtest/gtest.h>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveDown;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;


class PlayerDownMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 78, 79, 88, 89, 90, 91, 92, 93, 94});
    }
};

TEST_F(PlayerDownMoversTest, KnockDownsEndOnceTheirMotionPassesTheAvoidWindow)
{
    for (const int32_t act : {PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID, PlayerAct::DOWN_DMG_BACK_CHECK_AVOID}) {
        const int32_t key = act == PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID ? 78 : 88;
        ResolveKeys({key});
        SetMotion(Motion::Plays);
        Enter(act);
        Run<PLAYER_MAIN_MoveDown>();
        EXPECT_EQ(Played(), key + kResolvedKeyOffset) << act;
        EXPECT_EQ(MoveMode(), 12) << act;

        // The pack's motion 0 stands for the key from here on.
        GiveMotionVariant(static_cast<uint32_t>(key));
        for (const float time : {0.2f, 0.3333333f, 0.34f}) {
            character->animation.SetPosition(time);
            Continue();
            Run<PLAYER_MAIN_MoveDown>();
            EXPECT_EQ(EndRequested(), time > 0.3333333f) << act << " at " << time;
        }
    }
}

TEST_F(PlayerDownMoversTest, AKnockDownPlacesTheCharacterOnItsModelRootWithoutMovingTheModel)
{
    StandOnPivot();
    for (int32_t knockDown = 0; knockDown < 2; ++knockDown) {
        Enter(PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID);
        Run<PLAYER_MAIN_MoveDown>();
        ExpectAt(character->modelMatrix.r[3], kModelAt, "the model stays");
        ExpectAt(character->GetWorldMatrix().r[3], kRootAt, "the world at the model root");
    }
}

TEST_F(PlayerDownMoversTest, TheInstantFaceUpReplaysItsKeyInEveryFrame)
{
    Enter(PlayerAct::FACE_UP_INSTANT);
    for (int32_t frame = 0; frame < 3; ++frame) {
        Run<PLAYER_MAIN_MoveDown>();
        EXPECT_EQ(Played(), 90 + kResolvedKeyOffset) << frame;
        EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f) << frame;
        EXPECT_TRUE(EndRequested()) << frame;
        Continue();
    }
}

TEST_F(PlayerDownMoversTest, TheFaceUpActsPlayTheirKeysOnEntry)
{
    struct Case {
        int32_t act;
        int32_t before;  // ActAtFrameStart
        int32_t key;
        int32_t mode;
        float timer;     // -1: untouched
    };
    const Case cases[] = {
        {PlayerAct::FACE_UP, 0, 90, 3, 1.3333333f},
        {PlayerAct::FACE_UP_TO_STAND, PlayerAct::GRAPPLE_DEFENCE_CAM, 91, 3, -1.0f},
        {PlayerAct::FACE_UP_TO_STAND, PlayerAct::FACE_UP, 91, 0, -1.0f},
        {PlayerAct::FACE_UP_CAM, 0, 92, 0, -1.0f},
        {PlayerAct::FACE_UP_CAM_OUT, 0, 94, 0, -1.0f},
        {PlayerAct::DOWN_ENDURE_FRONT, 0, 79, 3, -1.0f},
        {PlayerAct::DOWN_ENDURE_BACK, 0, 89, 3, -1.0f},
    };
    for (const Case& c : cases) {
        SetMotion(Motion::Plays);
        Board().GetInt(Keys::ActAtFrameStart) = c.before;
        Timer() = -1.0f;
        Enter(c.act);
        Run<PLAYER_MAIN_MoveDown>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.act;
        EXPECT_EQ(PlayedMode(), c.mode) << c.act;
        EXPECT_EQ(MoveMode(), 12) << c.act;
        EXPECT_FLOAT_EQ(Timer(), c.timer) << c.act;
        EXPECT_FALSE(EndRequested()) << c.act;
    }
}

TEST_F(PlayerDownMoversTest, TheFinderFaceUpShowsTheFinderViewAndTheCamOutLowersIt)
{
    Enter(PlayerAct::FACE_UP_CAM);
    Run<PLAYER_MAIN_MoveDown>();
    EXPECT_EQ(Work().finderViewFlag, 1);
    EXPECT_EQ(Work().finderFace, 1);

    Work().finderViewFlag = 0;
    Enter(PlayerAct::FACE_UP_CAM_OUT);
    Run<PLAYER_MAIN_MoveDown>();
    EXPECT_EQ(Work().finderViewFlag, 0);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveDown>();
    EXPECT_TRUE(EndRequested());
}

TEST_F(PlayerDownMoversTest, EnduresAndTheDownHitsEndByTheirMotion)
{
    struct Case {
        int32_t act;
        Motion motion;
        bool ends;
        int32_t played;
    };
    const Case cases[] = {
        {PlayerAct::DOWN_DMG_FRONT, Motion::Plays, false, kNothingPlayed},
        {PlayerAct::DOWN_DMG_FRONT, Motion::Looped, true, kNothingPlayed},
        {PlayerAct::DOWN_DMG_BACK, Motion::Looped, true, kNothingPlayed},
        {PlayerAct::DOWN_ENDURE_FRONT, Motion::Plays, false, kNothingPlayed},
        {PlayerAct::DOWN_ENDURE_FRONT, Motion::Ended, true, kResolvedKeyOffset},
        {PlayerAct::DOWN_ENDURE_BACK, Motion::Looped, true, kResolvedKeyOffset},
    };
    for (const Case& c : cases) {
        SetMotion(c.motion);
        NextAct() = c.act;
        Continue();
        Run<PLAYER_MAIN_MoveDown>();
        EXPECT_EQ(EndRequested(), c.ends) << c.act;
        EXPECT_EQ(Played(), c.played) << c.act;
    }
}

}  // namespace
