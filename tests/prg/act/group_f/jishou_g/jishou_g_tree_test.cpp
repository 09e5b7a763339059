// JISHOU_G's combat tree as a decision table: the ghost form's and the
// living form's range weights, the suicide's pressures, the follow-ups of
// a feint and of a hit, the reset warp, and the counter under a light hit
// that stays out of reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/jishou_g/jishou_g_nodes.h"
#include "act/group_f/jishou_g_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace JGTA = CharacterAct::GroupF::JishouGAct;
namespace JGTM = CharacterAct::GroupF::JishouGMode;
namespace JGT = CharacterAct::JISHOU_G_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class JishouGTreeTest : public testsupport::GroupFTreeRig<JGT::Root> {
protected:
    void SetUp() override
    {
        GroupFTreeRig::SetUp();
        bb.GetInt(K::CurrentAct) = JGTA::STAND;
        bb.GetInt(K::AttackPressure) = 40;
    }
};

TEST_F(JishouGTreeTest, TheGhostFormsShortRangeWeighsTenSeventySeventyEighty)
{
    bb.GetInt(K::BehaviorMode) = JGTM::SUICIDED;
    bb.GetFloat(K::TargetDistance) = 250.0f;
    testsupport::ScriptNextRandomValue(65535);
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(WeightsOf(FindNode<JGT::SUICIDED_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{10, 70, 70, 80}));
    EXPECT_EQ(ChosenAct(), JGTA::DASH_ATTACK);
    EXPECT_EQ(Timer(), 999.0f);
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 0);
    EXPECT_EQ(bb.GetInt(K::KindCounter), 1);

    // The Finder circle adds 50 to the attacks.
    bb.GetBool(K::FinderCircleFlag) = true;
    bb.GetInt(K::AttackPressure) = 40;
    bb.GetInt(K::CurrentAct) = JGTA::STAND;
    testsupport::ScriptNextRandomValue(0);
    Decide();
    EXPECT_EQ(WeightsOf(FindNode<JGT::SUICIDED_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{10, 120, 120, 130}));
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 45);
}

TEST_F(JishouGTreeTest, TheLivingShortRangeNeverChoosesSuicideBeforeTwoBackOffs)
{
    bb.GetFloat(K::TargetDistance) = 250.0f;
    struct Case {
        int32_t backOffs;
        int32_t suicideWeight;
    };
    for (const Case c : {Case{0, -10}, Case{1, 0}, Case{2, 10}}) {
        bb.GetInt(K::CurrentAct) = JGTA::STAND;
        bb.GetInt(K::BackOffCount) = c.backOffs;
        bb.GetInt(K::SecondaryPressure) = 0;
        testsupport::ScriptNextRandomValue(65535);
        Decide();
        EXPECT_EQ(WeightsOf(FindNode<JGT::LIVE_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{20, c.suicideWeight}));
        EXPECT_EQ(ChosenAct(), c.backOffs < 2 ? JGTA::MOVE_BACK : JGTA::SUICIDE) << c.backOffs;
        EXPECT_EQ(bb.GetInt(K::SecondaryPressure), c.backOffs < 2 ? 5 : 0);
    }
}

TEST_F(JishouGTreeTest, TheLivingMiddleRangeAttacksFromAPressureOfEleven)
{
    bb.GetFloat(K::TargetDistance) = 400.0f;
    struct Case {
        int32_t pressure;
        int32_t attackWeight;
    };
    for (const Case c : {Case{10, 0}, Case{11, 1}}) {
        bb.GetInt(K::CurrentAct) = JGTA::STAND;
        bb.GetInt(K::AttackPressure) = c.pressure;
        bb.GetInt(K::SecondaryPressure) = 0;
        testsupport::ScriptNextRandomValue(65535);
        Decide();
        const std::vector<int32_t> w = WeightsOf(FindNode<JGT::LIVE_MIDDLE_RANGE_ACTION>(root));
        EXPECT_EQ(w, (std::vector<int32_t>{10, c.pressure + 40, -20, c.attackWeight}));
        EXPECT_EQ(ChosenAct(), c.attackWeight > 0 ? JGTA::ATTACK : JGTA::LIVE_DASH_GRAPPLE);
    }
}

