// KILLER's build under allocation failure: each allocation of one build
// from the behaviour arena fails once, in turn (the makers' composites
// among them); the node left out is counted once, the smaller tree
// decides and moves without a target and with one, and taking it away
// leaves the arena as it was.
#include <gtest/gtest.h>

#include "act/ghost_tree_helpers.h"
#include "act/group_e/killer/killer_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

// Steps run on each partial build.
constexpr int32_t kKillerStepsOnPartialTree = 20;

int32_t CountKillerTree(CharacterObject* c)
{
    const auto* host = dynamic_cast<const Character::ActMacroDataBehavior*>(c->behavior);
    return host != nullptr ? testsupport::CountHostNodes(*host) : 0;
}

class KillerFailureInjectionTest : public testsupport::FakeCharacterWorld {};

TEST_F(KillerFailureInjectionTest, EveryNodeAllocationOfOneBuildCanFailWithoutHarm)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    CharacterObject* c = SpawnWithoutBehavior(CharacterAct::KILLER_ComBehavior::kKillerType,
                                              Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    const int32_t wholeTree = CountKillerTree(c);
    EXPECT_EQ(wholeTree, 142) << "the combat tree's 137 nodes, the move root, Initialize and the pad's 3";
    Steps(kKillerStepsOnPartialTree);
    c->InstallBehavior(nullptr, nullptr);
    const auto nodeBlocks = [&] {
        return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
    };
    const int32_t base = nodeBlocks();
    uint32_t droppedBefore = 0;
    const int32_t fired = ForEachAllocationFailure(
        System::kArenaBehavior, [&](int32_t) { droppedBefore = CharacterAct::GetDroppedNodeCount(); },
        [&](int32_t) { CharacterObject::CreateBehavior(c); },
        [&](int32_t k) {
            const uint32_t dropped = CharacterAct::GetDroppedNodeCount() - droppedBefore;
            EXPECT_LE(dropped, 1u) << "failing allocation " << k;
            if (CountKillerTree(c) < wholeTree) {
                EXPECT_EQ(dropped, 1u) << "failing allocation " << k;
            }
            Steps(kKillerStepsOnPartialTree);
            c->InstallBehavior(nullptr, nullptr);
            EXPECT_EQ(nodeBlocks(), base) << "failing allocation " << k;
        });
    EXPECT_GT(fired, wholeTree / 2);
}

}  // namespace
