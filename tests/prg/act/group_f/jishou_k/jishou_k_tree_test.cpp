// JISHOU_K's combat tree: the knife cycle as one decision sequence (the
// knife pressure opening the knife warp, the neck mode right after it, the
// draw and its grapple), then the range bounds, the counters under a
// light hit, the reset warps and the follow-ups.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/jishou_k/jishou_k_nodes.h"
#include "act/group_f/jishou_k_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace JKTA = CharacterAct::GroupF::JishouKAct;
namespace JKTM = CharacterAct::GroupF::JishouKMode;
namespace JKT = CharacterAct::JISHOU_K_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class JishouKTreeTest : public testsupport::GroupFTreeRig<JKT::Root> {
protected:
    void SetUp() override
    {
        GroupFTreeRig::SetUp();
        bb.GetInt(K::CurrentAct) = JKTA::STAND;
        bb.GetInt(K::AttackPressure) = 30;
    }
    // A decision from `act` (the act before), with a draw at `draw`.
    int32_t DecideFrom(int32_t act, uint16_t draw)
    {
        bb.GetInt(K::CurrentAct) = act;
        bb.GetInt(K::ActAtStepStart) = act;
        testsupport::ScriptNextRandomValue(draw);
        Decide();
        return ChosenAct();
    }
};

TEST_F(JishouKTreeTest, TheKnifeCycle)
{
    // Without a knife, near: the knife warp takes no part and the pressures rise.
    bb.GetFloat(K::TargetDistance) = 250.0f;
    EXPECT_EQ(DecideFrom(JKTA::STAND, 0), JKTA::MOVE_BACK);
    EXPECT_EQ(WeightsOf(FindNode<JKT::NORMAL_MODE_SHORT_RANGE_ACTION>(root)),
              (std::vector<int32_t>{-150, 5, 5, 60, 50}));
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 33);
    EXPECT_EQ(bb.GetInt(K::BackOffCount), 1);

    // With 3 before a decision only the long range opens it; with 4 all do.
    struct Case {
        float distance;
        int32_t knife;
        int32_t weight;
    };
    for (const Case c : {Case{250.0f, 3, 0}, Case{400.0f, 3, 0}, Case{700.0f, 3, 50}, Case{250.0f, 4, 50},
                         Case{400.0f, 4, 50}}) {
        bb.GetFloat(K::TargetDistance) = c.distance;
        bb.GetInt(K::BackOffCount) = c.knife;
        bb.GetInt(K::AttackPressure) = 0;
        DecideFrom(JKTA::STAND, 0);
        const Act::CompositeBehaviorNode* range = FindNode<JKT::NORMAL_MODE_LONG_RANGE_ACTION>(root);
        if (c.distance < 300.0f)
            range = FindNode<JKT::NORMAL_MODE_SHORT_RANGE_ACTION>(root);
        else if (c.distance < 600.0f)
            range = FindNode<JKT::NORMAL_MODE_MIDDLE_RANGE_ACTION>(root);
        EXPECT_EQ(WeightsOf(range).front(), c.weight) << c.distance << " " << c.knife;
        EXPECT_EQ(bb.GetInt(K::BackOffCount), c.knife + 1);
        if (c.weight > 0) {
            EXPECT_EQ(ChosenAct(), JKTA::WARP_DRAW_KNIFE);
        }
    }
    EXPECT_EQ(Timer(), 2.0f);
    EXPECT_EQ(bb.GetFloat(K::ActDistance), 300.0f);
    EXPECT_GE(bb.GetFloat(K::ActAngle), 150.0f);
    EXPECT_LE(bb.GetFloat(K::ActAngle), 210.0f);
    EXPECT_EQ(bb.GetFloat(K::ActHeight), 0.0f);

    // The warp put the knife at the neck (mode 1): no warp away, draw or feint 35 to 65.
    bb.GetInt(K::BehaviorMode) = JKTM::NECK_KNIFE;
    EXPECT_EQ(DecideFrom(JKTA::WARP_DRAW_KNIFE, 0), JKTA::DRAW_KNIFE);
    EXPECT_EQ(WeightsOf(FindNode<JKT::NECK_MODE>(root)), (std::vector<int32_t>{35, 0, 65}));
    EXPECT_EQ(bb.GetInt(K::BackOffCount), 0);
    EXPECT_EQ(DecideFrom(JKTA::STAND, 65535), JKTA::FEINT_ATTACK);
    EXPECT_EQ(WeightsOf(FindNode<JKT::NECK_MODE>(root)), (std::vector<int32_t>{35, 55, 10}));

    // The drawn knife is used at once, whatever the mode and distance.
    bb.GetInt(K::BehaviorMode) = JKTM::KNIFE;
    bb.GetFloat(K::TargetDistance) = 2000.0f;
    bb.GetInt(K::AttackPressure) = 40;
    EXPECT_EQ(DecideFrom(JKTA::DRAW_KNIFE, 0), JKTA::SUICIDE_GRAPPLE);
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 0);
    // And a feint is followed by the immediate grapple.
    EXPECT_EQ(DecideFrom(JKTA::FEINT_ATTACK, 0), JKTA::DASH_GRAPPLE_IMMEDIATE);
}

