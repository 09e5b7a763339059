// KUBITSURI_K's combat tree: the shape of its mode subtrees, the
// follow-ups of an act that has just ended, the trap, the range actions'
// weights and the slide side, and the ground subtree's fall-throughs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_nodes.h"
#include "act/group_f/kubitsuri_k_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"
#include "support/act/tree_shape.h"

namespace kubitsuri_k_tree_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriKAct;
namespace M = CharacterAct::GroupF::KubitsuriKMode;
namespace N = CharacterAct::KUBITSURI_K_ComBehavior;
using testsupport::WeightsOf;

class KubitsuriKTreeTest : public testsupport::GroupFTreeRig<N::Root> {};

TEST_F(KubitsuriKTreeTest, TheRootHoldsItsTwentyChildrenInOrder)
{
    ASSERT_EQ(root->GetChildCount(), 20);
    EXPECT_TRUE((testsupport::HasShape<N::TRAP_MODE, N::FACE_TO_TARGET>(root->GetChild(16))));
    EXPECT_TRUE((testsupport::HasShape<N::HANGED_MODE, N::HANGED_DOWN_GRAPPLE, N::HANGED_ATTACK_TRANSITION,
                                       N::FACE_TO_TARGET_TRANSITION, N::FACE_UP_TRANSITION,
                                       N::HANGED_SHORT_RANGE_ACTION, N::HANGED_MIDDLE_RANGE_ACTION,
                                       N::HANGED_LONG_RANGE_ACTION>(root->GetChild(17))));
    EXPECT_TRUE((testsupport::HasShape<N::GROUND_MODE, N::GROUND_DOWN_GRAPPLE, N::GROUND_ATTACK_TRANSITION,
                                       N::GROUND_SHORT_RANGE_ACTION, N::GROUND_LONG_RANGE_ACTION>(root->GetChild(18))));
    EXPECT_TRUE((testsupport::HasShape<N::DAMAGE_REACTION_S, N::HANGED_COUNTER_ATTACK, N::GROUND_COUNTER_ATTACK>(
        root->GetChild(8))));
    EXPECT_TRUE((testsupport::HasShape<N::STAND>(root->GetChild(19))));
}

TEST_F(KubitsuriKTreeTest, AnActThatEndedIsFollowedByItsTransition)
{
    struct Case {
        const char* name;
        int32_t ended;
        int32_t mode;
        std::function<void(Act::Blackboard&)> keys;
        std::vector<int32_t> next;
    };
    const Case cases[] = {
        {"hanging hit", A::HANGED_DAMAGE_REACTION, M::FLYING, {}, {A::HANGED_MOVE_WARP_LEFT, A::HANGED_MOVE_WARP_RIGHT}},
        {"rope drop over ground", A::HANGED_DAMAGE_REACTION_HIT_ROPE, M::GROUND,
         [](Act::Blackboard& b) { b.GetFloat(K::GroundClearance) = 5.0f; }, {A::CHANCE}},
        {"ground hit", A::GROUND_DAMAGE_REACTION, M::GROUND, {}, {A::GROUND_MOVE_WARP}},
        {"hurl", A::HANGED_HURL_ATTACK, M::FLYING, {}, {A::WARP_RANDOM}},
        {"grapple, target near", A::CHOKING_GRAPPLE, M::GROUND,
         [](Act::Blackboard& b) { b.GetFloat(K::TargetDistance) = 80.0f; }, {A::GROUND_MOVE_BACK}},
        {"grapple, target farther", A::GROUND_DOWN_GRAPPLE, M::GROUND,
         [](Act::Blackboard& b) { b.GetFloat(K::TargetDistance) = 150.0f; }, {A::GROUND_MOVE_WARP}},
        {"turned, in front", A::FACE_TO_TARGET, M::FLYING,
         [](Act::Blackboard& b) {
             b.GetFloat(K::TargetAngle) = 2.0f;
             b.GetFloat(K::SignedAngleFromTarget) = -30.0f;
         },
         {A::FACE_UP}},
        {"turned, aside", A::FACE_TO_TARGET, M::FLYING,
         [](Act::Blackboard& b) {
             b.GetFloat(K::TargetAngle) = 2.0f;
             b.GetFloat(K::SignedAngleFromTarget) = 31.0f;
         },
         {A::WARP_RANDOM}},
        {"not turned yet", A::FACE_TO_TARGET, M::FLYING, [](Act::Blackboard& b) { b.GetFloat(K::TargetAngle) = 5.0f; },
         {A::HANGED_HURL_ATTACK_WARP}},
        {"face-up", A::FACE_UP, M::FLYING, {}, {A::HANG_UP_GRAPPLE_WARP}},
        {"chance, target behind on the left", A::CHANCE, M::GROUND,
         [](Act::Blackboard& b) {
             b.GetFloat(K::TargetAngle) = 130.0f;
             b.GetFloat(K::TargetSignedAngle) = -130.0f;
         },
         {A::TURN_LEFT}},
        {"chance, target behind on the right", A::CHANCE, M::GROUND,
         [](Act::Blackboard& b) {
             b.GetFloat(K::TargetAngle) = 130.0f;
             b.GetFloat(K::TargetSignedAngle) = 130.0f;
         },
         {A::TURN_RIGHT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.Clear();
        bb.GetInt(K::HitPoints) = 100;
        bb.GetInt(K::CurrentAct) = c.ended;
        bb.GetInt(K::BehaviorMode) = c.mode;
        if (c.keys)
            c.keys(bb);
        EXPECT_EQ(Decide(), Act::kBehaviorSuccess);
        bool expected = false;
        for (int32_t act : c.next)
            expected = expected || ChosenAct() == act;
        EXPECT_TRUE(expected) << "chose " << ChosenAct();
    }
}

TEST_F(KubitsuriKTreeTest, ARopeDropOverNoGroundLeadsToNoChance)
{
    bb.GetInt(K::CurrentAct) = A::HANGED_DAMAGE_REACTION_HIT_ROPE;
    bb.GetFloat(K::GroundClearance) = -10000.0f;
    Decide();
    EXPECT_NE(ChosenAct(), A::CHANCE);
}

TEST_F(KubitsuriKTreeTest, TheTrapWaitsHiddenThenSpringsToTheTurn)
{
    bb.GetInt(K::BehaviorMode) = M::TRAP;
    bb.GetBool(K::Visible) = false;
    bb.GetBool(K::FinderCircleFlag) = true;
    Decide();
    EXPECT_EQ(ChosenAct(), A::STAND) << "the final stand while hidden";
    EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::TRAP);

    bb.GetBool(K::Visible) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Decide();
    EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_EQ(ChosenAct(), A::FACE_TO_TARGET);
    EXPECT_FLOAT_EQ(Timer(), 4.8f);
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 0);

    // Without the Finder's circle the trap fails and the hanging mode decides.
    bb.GetInt(K::BehaviorMode) = M::TRAP;
    bb.GetBool(K::FinderCircleFlag) = false;
    bb.GetInt(K::CurrentAct) = A::STAND;
    bb.GetFloat(K::TargetDistance) = 400.0f;
    Decide();
    EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::FLYING);
    EXPECT_NE(ChosenAct(), A::STAND);
}

