// The catch-all checker: standing starts a turn, a walk or a run from the
// stick, turns to the camera under control, walks stop and runs end by the
// run counter, and a run to a target goes straight only when far and ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckStand;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr float kStandDegree = 0.017453292f;

Math::Vector4 Heading(float degrees)
{
    return Math::Vector4{std::sin(degrees * kStandDegree), 0.0f, std::cos(degrees * kStandDegree), 0.0f};
}

struct StandCase {
    const char* name;
    int32_t act;
    bool ended;
    bool stick;        // the stick moves
    float stickYaw;    // degrees from the facing, through the camera
    float cameraYaw;   // the camera's forward, degrees from the look facing
    bool careful;
    bool underControl;
    int32_t runCounter;
    int32_t next;
};

class PlayerStandCheckTest : public PlayerDecisionTest {
protected:
    void Apply(const StandCase& c)
    {
        NextAct() = c.act;
        Ended() = c.ended;
        Timer() = 0.0f;
        Work().facing = Heading(0.0f);
        Work().lookFacing = Heading(0.0f);
        Work().moveStick = c.stick ? Heading(0.0f) : Math::Vector4{};
        Work().cameraMoveDir = Heading(c.stickYaw);
        Work().latchedMoveDir = Heading(c.stickYaw);
        Work().cameraForward = Heading(c.cameraYaw);
        Work().carefulFlag = c.careful ? 1 : 0;
        Work().runCounter = c.runCounter;
        player->SetControlCountdown(c.underControl ? 15 : 0);
    }
};

TEST_F(PlayerStandCheckTest, StandingWalkingAndRunningFollowTheStickAndTheRunCounter)
{
    const StandCase cases[] = {
        {"a stick far off turns", 4, false, true, 120.0f, 0.0f, false, false, -1, PlayerAct::PAD_TURN},
        {"a stick at the turn limit turns", 4, false, true, 89.0f, 0.0f, false, false, -1, PlayerAct::PAD_TURN},
        {"a stick within the limit walks", 4, false, true, 88.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK},
        {"careful, she walks without turning", 4, false, true, 120.0f, 0.0f, true, false, -1, PlayerAct::PAD_WALK},
        {"under control, she walks", 4, false, true, 120.0f, 0.0f, false, true, -1, PlayerAct::PAD_WALK},
        {"under control, the camera behind turns her", 4, false, false, 0.0f, 150.0f, false, true, -1,
         PlayerAct::MANUAL_TURN},
        {"under control, the camera ahead keeps her", 4, false, false, 0.0f, 10.0f, false, true, -1, PlayerAct::STAND},
        {"the run counter above the threshold runs", 4, false, false, 0.0f, 0.0f, false, false, 4, PlayerAct::PAD_RUN_IN},
        {"at the threshold she stands", 4, false, false, 0.0f, 0.0f, false, false, 3, PlayerAct::STAND},
        {"a still stick stops the walk", 12, false, false, 0.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK_OUT},
        {"careful, a still stick stands at once", 12, false, false, 0.0f, 0.0f, true, false, -1,
         PlayerAct::STAND_IN_DEFAULT},
        {"the walk turns when the stick turns away", 12, false, true, 100.0f, 0.0f, false, false, -1,
         PlayerAct::PAD_TURN},
        {"the walk's stop ends standing", 13, true, false, 0.0f, 0.0f, false, false, -1, PlayerAct::STAND},
        {"the walk's stop walks on", 13, false, true, 10.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK},
        {"the walk runs", 12, false, true, 10.0f, 0.0f, false, false, 4, PlayerAct::PAD_RUN_IN},
        {"the run start runs once held long", 18, false, true, 0.0f, 0.0f, false, false, 21, PlayerAct::PAD_RUN},
        {"the run start waits", 18, false, true, 0.0f, 0.0f, false, false, 5, PlayerAct::PAD_RUN_IN},
        {"the run start let go walks", 18, false, true, 0.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK},
        {"the run start let go stands", 18, false, false, 0.0f, 0.0f, false, false, -1, PlayerAct::STAND},
        {"the run goes on", 19, false, true, 0.0f, 0.0f, false, false, 4, PlayerAct::PAD_RUN},
        {"the run at the threshold stops", 19, false, true, 0.0f, 0.0f, false, false, 3, PlayerAct::PAD_RUN_OUT},
        {"the run let go walks", 19, false, true, 0.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK},
        {"the turn's end walks", 8, true, true, 0.0f, 0.0f, false, false, -1, PlayerAct::PAD_WALK},
        {"the turn's end runs", 8, true, false, 0.0f, 0.0f, false, false, 4, PlayerAct::PAD_RUN_IN},
        {"the turn goes on", 8, false, true, 0.0f, 0.0f, false, false, -1, PlayerAct::PAD_TURN},
        {"the forced prod loop is kept", 72, true, true, 0.0f, 0.0f, false, false, 4, PlayerAct::EVENT_PROD_FORCE_LOOP},
    };
    for (const StandCase& c : cases) {
        Apply(c);
        Run<PLAYER_MAIN_ActCheckStand>();
        EXPECT_EQ(NextAct(), c.next) << c.name;
    }
}

TEST_F(PlayerStandCheckTest, ATurnToTheCameraFacesItsForward)
{
    Apply(StandCase{"", 4, false, false, 0.0f, 150.0f, false, true, -1, 0});
    Run<PLAYER_MAIN_ActCheckStand>();
    ASSERT_EQ(NextAct(), PlayerAct::MANUAL_TURN);
    EXPECT_NEAR(character->moveState.direction.x, Heading(150.0f).x, 1e-5f);
    EXPECT_NEAR(character->moveState.direction.z, Heading(150.0f).z, 1e-5f);
}

TEST_F(PlayerStandCheckTest, ARunToATargetGoesStraightOnlyWhenFarAndAhead)
{
    struct Case {
        const char* name;
        Math::Vector4 target;
        int32_t next;
    };
    const Case cases[] = {
        {"far ahead", {0.0f, 0.0f, 500.0f, 1.0f}, PlayerAct::MANUAL_RUN_TO_TARGET},
        {"near ahead", {0.0f, 0.0f, 200.0f, 1.0f}, PlayerAct::MANUAL_TURN_TO_TARGET},
        {"far aside", {500.0f, 0.0f, 100.0f, 1.0f}, PlayerAct::MANUAL_TURN_TO_TARGET},
    };
    for (const Case& c : cases) {
        NextAct() = PlayerAct::MANUAL_RUN_TO_TARGET_IN;
        Ended() = false;
        Work().facing = Heading(0.0f);
        character->moveState.SetTargetPoint(c.target);
        Run<PLAYER_MAIN_ActCheckStand>();
        EXPECT_EQ(NextAct(), c.next) << c.name;
        EXPECT_FLOAT_EQ(Timer(), 1.0f) << c.name;
    }
}

TEST_F(PlayerStandCheckTest, ZavuroConcentratesOnceHerSenseIsComplete)
{
    MakePlayer(3);
    player->SetSenseCounter(35);
    NextAct() = PlayerAct::STAND;
    Run<PLAYER_MAIN_ActCheckStand>();
    EXPECT_EQ(NextAct(), PlayerAct::STAND_ZAVURO_CONCENTRATION);
}

}  // namespace
}  // namespace decisiontest
