#include "act/group_b/kagome/kagome_selectors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_behavior.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_bc_keys.h"
#include "support/arena_scope.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

using testsupport::FindNode;
using testsupport::WeightsOf;
using KagomeTreeTest = testsupport::KagomeTreeRig;
namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;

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

// Nothing resets the counters in the normal mode: at the top of the range
// they stay there and every weight stays positive instead of wrapping.
TEST_F(KagomeTreeTest, CountersAtTheTopOfTheRangeStayThere)
{
    constexpr int32_t kTop = INT32_MAX;
    auto* normalLong = FindNode<NORMAL_LONG_RANGE_ACTION>(root);
    auto* angryShort = FindNode<ANGRY_SHORT_RANGE_ACTION>(FindNode<ANGRY_ACTION>(root));
    auto* shotHit = FindNode<DAMAGE_REACTION_S>(root);
    ASSERT_NE(normalLong, nullptr);
    ASSERT_NE(angryShort, nullptr);
    ASSERT_NE(shotHit, nullptr);
    bb.GetInt(KeysBC::ActionCounter) = kTop - 1;
    bb.GetInt(KeysBC::ModeCounter) = kTop - 1;
    normalLong->Run(bb);
    EXPECT_EQ(bb.GetInt(KeysBC::ActionCounter), kTop);
    EXPECT_EQ(bb.GetInt(KeysBC::ModeCounter), kTop);
    EXPECT_EQ(WeightsOf(normalLong), (std::vector<int32_t>{kTop, 60, 10}));
    angryShort->Run(bb);
    EXPECT_EQ(WeightsOf(angryShort), (std::vector<int32_t>{kTop, kTop, 0, kTop, kTop, 20, 20, kTop - 50}));
    bb.GetInt(KeysBC::ActionCounter) = kTop - 10;
    bb.GetInt(KeysBC::MoveState) = KagomeState::ATTACK;  // no counter-attack draw
    shotHit->Run(bb);
    EXPECT_EQ(bb.GetInt(KeysBC::ActionCounter), kTop);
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

}  // namespace
