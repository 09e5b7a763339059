// YUUKON_K's combat tree decided whole with scripted draws: its shape, the
// decisions from start-up on the back side, the side changes, the 90-degree
// edge, the downed target, the reset warp, the follow-up warp after an
// attack, the range bands and a decision in which no node passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/yuukon_k/yuukon_k_tree_nodes.h"
#include "act/group_f/yuukon_k_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"
#include "support/act/tree_shape.h"

namespace yuukon_k_tree_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::YuukonKAct;
namespace M = CharacterAct::GroupF::YuukonKMode;
namespace N = CharacterAct::YUUKON_K_ComBehavior;
using testsupport::DrawValueOf;
using testsupport::FindNode;
using testsupport::PeekDraws;
using testsupport::ScriptNextRandomValue;
using testsupport::WeightsOf;

// Step values that pick the first, the middle or the last of three equal
// children (int(3 f)).
constexpr uint16_t kFirstOfThree = 0;
constexpr uint16_t kMiddleOfThree = 32768;
constexpr uint16_t kLastOfThree = 65535;

class YuukonKTreeTest : public testsupport::GroupFTreeRig<N::Root> {
protected:
    // The target at `distance` (horizontally too), `angle` off the facing,
    // on the ghost's `mode` side.
    void Target(float distance, float angle, int32_t mode)
    {
        bb.GetFloat(K::TargetDistance) = distance;
        bb.GetFloat(K::TargetHorizontalDistance) = distance;
        bb.GetFloat(K::TargetAngle) = angle;
        bb.GetInt(K::BehaviorMode) = mode;
    }
    int32_t DecideAfter(int32_t ended, uint16_t draw)
    {
        bb.GetInt(K::CurrentAct) = ended;
        ScriptNextRandomValue(draw);
        Decide();
        return ChosenAct();
    }
    int32_t Pressure() { return bb.GetInt(K::AttackPressure); }
    int32_t Decisions() { return bb.GetInt(K::SecondaryPressure); }
};

