// The walk mover: the walk's speed from the stick (capped on the capped
// motion classes), its first motion by the act before it and the careful
// flag, the walk end cut short early or continuing the walk's phase, and
// the scripted walk ends back to standing.
#include <gtest/gtest.h>

#include <cmath>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveWalk;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

// One step of the animation, in seconds.
constexpr float kWalkFrame = 0.1f;

class PlayerWalkMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 12, 13, 14, 15, 16, 17, 24, 25, 26});
        Work().bodyFacing = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        Board().GetVector(Keys::MoveDirection) = Work().bodyFacing;
    }
};

TEST_F(PlayerWalkMoversTest, TheWalkSpeedFollowsTheStickAndIsCappedOnTheCappedClasses)
{
    struct Case {
        float stick;
        int32_t motionClass;
        float speed;
    };
    const Case cases[] = {
        {0.5f, 0, 0.825f}, {0.5f, 8, 0.75f}, {0.5f, 10, 0.75f}, {0.0f, 0, 0.5f},
        {1.0f, 0, 1.15f},  {1.0f, 8, 1.0f},  {0.875f, 3, 1.15f},
    };
    for (const Case& c : cases) {
        character->animation.motionClass = c.motionClass;
        Board().GetFloat(Keys::TargetDistance) = c.stick;
        Enter(PlayerAct::PAD_WALK);
        Run<PLAYER_MAIN_MoveWalk>();
        EXPECT_NEAR(character->animation.GetBaseSpeed(), c.speed, 1e-6) << c.stick << " class " << c.motionClass;
        Step(kWalkFrame);
        EXPECT_NEAR(character->animation.GetPosition(), kWalkFrame * c.speed, 1e-6)
            << c.stick << " class " << c.motionClass << ": the walk's pace";
    }
}

TEST_F(PlayerWalkMoversTest, TheWalkPaceIsTheWalkSpeedTimesTheStickSpeedAndTheWalkEndTheWalkSpeed)
{
    player->SetWalkSpeed(1.25f);
    Board().GetFloat(Keys::TargetDistance) = 0.5f;
    // After a turn the walk starts with key 13, which a walk end may not cut short.
    Board().GetInt(Keys::ActAtFrameStart) = PlayerAct::PAD_TURN;
    Enter(PlayerAct::PAD_WALK);
    Run<PLAYER_MAIN_MoveWalk>();
    Step(kWalkFrame);
    EXPECT_NEAR(character->animation.GetPosition(), kWalkFrame * 1.25f * 0.825f, 1e-6) << "the walk's first frame";

    // A later frame plays no new motion; the pace follows the stick.
    Ended() = false;
    Board().GetFloat(Keys::TargetDistance) = 1.0f;
    Run<PLAYER_MAIN_MoveWalk>();
    ASSERT_FALSE(character->animation.IsStartRequested());
    const float before = character->animation.GetPosition();
    Step(kWalkFrame);
    EXPECT_NEAR(character->animation.GetPosition() - before, kWalkFrame * 1.25f * 1.15f, 1e-6);

    // The walk end leaves the stick's pace behind.
    Enter(PlayerAct::PAD_WALK_OUT);
    Run<PLAYER_MAIN_MoveWalk>();
    ASSERT_EQ(Played(), 14 + kResolvedKeyOffset);
    Step(kWalkFrame);
    EXPECT_NEAR(character->animation.GetPace(), 1.25f, 1e-6);
}

TEST_F(PlayerWalkMoversTest, ZavuroWalksNoFasterThanOne)
{
    MakePlayer(3);
    ResolveKeys({12});
    Board().GetFloat(Keys::TargetDistance) = 1.0f;
    Enter(PlayerAct::PAD_WALK);
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_NEAR(character->animation.GetBaseSpeed(), 1.0f, 1e-6);
}

