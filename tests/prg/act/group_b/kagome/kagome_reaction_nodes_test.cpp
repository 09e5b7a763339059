// KAGOME's reaction nodes in the built tree.
#include "act/group_b/kagome/kagome_selectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "act/group_b/kagome/kagome_names.h"
#include "act/group_bc_keys.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;
using KagomeTreeTest = testsupport::KagomeTreeRig;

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

}  // namespace
