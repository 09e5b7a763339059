// The builds of the kinds with trees under allocation failure: every
// allocation one build makes from the character and behaviour arenas
// fails once, in turn; whatever was built then decides and moves for 100
// updates, and taking it away leaves both arenas as they were.
#include <gtest/gtest.h>

#include "act/ghost_tree_helpers.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

class GroupDFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    static constexpr int32_t kUpdatesOnPartialTree = 100;

    void RunAndRemove(CharacterObject* c)
    {
        Steps(kUpdatesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
    }
};

TEST_F(GroupDFailureInjectionTest, EveryAllocationOfABuildCanFailWithoutHarm)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    struct Kind {
        int32_t type;
        int32_t nodes;  // of the whole tree
    };
    for (const Kind kind : {Kind{65, 30}, Kind{68, 33}, Kind{69, 41}, Kind{70, 72}, Kind{67, 29}, Kind{73, 7},
                            Kind{74, 8}, Kind{75, 9}, Kind{60, 91}}) {
        const int32_t type = kind.type;
        const int32_t wholeTree = kind.nodes;
        SCOPED_TRACE(type);
        CharacterObject* c = SpawnWithoutBehavior(type, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(c, nullptr);
        // One whole cycle first: the keys the trees write stay with the
        // character, not with its behaviour.
        ASSERT_TRUE(CharacterObject::CreateBehavior(c));
        RunAndRemove(c);
        const auto entries = [&] { return static_cast<int32_t>(c->blackboard.GetEntryCount()); };
        const auto nodeBlocks = [&] { return behaviorArena.LiveCount() - entries(); };
        const int32_t characterBase = characterArena.LiveCount();
        const int32_t behaviorBase = nodeBlocks();
        for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
            SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
            uint32_t droppedBefore = 0;
            uint32_t droppedInSweep = 0;
            const int32_t fired = ForEachAllocationFailure(
                arena,
                [&](int32_t) {
                    droppedBefore = CharacterAct::GetDroppedNodeCount();
                },
                [&](int32_t) { CharacterObject::CreateBehavior(c); },
                [&](int32_t k) {
                    const uint32_t dropped = CharacterAct::GetDroppedNodeCount() - droppedBefore;
                    droppedInSweep += dropped;
                    // A tree short of nodes counted them as dropped, and a
                    // whole one none (the failure hit a list or a key).
                    const Character::ActMacroDataBehavior* host = HostOf(c);
                    if (host != nullptr && host->HasActTable()) {
                        EXPECT_EQ(testsupport::CountHostNodes(*host) < wholeTree, dropped > 0) << "failing allocation " << k;
                    }
                    RunAndRemove(c);
                    EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                    EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
                });
            EXPECT_GT(fired, 0);
            // The four roots come from the character arena.
            if (arena == System::kArenaCharacter) {
                EXPECT_GE(droppedInSweep, 4u);
            }
        }
        c->InstallBehavior(nullptr, nullptr);
    }
}

}  // namespace
