// CRASH_MAN's build under allocation failure: every allocation one build
// makes from the character and behaviour arenas fails once, in turn; the
// node left out is counted, whatever was built decides and moves, and
// taking it away (or installing a second behaviour over it) leaves both
// arenas as they were.
#include <gtest/gtest.h>

#include "act/group_e/crash_man_names.h"

#include "act/ghost_tree_helpers.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

using CharacterAct::CRASH_MAN_ComBehavior::kCrashManType;
// Steps run on each partial build.
constexpr int32_t kCrashStepsOnPartialTree = 100;

int32_t CountTree(CharacterObject* c)
{
    const auto* host = dynamic_cast<const Character::ActMacroDataBehavior*>(c->behavior);
    return host != nullptr ? testsupport::CountHostNodes(*host) : 0;
}

class CrashManFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    CharacterObject* MakeCrashMan()
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnWithoutBehavior(kCrashManType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
};

TEST_F(CrashManFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    CharacterObject* c = MakeCrashMan();
    ASSERT_NE(c, nullptr);
    // One whole cycle first: the keys the trees write stay with the
    // character, not with its behaviour.
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    const int32_t wholeTree = CountTree(c);
    EXPECT_GT(wholeTree, 40);
    Steps(kCrashStepsOnPartialTree);
    c->InstallBehavior(nullptr, nullptr);
    // The blackboard's entries live in the behaviour arena too: a partial
    // tree may write keys the whole one did not, and they stay.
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
                // A node left out of a host that has its lists is counted.
                if (host != nullptr && host->HasActTable() && CountTree(c) < wholeTree) {
                    EXPECT_EQ(dropped, 1u) << "failing allocation " << k;
                }
                // A second install over the partial one replaces it cleanly.
                if (k % 2 == 1) {
                    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
                }
                Steps(kCrashStepsOnPartialTree);
                c->InstallBehavior(nullptr, nullptr);
                EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
            });
        EXPECT_GT(fired, 0);
    }
}

}  // namespace
