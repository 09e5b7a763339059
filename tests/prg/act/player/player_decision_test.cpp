// The decision vocabulary the checkers share, shown through the checkers
// that use it: the resume decision's run threshold, and the evade test.
#include <gtest/gtest.h>

#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_ActCheckStand;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr Math::Vector4 kStickForward{0.0f, 0.0f, 1.0f, 0.0f};

TEST_F(PlayerDecisionTest, TheResumeDecisionRunsAboveTheThresholdAndWalksBelowIt)
{
    struct Case {
        const char* name;
        int32_t runCounter;
        bool stick;
        bool finder;
        int32_t act;
    };
    const Case cases[] = {
        {"above the threshold runs", 4, false, false, PlayerAct::PAD_RUN_IN},
        {"at the threshold neither runs nor walks", 3, true, false, PlayerAct::STAND},
        {"at the threshold the Finder still comes up", 3, true, true, PlayerAct::CAM_IN_INIT},
        {"below the threshold walks", 2, true, false, PlayerAct::PAD_WALK},
        {"not running walks", -1, true, false, PlayerAct::PAD_WALK},
        {"a still stick stands", 2, false, false, PlayerAct::STAND},
    };
    for (const Case& c : cases) {
        NextAct() = PlayerAct::STAND_ZAVURO_CHANGE_STATUS_SP;
        Ended() = true;
        Timer() = 0.0f;
        Work().runCounter = c.runCounter;
        Work().moveStick = c.stick ? kStickForward : Math::Vector4{};
        Work().finderPressed = c.finder ? 1 : 0;
        Run<PLAYER_MAIN_ActCheckStand>();
        EXPECT_EQ(NextAct(), c.act) << c.name;
        EXPECT_FLOAT_EQ(Timer(), 1.0f) << c.name;
    }
}

TEST_F(PlayerDecisionTest, TheResumeDecisionWaitsForTheActsEnd)
{
    NextAct() = PlayerAct::STAND_ZAVURO_CHANGE_STATUS_NORMAL;
    Ended() = false;
    Work().runCounter = 10;
    Run<PLAYER_MAIN_ActCheckStand>();
    EXPECT_EQ(NextAct(), PlayerAct::STAND_ZAVURO_CHANGE_STATUS_NORMAL);
    EXPECT_FLOAT_EQ(Timer(), 1.0f) << "held";
}

TEST_F(PlayerDecisionTest, TheThresholdIsATuningValue)
{
    Params().runThreshold = 10;
    NextAct() = PlayerAct::STAND_ZAVURO_CHANGE_STATUS_SP;
    Ended() = true;
    Work().runCounter = 4;
    Work().moveStick = kStickForward;
    Run<PLAYER_MAIN_ActCheckStand>();
    EXPECT_EQ(NextAct(), PlayerAct::PAD_WALK);
}

}  // namespace
}  // namespace decisiontest
