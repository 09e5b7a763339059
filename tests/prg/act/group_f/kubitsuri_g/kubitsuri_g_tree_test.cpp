// KUBITSURI_G's combat tree: the first decisions after start-up, the
// choice after an attack or a dash, the counter attack's mode, the look
// around that cannot follow itself, the reset warp and the move warp's draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_nodes.h"
#include "act/group_f/kubitsuri_g_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"
#include "support/act/tree_shape.h"

namespace kubitsuri_g_tree_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriGAct;
namespace M = CharacterAct::GroupF::KubitsuriGMode;
namespace N = CharacterAct::KUBITSURI_G_ComBehavior;
using testsupport::WeightsOf;

class KubitsuriGTreeTest : public testsupport::GroupFTreeRig<N::Root> {};

TEST_F(KubitsuriGTreeTest, TheRootHoldsItsSixteenChildrenInOrder)
{
    ASSERT_EQ(root->GetChildCount(), 16);
    EXPECT_TRUE((testsupport::HasShape<N::DAMAGE_TRANSITION, N::CHANCE>(root->GetChild(9))));
    EXPECT_TRUE((testsupport::HasShape<N::GROUND_MODE, N::GROUND_DOWN_GRAPPLE, N::GROUND_ATTACK_TRANSITION,
                                       N::GROUND_SHORT_RANGE_ACTION, N::GROUND_MIDDLE_RANGE_ACTION,
                                       N::GROUND_LONG_RANGE_ACTION, N::STAND>(root->GetChild(14))));
    auto* search = testsupport::FindNode<N::SEARCH_ACTION>(root);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(WeightsOf(search), (std::vector<int32_t>{0, 30, 70})) << "as built";
}

