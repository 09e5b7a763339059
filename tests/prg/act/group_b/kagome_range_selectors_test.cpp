#include "act/group_b/kagome_selectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "act/blackboard.h"
#include "act/group_b/kagome_behavior.h"
#include "act/group_b/kagome_leaves.h"
#include "act/group_b/kagome_names.h"
#include "act/group_bc_keys.h"
#include "support/arena_scope.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;

// The first node of type T in the subtree, depth first.
template <class T>
T* FindNode(Act::BehaviorNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(node))
        return found;
    if (auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i) {
            if (T* found = FindNode<T>(composite->GetChild(i)))
                return found;
        }
    }
    return nullptr;
}

std::vector<int32_t> WeightsOf(const Act::CompositeBehaviorNode* node)
{
    std::vector<int32_t> weights;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        weights.push_back(node->GetChild(i)->GetPriority());
    return weights;
}

// KAGOME's whole decision tree in the behaviour arena.
class KagomeTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = Act::NewBehaviorNode<Root>();
        ASSERT_NE(root, nullptr);
        BuildRootTree(root);
    }
    void TearDown() override { Act::DeleteBehaviorNode(root); }

    testsupport::ArenaScope arenas;
    Root* root = nullptr;
    Act::Blackboard bb;
};

TEST_F(KagomeTreeTest, TheRootHoldsItsTwentyTwoChildrenInOrder)
{
    ASSERT_EQ(root->GetChildCount(), 22);
    EXPECT_NE(dynamic_cast<EVENT*>(root->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CHECK_STATUS*>(root->GetChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<OVERLAP_CHECK*>(root->GetChild(14)), nullptr);
    EXPECT_NE(dynamic_cast<SAVEGE_ACTION*>(root->GetChild(20)), nullptr);
    EXPECT_NE(dynamic_cast<STAND*>(root->GetChild(21)), nullptr);
}

TEST_F(KagomeTreeTest, RangeSelectorsWeighTheirChildrenFromTheCounters)
{
    struct Row {
        const char* name;
        Act::CompositeBehaviorNode* selector;
        int32_t urge, pressure;
        std::vector<int32_t> weights;
    };
    Act::BehaviorNode* angry = FindNode<ANGRY_ACTION>(root);
    Act::BehaviorNode* savage = FindNode<SAVEGE_ACTION>(root);
    const Row rows[] = {
        {"normal long", FindNode<NORMAL_LONG_RANGE_ACTION>(root), 40, 0, {70, 60, 10} },
        {"normal short", FindNode<NORMAL_SHORT_RANGE_ACTION>(root), 40, 0, {40, 20, 30} },
        {"angry long", FindNode<ANGRY_LONG_RANGE_ACTION>(angry), 40, 55, {45, 0, 45, 45, 20, 60, 5, 5, 5} },
        {"angry short", FindNode<ANGRY_SHORT_RANGE_ACTION>(angry), 40, 70, {45, 45, 0, 40, 45, 20, 20, 20} },
        {"savage long", FindNode<SAVAGE_LONG_RANGE_ACTION>(savage), 40, 61,
         {25, 0, 15, 20, 15, 15, 10, 5, 10, 1, 1, 10} },
        {"savage short", FindNode<SAVAGE_SHORT_RANGE_ACTION>(savage), 40, 0,
         {5, 5, 0, 10, 10, 20, 20, 30, -60, -60} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.selector, nullptr);
        bb.GetInt(KeysBC::ActionCounter) = row.urge;
        bb.GetInt(KeysBC::ModeCounter) = row.pressure;
        row.selector->Run(bb);
        EXPECT_EQ(WeightsOf(row.selector), row.weights);
    }
}

TEST_F(KagomeTreeTest, CounterAttackAddsTheGrappleWarpsOnlyInTheSavageMode)
{
    auto* counter = FindNode<COUNTER_ATTACK>(root);
    ASSERT_NE(counter, nullptr);
    bb.GetInt(KeysBC::Mode) = KagomeMode::SAVAGE;
    counter->Run(bb);
    EXPECT_EQ(WeightsOf(counter), (std::vector<int32_t>{1, 1, 2, 2}));
    bb.GetInt(KeysBC::Mode) = KagomeMode::ANGRY;
    counter->Run(bb);
    EXPECT_EQ(WeightsOf(counter), (std::vector<int32_t>{1, 1, 0, 0}));
}

TEST_F(KagomeTreeTest, MoveUpJoinsOnlyWhenTheTargetIsFarBelow)
{
    auto* upDown = FindNode<MOVE_UP_DOWN>(root);
    ASSERT_NE(upDown, nullptr);
    bb.GetFloat(KeysBC::HeightToTarget) = -300.0f;
    bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 500.0f;
    upDown->Run(bb);
    EXPECT_EQ(WeightsOf(upDown), (std::vector<int32_t>{1, 1}));
    bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 700.0f;
    upDown->Run(bb);
    EXPECT_EQ(WeightsOf(upDown), (std::vector<int32_t>{0, 1}));
}

// A child that could not be made is not in the list, so a weight written
// by position would land on its neighbour: the selector weighs by role.
TEST(KagomeRangeSelectors, ADroppedChildShiftsNoWeight)
{
    testsupport::ArenaScope arenas;
    using R = ANGRY_LONG_RANGE_ACTION;
    auto* selector = Act::NewBehaviorNode<R>();
    ASSERT_NE(selector, nullptr);
    // Built without the dash attack (the first role).
    selector->SetRole(R::kHairAttack, Act::AddBehaviorChild<HAIR_ATTACK>(selector));
    selector->SetRole(R::kWarpChaseAttack, Act::AddBehaviorChild<WARP_CHASE_ATTACK>(selector));
    selector->SetRole(R::kWarpDashAttack, Act::AddBehaviorChild<WARP_DASH_ATTACK>(selector));
    selector->SetRole(R::kWarpFake, Act::AddBehaviorChild<WARP_FAKE>(selector));
    Act::Blackboard bb;
    bb.GetInt(KeysBC::ActionCounter) = 40;
    bb.GetInt(KeysBC::ModeCounter) = 55;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    selector->Run(bb);
    // Hair 0, both attack warps the new urge, the fake warp old pressure - 50.
    EXPECT_EQ(WeightsOf(selector), (std::vector<int32_t>{0, 45, 45, 5}));
    Act::DeleteBehaviorNode(selector);
}

TEST_F(KagomeTreeTest, OverlapCheckPutsTheSideAwayFromTheEnemyFirst)
{
    auto* overlap = FindNode<OVERLAP_CHECK>(root);
    ASSERT_NE(overlap, nullptr);
    struct Row {
        float bearing;
        std::vector<int32_t> priorities;
    };
    const Row rows[] = {
        {30.0f, {1, 0, 0, 0}},  {-30.0f, {1, 0, 0, 0}},  {31.0f, {0, 1, 0, 0}},  {149.0f, {0, 1, 0, 0}},
        {-31.0f, {0, 0, 1, 0}}, {-149.0f, {0, 0, 1, 0}}, {150.0f, {0, 0, 0, 1}}, {-150.0f, {0, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bearing);
        bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = row.bearing;
        overlap->Run(bb);
        EXPECT_EQ(WeightsOf(overlap), row.priorities);
    }
}

}  // namespace