TEST_F(YuukonKTreeTest, TheRootHoldsItsSixteenChildrenInOrder)
{
    ASSERT_EQ(root->GetChildCount(), 16);
    using testsupport::HasShape;
    EXPECT_TRUE((HasShape<N::EVENT>(root->GetChild(0))));
    EXPECT_TRUE((HasShape<N::GRASP>(root->GetChild(1))));
    EXPECT_TRUE((HasShape<N::BUDDY_GRASP_TRANSITION, N::BUDDY_TO_SAFE>(root->GetChild(2))));
    EXPECT_TRUE((HasShape<N::CHECK_STATUS>(root->GetChild(3))));
    EXPECT_TRUE((HasShape<N::DEAD_REACTION>(root->GetChild(4))));
    EXPECT_TRUE((HasShape<N::DAMAGE_REACTION_L>(root->GetChild(5))));
    EXPECT_TRUE((HasShape<N::DAMAGE_REACTION_S>(root->GetChild(6))));
    EXPECT_TRUE((HasShape<N::ATTACK_TRANSITION, N::WARP_RANDOM>(root->GetChild(7))));
    EXPECT_TRUE((HasShape<N::WARP_TRANSITION, N::STAND>(root->GetChild(8))));
    EXPECT_TRUE((HasShape<N::SAFE_WARP>(root->GetChild(9))));
    EXPECT_TRUE((HasShape<N::BUDDY_GRAPPLE>(root->GetChild(10))));
    EXPECT_TRUE((HasShape<N::CHANGE_MODE_ACTION, N::CHANGE_FRONT_MODE, N::CHANGE_BACK_MODE>(root->GetChild(11))));
    EXPECT_TRUE((HasShape<N::FRONT_COMBAT_MODE, N::RESET_RANGE_ACTION, N::DOWN_MOVE_WARP, N::FRONT_DOWN_GRAPPLE,
                          N::FRONT_LONG_RANGE_ACTION, N::FRONT_MIDDLE_RANGE_ACTION, N::FRONT_SHORT_RANGE_ACTION,
                          N::STAND>(root->GetChild(12))));
    EXPECT_TRUE((HasShape<N::BACK_COMBAT_MODE, N::RESET_RANGE_ACTION, N::DOWN_MOVE_WARP, N::FRONT_DOWN_GRAPPLE,
                          N::BACK_LONG_RANGE_ACTION, N::BACK_MIDDLE_RANGE_ACTION, N::BACK_SHORT_RANGE_ACTION>(
        root->GetChild(13))));
    EXPECT_TRUE((HasShape<N::MOVE_TO_TARGET>(root->GetChild(14))));
    EXPECT_TRUE((HasShape<N::MOVE_BACK>(root->GetChild(15))));
    auto* front = static_cast<Act::CompositeBehaviorNode*>(root->GetChild(12));
    auto* back = static_cast<Act::CompositeBehaviorNode*>(root->GetChild(13));
    EXPECT_TRUE((HasShape<N::RESET_RANGE_ACTION, N::RESET_WARP_RANDOM>(front->GetChild(0))));
    EXPECT_TRUE((HasShape<N::FRONT_LONG_RANGE_ACTION, N::WARP_RANDOM>(front->GetChild(3))));
    EXPECT_TRUE((HasShape<N::FRONT_MIDDLE_RANGE_ACTION, N::MOVE_TO_TARGET, N::STAND>(front->GetChild(4))));
    EXPECT_TRUE((HasShape<N::FRONT_SHORT_RANGE_ACTION, N::FRONT_ATTACK, N::FRONT_TURN_ATTACK, N::FRONT_GRAPPLE>(
        front->GetChild(5))));
    EXPECT_TRUE((HasShape<N::RESET_RANGE_ACTION, N::RESET_WARP_RANDOM>(back->GetChild(0))));
    EXPECT_TRUE((HasShape<N::BACK_LONG_RANGE_ACTION, N::WARP_RANDOM>(back->GetChild(3))));
    EXPECT_TRUE((HasShape<N::BACK_MIDDLE_RANGE_ACTION, N::MOVE_BACK>(back->GetChild(4))));
    EXPECT_TRUE((HasShape<N::BACK_SHORT_RANGE_ACTION, N::BACK_ATTACK, N::BACK_TURN_ATTACK, N::BACK_GRAPPLE>(
        back->GetChild(5))));
    // The namesakes are separate objects.
    EXPECT_NE(front->GetChild(0), back->GetChild(0));
}

// From start-up on the back side, the target 250 away behind the facing:
// each decision counts one range decision; a pick of the back attack fails
// (and MOVE_BACK is chosen) until the fifth, a pick of the grapple passes
// because the composite has raised AttackPressure first.
TEST_F(YuukonKTreeTest, FromStartUpBackAttacksWaitForTheFifthRangeDecision)
{
    N::Initialize start;
    start.Run(bb);
    EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::BACK);
    EXPECT_EQ(ChosenAct(), A::STAND);
    EXPECT_EQ(Timer(), 2.0f);
    Target(250.0f, 135.0f, M::BACK);
    EXPECT_EQ(root->Run(bb), 1);
    EXPECT_EQ(ChosenAct(), A::STAND) << "the start-up stand runs out first";

    struct Row {
        uint16_t pick;  // of BACK_ATTACK (first) or BACK_GRAPPLE (last); the turn attack is weighed out
        int32_t act;
        int32_t pressureAfter;
        int32_t decisionsAfter;
    };
    const Row rows[] = {
        {kFirstOfThree, A::MOVE_BACK, 1, 1},   {kFirstOfThree, A::MOVE_BACK, 2, 2},
        {kLastOfThree, A::BACK_GRAPPLE, 0, 3}, {kFirstOfThree, A::MOVE_BACK, 1, 4},
        {kFirstOfThree, A::BACK_ATTACK, 0, 0}, {kFirstOfThree, A::MOVE_BACK, 1, 1},
    };
    int32_t decision = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(++decision);
        EXPECT_EQ(DecideAfter(A::MOVE_BACK, row.pick), row.act);
        EXPECT_EQ(Pressure(), row.pressureAfter);
        EXPECT_EQ(Decisions(), row.decisionsAfter);
        EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::BACK);
    }
    EXPECT_EQ(WeightsOf(FindNode<N::BACK_SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{10, 0, 10}));
}