TEST_F(JishouGTreeTest, TheLivingLongRangeWeighsTheGrappleWithTheRaisedPressure)
{
    bb.GetFloat(K::TargetDistance) = 500.0f;
    bb.GetInt(K::SecondaryPressure) = 30;
    testsupport::ScriptNextRandomValue(0);
    Decide();
    EXPECT_EQ(WeightsOf(FindNode<JGT::LIVE_LONG_RANGE_ACTION>(root)), (std::vector<int32_t>{40, 50, 20}));
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 50);
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 35);
}

TEST_F(JishouGTreeTest, AFeintIsFollowedByTheImmediateGrappleWhereverTheTargetIs)
{
    for (int32_t mode : {JGTM::LIVE, JGTM::SUICIDED}) {
        bb.GetInt(K::BehaviorMode) = mode;
        bb.GetInt(K::CurrentAct) = JGTA::FEINT_ATTACK;
        bb.GetFloat(K::TargetDistance) = 2000.0f;
        Decide();
        EXPECT_EQ(ChosenAct(), JGTA::DASH_GRAPPLE_IMMEDIATE) << mode;
    }
}

TEST_F(JishouGTreeTest, TheResetWarpCountsAttacksOnlyInTheGhostForm)
{
    struct Case {
        int32_t mode;
        int32_t attacks;
        float distance;
        bool warps;
    };
    const Case cases[] = {{JGTM::LIVE, 10, 400.0f, false},   {JGTM::LIVE, 0, 3001.0f, true},
                          {JGTM::LIVE, 0, 3000.0f, false},   {JGTM::SUICIDED, 4, 400.0f, true},
                          {JGTM::SUICIDED, 3, 400.0f, false}};
    for (const Case& c : cases) {
        bb.GetInt(K::BehaviorMode) = c.mode;
        bb.GetInt(K::KindCounter) = c.attacks;
        bb.GetInt(K::CurrentAct) = JGTA::STAND;
        bb.GetFloat(K::TargetDistance) = c.distance;
        Decide();
        EXPECT_EQ(ChosenAct() == JGTA::WARP_RANDOM, c.warps) << c.mode << " " << c.attacks << " " << c.distance;
    }
}

TEST_F(JishouGTreeTest, AHitReactionInTheLivingFormEndsInSuicideOnceThereIsPressure)
{
    for (int32_t pressure : {0, 1}) {
        bb.GetInt(K::CurrentAct) = JGTA::DAMAGE_REACTION;
        bb.GetInt(K::SecondaryPressure) = pressure;
        bb.GetInt(K::BackOffCount) = 3;
        bb.GetFloat(K::TargetDistance) = 400.0f;
        Decide();
        EXPECT_EQ(ChosenAct() == JGTA::SUICIDE, pressure == 1) << pressure;
    }
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 0);
    EXPECT_EQ(bb.GetInt(K::BackOffCount), 0);
}

TEST_F(JishouGTreeTest, ALightHitNeverReachesTheCounterInEitherForm)
{
    bb.GetBool(K::ShotHit) = true;
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    bb.GetFloat(K::TargetDistance) = 200.0f;
    for (int32_t mode : {JGTM::LIVE, JGTM::SUICIDED}) {
        for (uint16_t draw : {uint16_t{0}, uint16_t{20000}, uint16_t{40000}, uint16_t{65535}}) {
            bb.GetInt(K::BehaviorMode) = mode;
            bb.GetInt(K::CurrentAct) = JGTA::STAND;
            testsupport::ScriptNextRandomValue(draw);
            Decide();
            EXPECT_NE(ChosenAct(), JGTA::FEINT_ATTACK) << mode << " " << draw;
            EXPECT_NE(ChosenAct(), JGTA::DASH_GRAPPLE_IMMEDIATE) << mode << " " << draw;
        }
    }
}

}  // namespace
