// The run mover: the run start's motion by the act before it, the run's
// speed with the slow flag, the run-to-target pass-through and stop, and
// the run end back to standing.
#include <gtest/gtest.h>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveRun;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

class PlayerRunMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 27, 28, 29});
    }
};

TEST_F(PlayerRunMoversTest, TheRunStartsByTheActBeforeIt)
{
    struct Case {
        int32_t before;
        int32_t key;
        int32_t mode;
        float blend;
    };
    const Case cases[] = {
        {PlayerAct::PAD_WALK, 28, 0, 0.5f},
        {PlayerAct::PAD_TURN, 28, 3, 0.5f},
        {PlayerAct::STAND, 27, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SetMotion(Motion::Plays);
        Board().GetInt(Keys::ActAtFrameStart) = c.before;
        Enter(PlayerAct::PAD_RUN);
        Run<PLAYER_MAIN_MoveRun>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.before;
        EXPECT_EQ(PlayedMode(), c.mode) << c.before;
        EXPECT_FLOAT_EQ(PlayedBlend(), c.blend) << c.before;
        EXPECT_EQ(MoveMode(), 7) << c.before;
        EXPECT_FALSE(EndRequested()) << c.before;
    }
}

TEST_F(PlayerRunMoversTest, TheSlowFlagSlowsTheRun)
{
    player->SetRunSpeed(2.0f);
    NextAct() = PlayerAct::PAD_RUN;
    Continue();
    Run<PLAYER_MAIN_MoveRun>();
    EXPECT_FLOAT_EQ(character->animation.GetSpeed(), 2.0f);
    Work().slowFlag = 1;
    Run<PLAYER_MAIN_MoveRun>();
    EXPECT_FLOAT_EQ(character->animation.GetSpeed(), 2.0f * 0.63f);
}

TEST_F(PlayerRunMoversTest, TheGroundAndTheMotionClassChangeTheRunByTheGroundBlend)
{
    struct Case {
        const char* name;
        int32_t kind;         // 0: type 1, 1: type 4, 3: type 5
        bool fastGround;
        int32_t motionClass;
        uint8_t slow;
        float speed;
    };
    // Run speed 2, ground blend 0.5.
    const Case cases[] = {
        {"plain", 0, false, 0, 0, 2.0f},
        {"fast ground", 0, true, 0, 0, 2.0f + 0.5f * (3.0f - 2.0f)},
        {"fast ground beats the class", 3, true, 3, 0, 2.5f},
        {"slow beats the ground", 0, true, 0, 1, 2.0f * 0.63f},
        {"type 4 on class 3", 1, false, 3, 0, 2.0f + 0.5f * (1.64f - 2.0f)},
        {"type 5 on class 3", 3, false, 3, 0, 2.0f + 0.5f * (1.5f - 2.0f)},
        {"type 1 on class 3", 0, false, 3, 0, 2.0f},
        {"type 4 slowed", 1, false, 3, 1, 2.0f * 0.9f},
    };
    for (const Case& c : cases) {
        MakePlayer(c.kind);
        player->SetRunSpeed(2.0f);
        character->groundBlend = 0.5f;
        character->animation.motionClass = c.motionClass;
        Character::GroundProbe& ground = character->moveState.surfaceBelow;
        ground.flag = 1;
        ground.attribute = c.fastGround ? 0x40000000u : 0x80u;
        Work().slowFlag = c.slow;
        NextAct() = PlayerAct::PAD_RUN;
        Continue();
        Run<PLAYER_MAIN_MoveRun>();
        EXPECT_NEAR(character->animation.GetSpeed(), c.speed, 1e-6) << c.name;
    }
}

TEST_F(PlayerRunMoversTest, ARunToATargetFacesItUntilCloserThanTheStop)
{
    character->moveState.targetPoint = Math::Vector4{100.0f, 0.0f, 0.0f, 1.0f};
    Enter(PlayerAct::MANUAL_RUN_TO_TARGET_IN);
    Run<PLAYER_MAIN_MoveRun>();
    EXPECT_TRUE(EndRequested()) << "the first act only passes through";
    EXPECT_EQ(Played(), 27 + kResolvedKeyOffset);

    Enter(PlayerAct::MANUAL_RUN_TO_TARGET);
    Run<PLAYER_MAIN_MoveRun>();
    EXPECT_FALSE(EndRequested());
    EXPECT_FLOAT_EQ(character->moveState.direction.x, 1.0f);

    character->moveState.targetPoint = Math::Vector4{9.0f, 0.0f, 0.0f, 1.0f};
    Continue();
    Run<PLAYER_MAIN_MoveRun>();
    EXPECT_TRUE(EndRequested()) << "closer than 10";
}

TEST_F(PlayerRunMoversTest, TheRunEndReturnsToStandingWhenItsMotionEnded)
{
    for (const int32_t act : {PlayerAct::PAD_RUN_OUT, PlayerAct::MANUAL_RUN_OUT}) {
        SetMotion(Motion::Plays);
        Enter(act);
        Run<PLAYER_MAIN_MoveRun>();
        EXPECT_EQ(Played(), 29 + kResolvedKeyOffset) << act;
        SetMotion(Motion::Ended);
        Continue();
        Run<PLAYER_MAIN_MoveRun>();
        EXPECT_TRUE(EndRequested()) << act;
        EXPECT_EQ(Played(), kResolvedKeyOffset) << act;
    }
}

}  // namespace
