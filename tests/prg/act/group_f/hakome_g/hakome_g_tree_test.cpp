// HAKOME_G's combat tree as a decision table: the range actions' weights
// and counters, the bands, the transitions, the counter attack and the
// spacing from a crowding group member, each decided by the whole tree
// with scripted draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g/hakome_g_leaves.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "support/act/hakome_g_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace HgA = CharacterAct::GroupF::HakomeGAct;
namespace HgM = CharacterAct::GroupF::HakomeGMode;
namespace HgG = CharacterAct::HAKOME_G_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class HakomeGTreeTest : public testsupport::HakomeGTreeRig {};

TEST_F(HakomeGTreeTest, FirstShortFlyingDecisionWeighsMoveAttackAndWarpAndCountsUp)
{
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    bb.GetFloat(K::TargetDistance) = 250.0f;
    // t = int(100 x 3277 / 65535) = 5: the first unit of the attack's range.
    testsupport::ScriptNextRandomValue(3277);
    const uint32_t seed = qmx::math::GetRandomSeed();
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(testsupport::DrawsSince(seed), 1);
    EXPECT_EQ(WeightsOf(FindNode<HgG::FLYING_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{5, 65, 30, 0}));
    EXPECT_EQ(ChosenAct(), HgA::FLYING_ATTACK);
    EXPECT_EQ(Timer(), 999.0f);
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 10);
    EXPECT_EQ(bb.GetInt(K::WarpPressure), 1);
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 0);
    EXPECT_EQ(bb.GetInt(K::ResetCounter), 1);

    // One unit lower is the move, which backs off from a near target.
    bb.GetInt(K::CurrentAct) = 0;
    bb.GetInt(K::AttackPressure) = 0;
    bb.GetInt(K::SecondaryPressure) = 0;
    testsupport::ScriptNextRandomValue(3276);
    Decide();
    EXPECT_EQ(ChosenAct(), HgA::MOVE_BACK);
}

TEST_F(HakomeGTreeTest, BlockedSightLeavesTheAttackOutOfTheShortFlyingDraw)
{
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    bb.GetBool(K::PlayerSightBlocked) = true;
    // A draw at the top lands in the last unit of a sum of 35.
    testsupport::ScriptNextRandomValue(65535);
    Decide();
    EXPECT_EQ(WeightsOf(FindNode<HgG::FLYING_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{5, 0, 30, 0}));
    EXPECT_EQ(ChosenAct(), HgA::FLYING_ATTACK_WARP) << "the top of a sum of 35";
    // 6 of 35 is the warp, where on a sum of 100 it would be the attack.
    bb.GetInt(K::SecondaryPressure) = 0;
    bb.GetInt(K::CurrentAct) = 0;
    testsupport::ScriptNextRandomValue(11300);
    Decide();
    EXPECT_EQ(ChosenAct(), HgA::FLYING_ATTACK_WARP);
}

