// The shape of KAGOME's decision tree as the builder makes it.
#include "act/group_b/kagome/kagome_selectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "act/group_b/kagome/kagome_behavior.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;
using KagomeTreeTest = testsupport::KagomeTreeRig;

TEST_F(KagomeTreeTest, TheRootHoldsItsTwentyTwoChildrenInOrder)
{
    ASSERT_EQ(root->GetChildCount(), 22);
    EXPECT_NE(dynamic_cast<EVENT*>(root->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CHECK_STATUS*>(root->GetChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<OVERLAP_CHECK*>(root->GetChild(14)), nullptr);
    EXPECT_NE(dynamic_cast<SAVEGE_ACTION*>(root->GetChild(20)), nullptr);
    EXPECT_NE(dynamic_cast<STAND*>(root->GetChild(21)), nullptr);
}

}  // namespace