TEST_F(JishouKTreeTest, RangeBoundsOfTheKnifeAndNormalModes)
{
    struct Case {
        int32_t mode;
        float distance;
        uint16_t draw;
        int32_t chosen;
    };
    const Case cases[] = {
        {JKTM::KNIFE, 299.0f, 0, JKTA::SUICIDE_GRAPPLE},
        {JKTM::KNIFE, 300.0f, 65535, JKTA::SUICIDE_GRAPPLE},  // the long range's second half
        {JKTM::NO_KNIFE, 300.0f, 0, JKTA::WARP_DRAW_KNIFE},   // middle: pressure 4 opens the warp
        {JKTM::CHANCE, 600.0f, 65535, JKTA::MOVE_TO_TARGET},  // long
    };
    for (const Case& c : cases) {
        bb.GetInt(K::BehaviorMode) = c.mode;
        bb.GetFloat(K::TargetDistance) = c.distance;
        bb.GetInt(K::BackOffCount) = 4;
        EXPECT_EQ(DecideFrom(JKTA::STAND, c.draw), c.chosen) << c.mode << " " << c.distance;
    }
    EXPECT_EQ(WeightsOf(FindNode<JKT::KNIFE_MODE_LONG_RANGE_ACTION>(root)), (std::vector<int32_t>{30, 30}));
}

TEST_F(JishouKTreeTest, ALightHitIsCounteredByTheHorizontalDistance)
{
    struct Case {
        float horizontal;
        int32_t chosen;
        int32_t pressure;  // after, from 30 (the light hit adds its own 10 last)
    };
    const Case cases[] = {{299.0f, JKTA::ATTACK, 10}, {300.0f, JKTA::FEINT_ATTACK, 40}, {600.0f, -1, 60}};
    for (const Case& c : cases) {
        bb.GetBool(K::ShotHit) = true;
        bb.GetFloat(K::TargetHorizontalDistance) = c.horizontal;
        bb.GetFloat(K::TargetDistance) = c.horizontal;
        bb.GetInt(K::AttackPressure) = 30;
        // The light hit's one-in-three, then the counter's pick.
        ASSERT_TRUE(testsupport::FindDraws({{0, 1000}, {0, 1000}, {0, 1000}}));
        Decide();
        if (c.chosen >= 0) {
            EXPECT_EQ(ChosenAct(), c.chosen) << c.horizontal;
        } else {
            // The walk, unless its own Check refuses it.
            EXPECT_TRUE(ChosenAct() == JKTA::MOVE_TO_TARGET || ChosenAct() == JKTA::STAND) << c.horizontal;
        }
        EXPECT_EQ(bb.GetInt(K::AttackPressure), c.pressure) << c.horizontal;
    }
}

TEST_F(JishouKTreeTest, BeyondThreeThousandTheGhostWarpsByWhatItWasDoing)
{
    struct Case {
        float distance;
        int32_t before;
        int32_t chosen;
    };
    const Case cases[] = {{3001.0f, JKTA::MOVE_TO_TARGET, JKTA::MOVE_WARP},
                          {3001.0f, JKTA::MOVE_BACK, JKTA::MOVE_WARP},
                          {3001.0f, JKTA::STAND, JKTA::WARP_RANDOM},
                          {3000.0f, JKTA::STAND, JKTA::MOVE_TO_TARGET}};
    for (int32_t mode : {int32_t{JKTM::NO_KNIFE}, int32_t{JKTM::NECK_KNIFE}, int32_t{JKTM::KNIFE}}) {
        for (const Case& c : cases) {
            if (c.distance <= 3000.0f && mode != JKTM::NO_KNIFE)
                continue;
            bb.GetInt(K::BehaviorMode) = mode;
            bb.GetFloat(K::TargetDistance) = c.distance;
            bb.GetInt(K::BackOffCount) = 0;
            EXPECT_EQ(DecideFrom(c.before, 65535), c.chosen) << mode << " " << c.before << " " << c.distance;
        }
    }
    // The front warp stays 1 to 2 s and lands 300 to 600 away; the back warp 0.5 to 3 s, 700 to 900.
    bb.GetFloat(K::TargetDistance) = 3001.0f;
    DecideFrom(JKTA::MOVE_BACK, 65535);
    EXPECT_GE(bb.GetFloat(K::ActDistance), 700.0f);
    EXPECT_LE(bb.GetFloat(K::ActDistance), 900.0f);
}

}  // namespace