TEST_F(KubitsuriGTreeTest, FirstDecisionsAfterStartUpWeighTheStartingPressure)
{
    struct Case {
        const char* name;
        float distance;
        std::vector<int32_t> weights;
    };
    const Case cases[] = {
        {"short", 100.0f, {50, 50, 20, -30}},
        {"middle", 400.0f, {60, 10, 40, 40, -30, -10}},
        {"long", 700.0f, {45, 5, 10, 20, 20, -30, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts fresh: an attack the last case drew would send
        // this decision to the transition after an attack instead.
        bb.GetInt(K::CurrentAct) = 0;
        bb.GetInt(K::AttackPressure) = 40;
        bb.GetInt(K::WarpPressure) = 0;
        bb.GetInt(K::BehaviorMode) = M::GROUND;
        bb.GetFloat(K::TargetDistance) = c.distance;
        Decide();
        const Act::CompositeBehaviorNode* node = nullptr;
        if (c.distance < 300.0f)
            node = testsupport::FindNode<N::GROUND_SHORT_RANGE_ACTION>(root);
        else if (c.distance < 600.0f)
            node = testsupport::FindNode<N::GROUND_MIDDLE_RANGE_ACTION>(root);
        else
            node = testsupport::FindNode<N::GROUND_LONG_RANGE_ACTION>(root);
        EXPECT_EQ(WeightsOf(node), c.weights);
    }
}

TEST_F(KubitsuriGTreeTest, AfterAnAttackBackOffTwiceInThreeAfterADashOnlyTheWarp)
{
    bb.GetInt(K::BehaviorMode) = M::GROUND;
    bb.GetInt(K::CurrentAct) = A::GROUND_ATTACK;
    auto* t = RunNode<N::GROUND_ATTACK_TRANSITION>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WeightsOf(t), (std::vector<int32_t>{2, 1, 0}));
    for (int32_t dash : {A::HANGED_DASH_ATTACK, A::HANGED_DASH_ATTACK_IMMEDIATE}) {
        bb.GetInt(K::CurrentAct) = dash;
        bb.GetFloat(K::TargetDistance) = 400.0f;
        Decide();
        EXPECT_EQ(WeightsOf(t), (std::vector<int32_t>{0, 0, 1}));
        EXPECT_EQ(ChosenAct(), A::WARP_RANDOM);
    }
    // Picked after an attack, the move warp fails (the act is no walk) and
    // the range actions decide.
    bb.GetInt(K::CurrentAct) = A::CHOKING_GRAPPLE;
    bb.GetFloat(K::TargetDistance) = 700.0f;
    ASSERT_TRUE(testsupport::FindDraws({{50000, 60000}}));
    Decide();
    EXPECT_NE(ChosenAct(), A::GROUND_MOVE_WARP);
    EXPECT_NE(ChosenAct(), A::GROUND_MOVE_BACK);
}

TEST_F(KubitsuriGTreeTest, NoCounterAttackWhileHanging)
{
    auto* counter = testsupport::FindNode<N::GROUND_COUNTER_ATTACK>(root);
    ASSERT_NE(counter, nullptr);
    bb.GetInt(K::BehaviorMode) = M::FLYING;
    EXPECT_FALSE(counter->Check(bb));
    bb.GetInt(K::BehaviorMode) = M::GROUND;
    EXPECT_TRUE(counter->Check(bb));
    bb.GetUInt(K::EngagingCount) = 1;
    EXPECT_FALSE(counter->Check(bb));
    bb.GetUInt(K::EngagingCount) = 0;
    bb.GetFloat(K::TargetHorizontalDistance) = 200.0f;
    counter->Run(bb);
    EXPECT_EQ(WeightsOf(counter), (std::vector<int32_t>{70, 15, 15}));
}

TEST_F(KubitsuriGTreeTest, LookAroundNeverFollowsItself)
{
    bb.GetInt(K::BehaviorMode) = M::SEARCH;
    bb.GetFloat(K::TargetDistance) = 800.0f;
    for (int32_t look : {A::LOOK_AROUND_A, A::LOOK_AROUND_B}) {
        SCOPED_TRACE(look);
        bb.GetInt(K::CurrentAct) = look;
        bb.GetInt(K::WarpPressure) = 100000;
        testsupport::ScriptNextRandomValue(testsupport::kRandomZero);  // the search picks the look around
        Decide();
        EXPECT_EQ(ChosenAct(), A::STAND);
        EXPECT_EQ(bb.GetInt(K::WarpPressure), 0) << "spent by the search all the same";
    }
    bb.GetInt(K::CurrentAct) = A::STAND;
    bb.GetInt(K::WarpPressure) = 100000;
    ASSERT_TRUE(testsupport::FindDraws({{0, 10}, {0, 65535}, {65000, 65535}}));
    Decide();
    EXPECT_EQ(ChosenAct(), A::LOOK_AROUND_B);
}

TEST_F(KubitsuriGTreeTest, ResetWarpGetsATimerShorterThanItsVanish)
{
    bb.GetInt(K::BehaviorMode) = M::SEARCH;
    bb.GetFloat(K::TargetDistance) = 2600.0f;
    bb.GetInt(K::WarpPressure) = 30;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Decide();
    EXPECT_EQ(ChosenAct(), A::GROUND_MOVE_WARP);
    EXPECT_FLOAT_EQ(Timer(), 0.3f);
    EXPECT_FLOAT_EQ(bb.GetFloat(K::ActDistance), 2300.0f);
    EXPECT_EQ(bb.GetInt(K::WarpPressure), 0);
}

TEST_F(KubitsuriGTreeTest, FrontMoveWarpDrawsTimerDistanceSideAngleInOrder)
{
    auto* warp = testsupport::FindNode<N::GROUND_FRONT_MOVE_WARP>(root);
    ASSERT_NE(warp, nullptr);
    bb.GetInt(K::CurrentAct) = A::GROUND_MOVE_TO_TARGET;
    ASSERT_TRUE(warp->Check(bb));
    // A short timer, a far distance, behind the target, the least angle.
    ASSERT_TRUE(testsupport::FindDraws({{0, 6553}, {58982, 65535}, {49152, 65535}, {0, 6553}}));
    const uint32_t seed = qmx::math::GetRandomSeed();
    warp->Run(bb);
    EXPECT_EQ(testsupport::DrawsSince(seed), 4);
    EXPECT_EQ(ChosenAct(), A::GROUND_MOVE_WARP);
    EXPECT_GE(Timer(), 1.0f);
    EXPECT_LE(Timer(), 1.1f);
    EXPECT_GE(bb.GetFloat(K::ActDistance), 570.0f);
    EXPECT_GE(bb.GetFloat(K::ActAngle), 165.0f);
    EXPECT_LE(bb.GetFloat(K::ActAngle), 168.0f);
}

}  // namespace kubitsuri_g_tree_test