TEST_F(HakomeGTreeTest, FirstDecisionsOfEachRangeWeighAsTheirCountersSay)
{
    struct Case {
        const char* name;
        int32_t mode;
        float distance;
        std::vector<int32_t> weights;
        int32_t act;  // -1: any of the weighted
    };
    const std::vector<Case> cases = {
        {"long flying can only move", HgM::FLYING, 600.0f, {20, 70, 10, 0, 0}, -1},
        {"long crawl always approaches", HgM::CRAWL, 300.0f, {50, 0, -5}, HgA::MOVE_TO_TARGET},
        {"short crawl always grapples", HgM::CRAWL, 150.0f, {50, -5, -5}, HgA::CRAWL_GRAPPLE},
        {"middle ground weighs one to one", HgM::GROUND, 400.0f, {1, 1}, -1},
        {"middle flying", HgM::FLYING, 400.0f, {10, 35, 5, 50, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(K::BehaviorMode) = c.mode;
        bb.GetFloat(K::TargetHorizontalDistance) = c.distance;
        bb.GetFloat(K::TargetDistance) = c.distance;
        bb.GetFloat(K::GroundClearance) = 300.0f;
        bb.GetInt(K::AttackPressure) = 0;
        bb.GetInt(K::SecondaryPressure) = 0;
        bb.GetInt(K::ResetCounter) = 0;
        bb.GetInt(K::CurrentAct) = 0;
        EXPECT_EQ(Decide(), 1);
        const Act::CompositeBehaviorNode* range = nullptr;
        switch (c.mode) {
        case HgM::FLYING:
            range = c.distance >= 500.0f ? static_cast<Act::CompositeBehaviorNode*>(FindNode<HgG::FLYING_LONG_RANGE_ACTION>(root))
                                         : FindNode<HgG::FLYING_MIDDLE_RANGE_ACTION>(root);
            break;
        case HgM::CRAWL:
            range = c.distance >= 250.0f ? static_cast<Act::CompositeBehaviorNode*>(FindNode<HgG::CRAWL_LONG_RANGE_ACTION>(root))
                                         : FindNode<HgG::CRAWL_SHORT_RANGE_ACTION>(root);
            break;
        default: range = FindNode<HgG::GROUND_MIDDLE_RANGE_ACTION>(root); break;
        }
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(WeightsOf(range), c.weights);
        if (c.act >= 0) {
            EXPECT_EQ(ChosenAct(), c.act);
        }
        EXPECT_EQ(bb.GetInt(K::WarpPressure) > 0, true);
    }
}

TEST_F(HakomeGTreeTest, BandEdgesPickTheRangeActions)
{
    struct Case {
        float distance;
        bool flyingShort, flyingMiddle, flyingLong;
        bool crawlShort, crawlLong;
        bool groundShort, groundMiddle, groundLong;
        bool resetWarp;
    };
    const Case cases[] = {
        {99.9f, true, false, false, false, false, false, false, false, true},
        {100.0f, true, false, false, true, false, false, false, false, false},
        {229.9f, true, false, false, true, false, false, false, false, false},
        {230.0f, true, false, false, true, false, true, false, false, false},
        {250.0f, true, false, false, false, true, true, false, false, false},
        {300.0f, false, true, false, false, true, true, false, false, false},
        {350.0f, false, true, false, false, true, false, true, false, false},
        {500.0f, false, false, true, false, true, false, false, true, false},
        {699.9f, false, false, true, false, true, false, false, true, false},
        {700.0f, false, false, true, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        bb.GetFloat(K::TargetHorizontalDistance) = c.distance;
        EXPECT_EQ(FindNode<HgG::FLYING_SHORT_RANGE_ACTION>(root)->Check(bb), c.flyingShort);
        EXPECT_EQ(FindNode<HgG::FLYING_MIDDLE_RANGE_ACTION>(root)->Check(bb), c.flyingMiddle);
        EXPECT_EQ(FindNode<HgG::FLYING_LONG_RANGE_ACTION>(root)->Check(bb), c.flyingLong);
        EXPECT_EQ(FindNode<HgG::CRAWL_SHORT_RANGE_ACTION>(root)->Check(bb), c.crawlShort);
        EXPECT_EQ(FindNode<HgG::CRAWL_LONG_RANGE_ACTION>(root)->Check(bb), c.crawlLong);
        EXPECT_EQ(FindNode<HgG::GROUND_SHORT_RANGE_ACTION>(root)->Check(bb), c.groundShort);
        EXPECT_EQ(FindNode<HgG::GROUND_MIDDLE_RANGE_ACTION>(root)->Check(bb), c.groundMiddle);
        EXPECT_EQ(FindNode<HgG::GROUND_LONG_RANGE_ACTION>(root)->Check(bb), c.groundLong);
        EXPECT_EQ(FindNode<HgG::CHECK_RESET_WARP>(root)->Check(bb), c.resetWarp);
    }
    // Below the crawl and ground bands the mode subtree warps.
    bb.GetInt(K::BehaviorMode) = HgM::GROUND;
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    Decide();
    EXPECT_GE(ChosenAct(), HgA::WARP_TO_FLYING);
    EXPECT_LE(ChosenAct(), HgA::ANGUISH_WARP);
}

TEST_F(HakomeGTreeTest, AnAttackThatCannotStartFallsToTheCheckedStandAndAStandToAWarp)
{
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    bb.GetUInt(K::EngagingCount) = 1;
    bb.GetFloat(K::AngleFromTarget) = 45.0f;
    bb.GetInt(K::CurrentAct) = HgA::MOVE_BACK;
    testsupport::ScriptNextRandomValue(3277);
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(ChosenAct(), HgA::STAND);
    EXPECT_FLOAT_EQ(Timer(), 45.0f / 90.0f + 1.2f);

    // After a stand the checked stand does not follow itself.
    testsupport::ScriptNextRandomValue(3277);
    EXPECT_EQ(Decide(), 1);
    EXPECT_GE(ChosenAct(), HgA::WARP_TO_FLYING);
    EXPECT_LE(ChosenAct(), HgA::ANGUISH_WARP);
}

TEST_F(HakomeGTreeTest, CounterAttackGoesStraightInOnlyWhenNearAndAhead)
{
    struct Case {
        float distance;
        float head;
        int32_t act;
    };
    const Case cases[] = {{399.0f, -90.0f, HgA::FLYING_ATTACK},
                          {400.0f, -90.0f, HgA::FLYING_ATTACK_WARP},
                          {399.0f, 60.0f, HgA::FLYING_ATTACK_WARP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.head);
        bb.GetInt(K::CurrentAct) = 0;
        bb.GetBool(K::ShotHit) = true;
        bb.GetFloat(K::TargetHorizontalDistance) = c.distance;
        bb.GetFloat(K::HeadSignedAngle) = c.head;
        bb.GetInt(K::WarpPressure) = 0;
        // The light hit's draw of 1 in 2 picks its children.
        testsupport::ScriptNextRandomValue(0);
        Decide();
        EXPECT_EQ(ChosenAct(), c.act);
        EXPECT_EQ(bb.GetInt(K::WarpPressure), 1);
    }
    // Not while others attack, and not off the flying posture.
    bb.GetUInt(K::EngagingCount) = 1;
    EXPECT_FALSE(FindNode<HgG::COUNTER_ATTACK>(root)->Check(bb));
    bb.GetUInt(K::EngagingCount) = 0;
    bb.GetInt(K::BehaviorMode) = HgM::GROUND;
    EXPECT_FALSE(FindNode<HgG::COUNTER_ATTACK>(root)->Check(bb));
}

TEST_F(HakomeGTreeTest, TransitionsFollowTheActThatRan)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t mode;
        float angle;
        float distance;
        int32_t resets;
        int32_t act;  // -1: a warp of WARP_RANDOM
    };
    const Case cases[] = {
        {"grasp stands a moment", HgA::GRASP, HgM::FLYING, 0.0f, 400.0f, 0, HgA::STAND},
        {"attack that left the target behind", HgA::FLYING_ATTACK, HgM::FLYING, 121.0f, 300.0f, 0, HgA::FLYING_ATTACK_BACK},
        {"attack not far enough", HgA::FLYING_ATTACK, HgM::FLYING, 121.0f, 299.0f, 1, -2},
        {"down grapple resets", HgA::FLYING_DOWN_GRAPPLE, HgM::FLYING, 0.0f, 400.0f, 0, -1},
        {"two attacks reset", HgA::FLYING_ATTACK_BACK, HgM::FLYING, 0.0f, 400.0f, 2, -1},
        {"attack warp attacks", HgA::FLYING_ATTACK_WARP, HgM::FLYING, 0.0f, 400.0f, 0, HgA::FLYING_ATTACK},
        {"grapple warp grapples", HgA::CRAWL_GRAPPLE_WARP, HgM::CRAWL, 0.0f, 400.0f, 0, HgA::CRAWL_GRAPPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(K::CurrentAct) = c.previous;
        bb.GetInt(K::BehaviorMode) = c.mode;
        bb.GetFloat(K::TargetAngle) = c.angle;
        bb.GetFloat(K::TargetHorizontalDistance) = c.distance;
        bb.GetFloat(K::TargetDistance) = c.distance;
        bb.GetInt(K::ResetCounter) = c.resets;
        Decide();
        if (c.act == -1) {
            EXPECT_GE(ChosenAct(), HgA::WARP_TO_FLYING);
            EXPECT_LE(ChosenAct(), HgA::ANGUISH_WARP);
        } else if (c.act == -2) {
            EXPECT_NE(ChosenAct(), HgA::FLYING_ATTACK_BACK);
        } else {
            EXPECT_EQ(ChosenAct(), c.act);
        }
    }
}

TEST_F(HakomeGTreeTest, DamageReactionTransitionRisesACrawlerOneTimeInThree)
{
    auto* rise = FindNode<HgG::DAMAGE_REACTION_TRANSITION>(root);
    ASSERT_NE(rise, nullptr);
    bb.GetInt(K::CurrentAct) = HgA::DAMAGE_REACTION_CRAWL;
    for (int32_t mode : {HgM::FLYING, HgM::GROUND}) {
        bb.GetInt(K::BehaviorMode) = mode;
        const uint32_t seed = qmx::math::GetRandomSeed();
        EXPECT_FALSE(rise->Check(bb));
        EXPECT_EQ(testsupport::DrawsSince(seed), 0) << "no draw off the crawl";
    }
    bb.GetInt(K::BehaviorMode) = HgM::CRAWL;
    testsupport::ScriptNextRandomValue(21846);  // just above a third
    EXPECT_FALSE(rise->Check(bb));
    testsupport::ScriptNextRandomValue(21844);
    EXPECT_TRUE(rise->Check(bb));
    bb.GetBool(K::PlayerAreaFlag) = true;
    testsupport::ScriptNextRandomValue(0);
    EXPECT_FALSE(rise->Check(bb));
}

TEST_F(HakomeGTreeTest, OverlapCheckMovesByTheCrowdingMembersBearing)
{
    struct Case {
        float bearing;
        int32_t act;
    };
    const Case cases[] = {{0.0f, HgA::MOVE_TO_TARGET},    {-30.0f, HgA::MOVE_TO_TARGET}, {30.0f, HgA::MOVE_TO_TARGET},
                          {-30.5f, HgA::MOVE_LEFT},       {-149.5f, HgA::MOVE_LEFT},     {30.5f, HgA::MOVE_RIGHT},
                          {149.5f, HgA::MOVE_RIGHT},      {150.0f, HgA::MOVE_BACK},      {-150.0f, HgA::MOVE_BACK},
                          {180.0f, HgA::MOVE_BACK}};
    auto* overlap = FindNode<HgG::OVERLAP_CHECK>(root);
    ASSERT_NE(overlap, nullptr);
    bb.GetFloat(K::TargetHorizontalDistance) = 400.0f;
    bb.GetUInt(K::GroupSize) = 2;
    bb.GetFloat(K::NearestMemberDistance) = 44.0f;
    EXPECT_TRUE(overlap->Check(bb));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        bb.GetFloat(K::NearestMemberAngle) = c.bearing;
        bb.GetInt(K::CurrentAct) = 0;
        Decide();
        EXPECT_EQ(ChosenAct(), c.act);
    }
    bb.GetFloat(K::NearestMemberDistance) = 45.0f;
    EXPECT_FALSE(overlap->Check(bb));
    bb.GetFloat(K::NearestMemberDistance) = 10.0f;
    bb.GetUInt(K::GroupSize) = 1;
    EXPECT_FALSE(overlap->Check(bb));
}

TEST_F(HakomeGTreeTest, OwnLeavesWriteTheirActsTimersAndParameters)
{
    // FLYING_ATTACK_WARP draws the angle, then the height.
    testsupport::ScriptNextRandomValue(65535);
    FindNode<HgG::FLYING_ATTACK_WARP>(root)->Run(bb);
    EXPECT_EQ(ChosenAct(), HgA::FLYING_ATTACK_WARP);
    EXPECT_EQ(Timer(), 2.0f);
    EXPECT_EQ(bb.GetFloat(K::ActAngle), 20.0f);
    EXPECT_EQ(bb.GetFloat(K::ActDistance), 400.0f);
    EXPECT_GE(bb.GetFloat(K::ActHeight), 50.0f);

    bb.GetFloat(K::AngleFromTarget) = 90.0f;
    FindNode<HgG::CRAWL_GRAPPLE_WARP>(root)->Run(bb);
    EXPECT_EQ(ChosenAct(), HgA::CRAWL_GRAPPLE_WARP);
    EXPECT_FLOAT_EQ(Timer(), 1.5f);
    EXPECT_EQ(bb.GetFloat(K::ActAngle), 0.0f);
    EXPECT_EQ(bb.GetFloat(K::ActDistance), 200.0f);
    EXPECT_EQ(bb.GetFloat(K::ActHeight), 0.0f);

    testsupport::ScriptNextRandomValue(0);
    FindNode<HgG::MOVE_LEFT>(root)->Run(bb);
    EXPECT_FLOAT_EQ(Timer(), 2.0f + 3.167f);
    testsupport::ScriptNextRandomValue(65535);
    FindNode<HgG::MOVE_RIGHT>(root)->Run(bb);
    EXPECT_FLOAT_EQ(Timer(), 3.0f + 2.0f + 6.333f);

    bb.GetInt(K::SecondaryPressure) = 9;
    bb.GetInt(K::ResetCounter) = 3;
    testsupport::ScriptNextRandomValue(65535);
    bb.GetBool(K::DamageHit) = true;
    bb.GetInt(K::CurrentAct) = HgA::ANGUISH;
    auto* inbox = FindNode<HgG::INBOX>(root);
    EXPECT_TRUE(inbox->Check(bb));
    inbox->Run(bb);
    EXPECT_EQ(ChosenAct(), HgA::INBOX);
    EXPECT_EQ(Timer(), 15.0f);
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 0);
    EXPECT_EQ(bb.GetInt(K::ResetCounter), 0);
    EXPECT_FALSE(inbox->Check(bb)) << "a damaging hit in the box is no morrow hit";

    bb.GetFloat(K::GroundClearance) = 170.0f;
    EXPECT_FALSE(FindNode<HgG::MOVE_DOWN>(root)->Check(bb));
    bb.GetFloat(K::GroundClearance) = 170.5f;
    EXPECT_TRUE(FindNode<HgG::MOVE_DOWN>(root)->Check(bb));
}

}  // namespace
