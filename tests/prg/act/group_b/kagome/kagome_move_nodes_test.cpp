// KAGOME's move nodes in the built tree: the weights they give their children.
#include "act/group_b/kagome/kagome_selectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "act/group_bc_keys.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;
using KagomeTreeTest = testsupport::KagomeTreeRig;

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