TEST_F(PlayerWalkMoversTest, TheWalkStartsByTheActBeforeItAndTheCarefulFlag)
{
    struct Case {
        const char* name;
        int32_t before;
        bool careful;
        float moveYaw;  // radians of the move direction from the body
        int32_t key;
        float blend;
    };
    const Case cases[] = {
        {"after a run", PlayerAct::PAD_RUN, false, 0.0f, 13, 0.5f},
        {"after a turn", PlayerAct::PAD_TURN, false, 0.0f, 13, -1.0f},
        {"from standing", PlayerAct::STAND, false, 0.0f, 12, -1.0f},
        {"careful ahead", PlayerAct::STAND, true, 1.5f, 16, -1.0f},
        {"careful behind", PlayerAct::STAND, true, 1.6f, 25, -1.0f},
    };
    player->SetWalkSpeed(1.25f);
    for (const Case& c : cases) {
        SetMotion(Motion::Plays);
        Work().carefulFlag = c.careful ? 1 : 0;
        Board().GetVector(Keys::MoveDirection) = Math::Vector4{std::sin(c.moveYaw), 0.0f, std::cos(c.moveYaw), 0.0f};
        Board().GetInt(Keys::ActAtFrameStart) = c.before;
        Timer() = 0.0f;
        Enter(PlayerAct::PAD_WALK);
        Run<PLAYER_MAIN_MoveWalk>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.name;
        EXPECT_FLOAT_EQ(PlayedBlend(), c.blend) << c.name;
        EXPECT_EQ(PlayedMode(), 2) << c.name << ": the current record's start flags are clear";
        EXPECT_FLOAT_EQ(PlayedSpeed(), 1.25f) << c.name << ": the player's walk speed";
        EXPECT_FLOAT_EQ(Timer(), 1.3333333f) << c.name;
        EXPECT_EQ(MoveMode(), 2) << c.name;
        EXPECT_FALSE(EndRequested()) << c.name;
    }
}

TEST_F(PlayerWalkMoversTest, AWalkGoesOnOnlyOnceItsStartTimeRanDown)
{
    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::PAD_WALK;
    Continue();
    Timer() = 1.2f;
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), kNothingPlayed) << "the start still plays";
    Timer() = 0.9f;
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), 13 + kResolvedKeyOffset) << "the walk loop follows";
    Playing(13);
    Continue();
    Timer() = 0.9f;
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), kNothingPlayed) << "the walk loop already plays";
    EXPECT_FLOAT_EQ(Timer(), 1.0f);
}

TEST_F(PlayerWalkMoversTest, AWalkEndIsCutShortEarlyInTheStartAndElseContinuesTheWalk)
{
    SetMotion(Motion::Plays);
    Playing(12);
    Enter(PlayerAct::PAD_WALK_OUT);
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), kResolvedKeyOffset) << "the start's time is below 0.5";
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.3333333f);
    EXPECT_TRUE(EndRequested());

    SetVariantOf(12, -1);
    Playing(13);
    player->SetWalkSpeed(1.25f);
    Enter(PlayerAct::PAD_WALK_OUT);
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), 14 + kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedSpeed(), 1.25f);
    EXPECT_EQ(MoveMode(), 2);
    EXPECT_FALSE(EndRequested());

    SetVariantOf(13, -1);
    Playing(25);
    Enter(PlayerAct::PAD_WALK_OUT);
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_EQ(Played(), 26 + kResolvedKeyOffset) << "a backward walk ends backwards";
    EXPECT_FLOAT_EQ(PlayedSpeed(), 1.25f * 1.5f);
}

TEST_F(PlayerWalkMoversTest, TheWalkEndsReturnToStandingWhenTheirMotionEnded)
{
    struct Case {
        int32_t act;
        int32_t key;
    };
    const Case cases[] = {{PlayerAct::MANUAL_WALK_OUT, 14}, {PlayerAct::MANUAL_WALK_BACK_OUT, 26}};
    for (const Case& c : cases) {
        SetMotion(Motion::Plays);
        Enter(c.act);
        Run<PLAYER_MAIN_MoveWalk>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.act;
        SetMotion(Motion::Ended);
        Continue();
        Run<PLAYER_MAIN_MoveWalk>();
        EXPECT_TRUE(EndRequested()) << c.act;
        EXPECT_EQ(Played(), kResolvedKeyOffset) << c.act;
    }
    // The same end test while PAD_WALK_OUT plays an end motion.
    SetMotion(Motion::Ended);
    Playing(14);
    NextAct() = PlayerAct::PAD_WALK_OUT;
    Continue();
    Run<PLAYER_MAIN_MoveWalk>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
}

}  // namespace
