// The stand mover: act 0 ends in every frame, turns choose their motion by
// the yaw to the wanted direction, hits by their kind bits, and the hits
// and the battle end return to standing by their motion.
#include <gtest/gtest.h>

#include <cmath>

#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveStand;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr float kStandDegree = 3.14159265f / 180.0f;

class PlayerStandMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 11, 66, 67, 68, 69, 70, 71, 72, 74, 76, 80, 81, 83, 86, 87});
    }
    static Math::Vector4 Heading(float degrees)
    {
        return Math::Vector4{std::sin(degrees * kStandDegree), 0.0f, std::cos(degrees * kStandDegree), 0.0f};
    }
};

TEST_F(PlayerStandMoversTest, StandInDefaultEndsInEveryFrame)
{
    Enter(PlayerAct::STAND_IN_DEFAULT);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_EQ(MoveMode(), 12);
    EXPECT_TRUE(EndRequested());
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), kNothingPlayed);
    EXPECT_TRUE(EndRequested());
}

TEST_F(PlayerStandMoversTest, ATurnPlaysItsMotionByTheYawOrOnlyFacesTheDirection)
{
    struct Case {
        float yaw;  // degrees of the wanted direction from the facing
        int32_t key;
    };
    // Inner limit 20 degrees, outer 90; the sign follows the yaw measure.
    const Case cases[] = {{0.0f, 0}, {19.0f, 0}, {-19.0f, 0}, {60.0f, -1}, {-60.0f, -1}, {120.0f, -1}, {-120.0f, -1}};
    int32_t turnKeys = 0;
    for (const Case& c : cases) {
        Work().facing = Heading(0.0f);
        Work().turnInnerLimit = 20.0f * kStandDegree;
        Work().turnOuterLimit = 90.0f * kStandDegree;
        Board().GetVector(Keys::MoveDirection) = Heading(c.yaw);
        Timer() = 0.0f;
        Enter(PlayerAct::PAD_TURN);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_FLOAT_EQ(Timer(), 1.6666667f) << c.yaw;
        if (c.key == 0) {
            EXPECT_EQ(Played(), kResolvedKeyOffset) << c.yaw;
            EXPECT_EQ(MoveMode(), 10) << c.yaw;
        } else {
            EXPECT_GE(Played(), 66 + kResolvedKeyOffset) << c.yaw;
            EXPECT_LE(Played(), 69 + kResolvedKeyOffset) << c.yaw;
            EXPECT_EQ(MoveMode(), 9) << c.yaw;
            EXPECT_FLOAT_EQ(character->animation.IsTurnTargetSet() ? 1.0f : 0.0f, 1.0f) << c.yaw;
            turnKeys |= 1 << (Played() - 66 - kResolvedKeyOffset);
        }
        EXPECT_EQ(Work().turningFlag, 1) << c.yaw;
    }
    EXPECT_EQ(turnKeys, 0xF) << "each of the four turn motions for one of the four angles";
}

TEST_F(PlayerStandMoversTest, HitsPlayTheirKeyByTheKindBits)
{
    struct Case {
        int32_t act;
        int32_t flags;
        int32_t key;
    };
    const Case cases[] = {
        {PlayerAct::DMG_FRONT_S, 0x800, 72},  {PlayerAct::DMG_FRONT_S, 0x1000, 74},
        {PlayerAct::DMG_FRONT_S, 0x4000, 76}, {PlayerAct::DMG_FRONT_S, 0, 70},
        {PlayerAct::DMG_BACK_S, 0x4000, 86},  {PlayerAct::DMG_BACK_S, 0, 80},
        {PlayerAct::DMG_FRONT_L, 0, 71},      {PlayerAct::DMG_BACK_L, 0x800, 83},
        {PlayerAct::DMG_BACK_L, 0x4800, 83},  {PlayerAct::DMG_BACK_L, 0x4000, 87},
    };
    for (const Case& c : cases) {
        Work().hitFlags = c.flags;
        Enter(c.act);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.act << " " << c.flags;
        EXPECT_EQ(MoveMode(), 12);
        EXPECT_FLOAT_EQ(Timer(), 1.0f);
    }
}

TEST_F(PlayerStandMoversTest, AHeavyHitEndsByItsMotionAndClearsTheAimingHit)
{
    Work().hitWhileAiming = 1;
    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::DMG_FRONT_L;
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_FALSE(EndRequested());
    EXPECT_EQ(Work().hitWhileAiming, 1);
    SetMotion(Motion::Looped);
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_EQ(Work().hitWhileAiming, 0);
}

TEST_F(PlayerStandMoversTest, TheBattleEndReturnsToStandingWhenItsMotionEnded)
{
    Enter(PlayerAct::STAND_BATTLE_END);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 11 + kResolvedKeyOffset);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
}

}  // namespace