TEST_F(KubitsuriKTreeTest, ShortRangeWeighsFromThePressures)
{
    bb.GetInt(K::BehaviorMode) = M::FLYING;
    bb.GetInt(K::AttackPressure) = 40;
    bb.GetInt(K::WarpPressure) = 0;
    bb.GetFloat(K::TargetDistance) = 100.0f;
    bb.GetFloat(K::SignedAngleFromTarget) = 45.0f;
    // The draw lands on the slide back, the heaviest, so that no attack
    // spends the pressure the weights were raised by (an unscripted draw
    // followed whatever the tests before had drawn).
    testsupport::ScriptNextRandomValue(testsupport::kRandomHalf);
    auto* s = RunNode<N::HANGED_SHORT_RANGE_ACTION>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WeightsOf(s), (std::vector<int32_t>{20, 20, 30, 1030, 50}));
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 45);
    EXPECT_EQ(bb.GetInt(K::WarpPressure), 5);

    bb.GetInt(K::AttackPressure) = 20;
    bb.GetInt(K::WarpPressure) = 0;
    bb.GetFloat(K::TargetDistance) = 200.0f;
    bb.GetFloat(K::SignedAngleFromTarget) = -19.0f;
    RunNode<N::HANGED_SHORT_RANGE_ACTION>();
    EXPECT_EQ(WeightsOf(s), (std::vector<int32_t>{20, 0, 10, 30, 0})) << "the hurl excluded, no face-up";
}

TEST_F(KubitsuriKTreeTest, MiddleAndLongRangeAlternateTheSlideSide)
{
    bb.GetInt(K::BehaviorMode) = M::FLYING;
    bb.GetInt(K::AttackPressure) = 40;
    bb.GetInt(K::SecondaryPressure) = 20;
    bb.GetInt(K::WarpPressure) = 10;
    bb.GetFloat(K::TargetDistance) = 400.0f;
    bb.GetFloat(K::SignedAngleFromTarget) = 90.0f;
    auto* m = RunNode<N::HANGED_MIDDLE_RANGE_ACTION>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WeightsOf(m), (std::vector<int32_t>{10, 10, 10, -20, 20, 0, 50, 40, 50}));
    RunNode<N::HANGED_MIDDLE_RANGE_ACTION>();
    EXPECT_EQ(WeightsOf(m)[3], 20);
    EXPECT_EQ(WeightsOf(m)[4], -20);
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 20);

    bb.GetInt(K::AttackPressure) = 0;
    bb.GetInt(K::WarpPressure) = 20;
    auto* l = RunNode<N::HANGED_LONG_RANGE_ACTION>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(WeightsOf(l), (std::vector<int32_t>{25, 15, 5, -20, 20, 0, 5, 10}));
    EXPECT_EQ(bb.GetInt(K::AttackPressure), 3);
    EXPECT_EQ(bb.GetInt(K::WarpPressure), 23);
}

TEST_F(KubitsuriKTreeTest, GroundChoicesThatFailFallThrough)
{
    bb.GetInt(K::BehaviorMode) = M::GROUND;
    bb.GetInt(K::CurrentAct) = A::STAND;
    bb.GetInt(K::WarpPressure) = 0;
    // The short range picks the back-off (weights 20, 10, 0) with the
    // target at 150, beyond its reach; the long range then approaches.
    bb.GetFloat(K::TargetDistance) = 250.0f;
    ASSERT_TRUE(testsupport::FindDraws({{45000, 65535}, {0, 40000}}));
    Decide();
    EXPECT_EQ(ChosenAct(), A::GROUND_MOVE_TO_TARGET);
    EXPECT_EQ(bb.GetInt(K::WarpPressure), 20);

    // Nearer than 200 the approach fails too, and the root's stand decides.
    bb.GetInt(K::CurrentAct) = A::STAND;
    bb.GetInt(K::WarpPressure) = 0;
    bb.GetFloat(K::TargetDistance) = 150.0f;
    ASSERT_TRUE(testsupport::FindDraws({{45000, 65535}, {0, 40000}}));
    Decide();
    EXPECT_EQ(ChosenAct(), A::STAND);
}

}  // namespace kubitsuri_k_tree_test
