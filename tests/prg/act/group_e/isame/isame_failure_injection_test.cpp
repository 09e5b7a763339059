// ISAME's and ISAME_LOW's builds under allocation failure: every allocation
// one build makes from the character and behaviour arenas fails once, in
// turn; the node left out is counted, whatever was built decides and
// moves, and taking it away leaves both arenas as they were.
#include <gtest/gtest.h>

#include "act/ghost_tree_helpers.h"
#include "act/group_e/isame/isame_names.h"
#include "act/group_e/isame_low/isame_low_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

// Steps run on each partial build.
constexpr int32_t kIsameStepsOnPartialTree = 60;

int32_t CountIsameTree(CharacterObject* c)
{
    const auto* host = dynamic_cast<const Character::ActMacroDataBehavior*>(c->behavior);
    return host != nullptr ? testsupport::CountHostNodes(*host) : 0;
}

class IsameFailureInjectionTest : public testsupport::FakeCharacterWorld {};

TEST_F(IsameFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    struct Kind {
        int32_t type;
        float z;
        int32_t leastNodes;
    };
    for (const Kind& kind : {Kind{CharacterAct::ISAME_ComBehavior::kIsameType, 400.0f, 60},
                             Kind{CharacterAct::ISAME_LOW_ComBehavior::kIsameLowType, 900.0f, 15}}) {
        SCOPED_TRACE(kind.type);
        CharacterObject* c = SpawnWithoutBehavior(kind.type, Math::Vector4{0.0f, 0.0f, kind.z, 1.0f}, 180.0f);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        const int32_t wholeTree = CountIsameTree(c);
        EXPECT_GT(wholeTree, kind.leastNodes);
        Steps(kIsameStepsOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
        const auto nodeBlocks = [&] {
            return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount());
        };
        const int32_t characterBase = characterArena.LiveCount();
        const int32_t behaviorBase = nodeBlocks();
        for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
            SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
            uint32_t droppedBefore = 0;
            const int32_t fired = ForEachAllocationFailure(
                arena, [&](int32_t) { droppedBefore = CharacterAct::GetDroppedNodeCount(); },
                [&](int32_t) { CharacterObject::CreateBehavior(c); },
                [&](int32_t k) {
                    const uint32_t dropped = CharacterAct::GetDroppedNodeCount() - droppedBefore;
                    EXPECT_LE(dropped, 1u) << "failing allocation " << k;
                    const auto* host = dynamic_cast<const Character::ActMacroDataBehavior*>(c->behavior);
                    if (host != nullptr && host->HasActTable() && CountIsameTree(c) < wholeTree) {
                        EXPECT_EQ(dropped, 1u) << "failing allocation " << k;
                    }
                    Steps(kIsameStepsOnPartialTree);
                    c->InstallBehavior(nullptr, nullptr);
                    EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                    EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
                });
            EXPECT_GT(fired, 0);
        }
    }
}

}  // namespace