TEST_F(YuukonKTreeTest, GrapplesNeedAttackPressure)
{
    for (const int32_t mode : {M::FRONT, M::BACK}) {
        SCOPED_TRACE(mode);
        Target(250.0f, 45.0f, mode);
        bb.GetInt(K::AttackPressure) = 0;
        N::FRONT_GRAPPLE front;
        N::BACK_GRAPPLE back;
        EXPECT_FALSE(front.Check(bb));
        EXPECT_FALSE(back.Check(bb));
        bb.GetInt(K::AttackPressure) = 1;
        EXPECT_TRUE(front.Check(bb));
        EXPECT_TRUE(back.Check(bb));
        bb.GetUInt(K::EngagingCount) = 1;
        EXPECT_FALSE(front.Check(bb)) << "somebody else engages the target";
        bb.GetUInt(K::EngagingCount) = 0;
        bb.GetFloat(K::TargetDistance) = 350.0f;
        EXPECT_FALSE(back.Check(bb)) << "out of reach";
    }
}

TEST_F(YuukonKTreeTest, SideChangesTurnTheGhostAboutOnlyTowardTheSideNotInUse)
{
    struct Case {
        const char* name;
        int32_t mode;
        float angle;
        int32_t decisions;  // before the decision
        uint16_t pick;
        int32_t act;
        int32_t decisionsAfter;
        int32_t modeAfter;
    };
    const Case cases[] = {
        {"back, ahead, five counted: to the front", M::BACK, 45.0f, 5, kFirstOfThree, A::MOVE_TO_TARGET, 0, M::BACK},
        {"front, behind, five counted: to the back", M::FRONT, 135.0f, 5, kFirstOfThree, A::MOVE_BACK, 0, M::FRONT},
        {"back, ahead, four counted: the back turn attack", M::BACK, 45.0f, 4, kFirstOfThree, A::BACK_TURN_ATTACK, 0,
         M::BACK},
        {"back, behind: the side in use decides", M::BACK, 135.0f, 7, kFirstOfThree, A::BACK_ATTACK, 0, M::BACK},
        {"front, ahead: the side in use decides", M::FRONT, 45.0f, 7, kFirstOfThree, A::FRONT_ATTACK, 8, M::FRONT},
        {"front, behind, four counted: the turn attack", M::FRONT, 135.0f, 4, kFirstOfThree, A::FRONT_TURN_ATTACK, 5,
         M::FRONT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(250.0f, c.angle, c.mode);
        bb.GetInt(K::SecondaryPressure) = c.decisions;
        bb.GetInt(K::AttackPressure) = 0;
        EXPECT_EQ(DecideAfter(A::STAND, c.pick), c.act);
        EXPECT_EQ(Decisions(), c.decisionsAfter);
        EXPECT_EQ(bb.GetInt(K::BehaviorMode), c.modeAfter) << "the movement writes the new side";
        if (c.act == A::MOVE_TO_TARGET || c.act == A::MOVE_BACK) {
            EXPECT_EQ(Timer(), 6.0f + DrawValueOf(c.pick));
            EXPECT_EQ(Pressure(), 0) << "the change counts no range decision";
        }
    }
}

TEST_F(YuukonKTreeTest, AtExactlyNinetyNoSideChangesAndTheTurnAttacksFail)
{
    struct Case {
        int32_t mode;
        uint16_t pick;
        int32_t act;
    };
    const Case cases[] = {
        {M::FRONT, kFirstOfThree, A::FRONT_ATTACK},
        {M::FRONT, kMiddleOfThree, A::STAND},  // the turn attack fails: the front closes with STAND
        {M::FRONT, kLastOfThree, A::FRONT_GRAPPLE},
        {M::BACK, kFirstOfThree, A::BACK_ATTACK},
        {M::BACK, kMiddleOfThree, A::MOVE_BACK},  // the turn attack fails: the root's back-off
        {M::BACK, kLastOfThree, A::BACK_GRAPPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pick " << c.pick);
        Target(250.0f, 90.0f, c.mode);
        bb.GetInt(K::SecondaryPressure) = 5;
        bb.GetInt(K::AttackPressure) = 0;
        EXPECT_EQ(DecideAfter(A::STAND, c.pick), c.act);
        const Act::CompositeBehaviorNode* near = FindNode<N::FRONT_SHORT_RANGE_ACTION>(root);
        if (c.mode == M::BACK)
            near = FindNode<N::BACK_SHORT_RANGE_ACTION>(root);
        EXPECT_EQ(WeightsOf(near), (std::vector<int32_t>{10, 10, 10}));
    }
}

TEST_F(YuukonKTreeTest, ShortRangeWeightsFollowTheTargetsSide)
{
    struct Case {
        float angle;
        std::vector<int32_t> front;
        std::vector<int32_t> back;
    };
    const Case cases[] = {
        {89.9f, {10, 0, 10}, {0, 10, 10}},
        {90.1f, {0, 10, 10}, {10, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Target(250.0f, c.angle, M::FRONT);
        RunNode<N::FRONT_SHORT_RANGE_ACTION>();
        EXPECT_EQ(WeightsOf(FindNode<N::FRONT_SHORT_RANGE_ACTION>(root)), c.front);
        RunNode<N::BACK_SHORT_RANGE_ACTION>();
        EXPECT_EQ(WeightsOf(FindNode<N::BACK_SHORT_RANGE_ACTION>(root)), c.back);
    }
}

TEST_F(YuukonKTreeTest, ADownedTargetIsWarpedToBeyondTwoFiftyAndGrappledNearer)
{
    struct Case {
        const char* name;
        float distance;
        uint32_t engaging;
        int32_t act;  // -1: neither down leaf
    };
    const Case cases[] = {
        {"beyond 250: the warp", 250.5f, 0, A::WARP_RANDOM},
        {"nearer: the down grapple", 249.5f, 0, A::FRONT_DOWN_GRAPPLE},
        {"at 250 neither", 250.0f, 0, -1},
        {"somebody engaging, far", 600.0f, 1, -1},
        {"somebody engaging, near", 100.0f, 1, -1},
    };
    for (const int32_t mode : {M::BACK, M::FRONT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " mode " << mode);
            Target(c.distance, 135.0f, mode);
            bb.GetBool(K::TargetDown) = true;
            bb.GetUInt(K::EngagingCount) = c.engaging;
            bb.GetInt(K::AttackPressure) = 3;
            bb.GetInt(K::SecondaryPressure) = 0;
            bb.GetInt(K::CurrentAct) = A::STAND;
            const std::vector<uint16_t> draws = PeekDraws(3);
            Decide();
            if (c.act == -1) {
                EXPECT_NE(ChosenAct(), A::FRONT_DOWN_GRAPPLE);
                EXPECT_NE(ChosenAct(), A::WARP_RANDOM);
                EXPECT_GT(Decisions(), 0) << "a range composite decided";
                continue;
            }
            EXPECT_EQ(ChosenAct(), c.act);
            EXPECT_EQ(bb.GetInt(K::BehaviorMode), M::FRONT) << "either leaf takes the front side";
            if (c.act == A::WARP_RANDOM) {
                // The draws in the order timer, distance, angle.
                EXPECT_EQ(Timer(), DrawValueOf(draws[0]) * 0.5f + 0.5f);
                EXPECT_EQ(bb.GetFloat(K::ActDistance), DrawValueOf(draws[1]) * 20.0f + 100.0f);
                EXPECT_EQ(bb.GetFloat(K::ActAngle), DrawValueOf(draws[2]) * 60.0f - 30.0f);
                EXPECT_EQ(Pressure(), 3);
            } else {
                EXPECT_EQ(Timer(), 10.0f);
                EXPECT_EQ(Pressure(), 0);
            }
            EXPECT_EQ(Decisions(), 0) << "no range decision counted";
        }
    }
}

TEST_F(YuukonKTreeTest, AHeightDifferenceBeyondTwoFiftyWarpsAnewBeforeAnythingElse)
{
    struct Case {
        float height;
        bool reset;
    };
    const Case cases[] = {{250.5f, true}, {-250.5f, true}, {250.0f, false}, {-250.0f, false}};
    for (const int32_t mode : {M::FRONT, M::BACK}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.height << " mode " << mode);
            // A downed target far away: without the reset, the down warp.
            Target(600.0f, 135.0f, mode);
            bb.GetBool(K::TargetDown) = true;
            bb.GetFloat(K::TargetHeightOffset) = c.height;
            bb.GetInt(K::CurrentAct) = A::STAND;
            const std::vector<uint16_t> draws = PeekDraws(2);
            Decide();
            EXPECT_EQ(ChosenAct(), A::WARP_RANDOM);
            if (c.reset) {
                EXPECT_EQ(Timer(), 0.6f);
                EXPECT_EQ(bb.GetFloat(K::ActDistance), DrawValueOf(draws[0]) * 100.0f + 300.0f);
                EXPECT_EQ(bb.GetFloat(K::ActAngle), DrawValueOf(draws[1]) * 360.0f - 180.0f);
                EXPECT_EQ(bb.GetInt(K::BehaviorMode), mode) << "the reset keeps the side";
            } else {
                EXPECT_EQ(bb.GetFloat(K::ActDistance), DrawValueOf(draws[1]) * 20.0f + 100.0f) << "the down warp";
            }
        }
    }
}

TEST_F(YuukonKTreeTest, AnAttackOrGrappleWithTheTargetNearIsFollowedByAWarp)
{
    const int32_t strikes[] = {A::FRONT_ATTACK, A::FRONT_TURN_ATTACK, A::FRONT_GRAPPLE, A::FRONT_DOWN_GRAPPLE,
                               A::BACK_ATTACK,  A::BACK_TURN_ATTACK,  A::BACK_GRAPPLE};
    for (const int32_t act : strikes) {
        SCOPED_TRACE(act);
        Target(600.0f, 135.0f, M::BACK);
        bb.GetFloat(K::TargetHorizontalDistance) = 299.9f;
        EXPECT_EQ(DecideAfter(act, 0), A::WARP_RANDOM);
        EXPECT_EQ(Decisions(), 0) << "the warp came before any range decision";
        bb.GetFloat(K::TargetHorizontalDistance) = 300.0f;
        EXPECT_EQ(DecideAfter(act, 0), A::MOVE_BACK) << "at 300 the middle range decides";
        bb.GetInt(K::SecondaryPressure) = 0;
    }
    // Other acts are not followed by the warp.
    for (const int32_t act : {A::STAND, A::MOVE_TO_TARGET, A::DOWN, A::TURN_LEFT}) {
        SCOPED_TRACE(act);
        Target(600.0f, 135.0f, M::BACK);
        bb.GetFloat(K::TargetHorizontalDistance) = 100.0f;
        EXPECT_EQ(DecideAfter(act, 0), A::MOVE_BACK);
    }
}

TEST_F(YuukonKTreeTest, RangeBandsChooseTheWalksAndTheWarp)
{
    struct Case {
        const char* name;
        int32_t mode;
        float distance;
        uint16_t draw;
        int32_t act;
        int32_t decisionsAfter;
    };
    const Case cases[] = {
        {"front 1000: the warp", M::FRONT, 1000.0f, 0, A::WARP_RANDOM, 0},
        {"front 999.9: the approach", M::FRONT, 999.9f, 0, A::MOVE_TO_TARGET, 1},
        {"front middle at the top draw: the stand", M::FRONT, 999.9f, testsupport::kRandomOne, A::STAND, 1},
        // int(55 f) below 50 approaches: 59577 / 65535 is just below 50 / 55.
        {"front middle at the edge: the approach", M::FRONT, 500.0f, 59577, A::MOVE_TO_TARGET, 1},
        {"front middle past the edge: the stand", M::FRONT, 500.0f, 59578, A::STAND, 1},
        {"front 300: middle", M::FRONT, 300.0f, 0, A::MOVE_TO_TARGET, 1},
        {"back 1000: the warp", M::BACK, 1000.0f, 0, A::WARP_RANDOM, 0},
        {"back middle at the top draw: the back-off", M::BACK, 999.9f, testsupport::kRandomOne, A::MOVE_BACK, 1},
        {"back 300: middle", M::BACK, 300.0f, 0, A::MOVE_BACK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(c.distance, 45.0f, c.mode);
        bb.GetInt(K::SecondaryPressure) = 0;
        bb.GetInt(K::AttackPressure) = 0;
        EXPECT_EQ(DecideAfter(A::STAND, c.draw), c.act);
        EXPECT_EQ(Decisions(), c.decisionsAfter);
        EXPECT_EQ(Pressure(), c.decisionsAfter);
    }
    EXPECT_EQ(WeightsOf(FindNode<N::FRONT_MIDDLE_RANGE_ACTION>(root)), (std::vector<int32_t>{50, 5}));
    EXPECT_EQ(WeightsOf(FindNode<N::BACK_MIDDLE_RANGE_ACTION>(root)), (std::vector<int32_t>{50}));
}

// On the back side with the target 200 away or nearer, a failed pick of a
// back attack leaves no node that passes: the decision fails and the act
// that ran stays chosen.
TEST_F(YuukonKTreeTest, WhenNoNodePassesTheActThatRanStays)
{
    Target(200.0f, 135.0f, M::BACK);
    bb.GetInt(K::CurrentAct) = A::BACK_GRAPPLE;
    bb.GetFloat(K::TargetHorizontalDistance) = 300.0f;  // no follow-up warp
    ScriptNextRandomValue(kFirstOfThree);
    EXPECT_EQ(Decide(), 0);
    EXPECT_EQ(ChosenAct(), A::BACK_GRAPPLE);
    EXPECT_EQ(Timer(), 0.0f);
    EXPECT_EQ(Decisions(), 1) << "the range decision was still counted";
}

TEST_F(YuukonKTreeTest, SharedNodesComeFirst)
{
    struct Case {
        const char* name;
        void (*write)(Act::Blackboard&);
        int32_t act;
    };
    const Case cases[] = {
        {"dead", [](Act::Blackboard& b) { b.GetInt(K::HitPoints) = 0; }, A::DEAD_REACTION},
        {"large hit on the back side", [](Act::Blackboard& b) { b.GetBool(K::DamageHit) = true; }, -1},
        {"after a warp the back side does not stand",
         [](Act::Blackboard& b) { b.GetInt(K::CurrentAct) = A::WARP_RANDOM; }, A::MOVE_BACK},
        {"after a warp the front side stands",
         [](Act::Blackboard& b) {
             b.GetInt(K::CurrentAct) = A::WARP_RANDOM;
             b.GetInt(K::BehaviorMode) = M::FRONT;
         },
         A::STAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(600.0f, 135.0f, M::BACK);
        bb.GetInt(K::HitPoints) = 100;
        bb.GetBool(K::DamageHit) = false;
        bb.GetInt(K::CurrentAct) = A::STAND;
        c.write(bb);
        ScriptNextRandomValue(0);
        Decide();
        if (c.act >= 0) {
            EXPECT_EQ(ChosenAct(), c.act);
        } else {
            EXPECT_TRUE(ChosenAct() == A::BOX_DOWN || ChosenAct() == A::DOWN) << ChosenAct();
        }
    }
}

}  // namespace yuukon_k_tree_test
