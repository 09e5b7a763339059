// NURE_MIKO's build under allocation failure: every allocation one build
// makes from the character and behaviour arenas fails once, in turn;
// whatever was built then decides and moves, and taking it away leaves
// both arenas as they were. The four roots and the host's tables are the
// character arena's, every other node the behaviour arena's.
#include <gtest/gtest.h>

#include "act/ghost_tree_helpers.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;

class NureMikoFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    static constexpr int32_t kNureMikoType = 42;
    // Frames run on each partial build.
    static constexpr int32_t kFramesOnPartialTree = 20;

    CharacterObject* MakeNureMiko()
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnWithoutBehavior(kNureMikoType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
    void RunAndRemove(CharacterObject* c)
    {
        Steps(kFramesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
    }
};

TEST_F(NureMikoFailureInjectionTest, TheRootsAreTheCharacterArenasAndEveryOtherNodeTheBehaviourArenas)
{
    CharacterObject* c = MakeNureMiko();
    ASSERT_NE(c, nullptr);
    // Without the behaviour arena the four roots still stand, every node
    // below them left out (the root's own 19 children counted).
    const int32_t characterBefore = characterArena.LiveCount();
    const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
    behaviorArena.FailNext(100000);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    behaviorArena.FailNext(0);
    auto* host = HostOf(c);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->comRoot, nullptr);
    EXPECT_NE(host->moveRoot, nullptr);
    EXPECT_NE(host->initializeRoot, nullptr);
    EXPECT_NE(host->padControlRoot, nullptr);
    EXPECT_EQ(static_cast<Act::CompositeBehaviorNode*>(host->comRoot)->GetChildCount(), 0);
    EXPECT_EQ(CharacterAct::GetDroppedNodeCount() - dropped, 19u);
    const int32_t rootsOnly = characterArena.LiveCount() - characterBefore;
    c->InstallBehavior(nullptr, nullptr);
    // The whole tree takes nothing more from the character arena.
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    EXPECT_EQ(characterArena.LiveCount() - characterBefore, rootsOnly);
    EXPECT_GT(static_cast<Act::CompositeBehaviorNode*>(HostOf(c)->comRoot)->GetChildCount(), 0);
    c->InstallBehavior(nullptr, nullptr);
}

TEST_F(NureMikoFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    CharacterObject* c = MakeNureMiko();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    RunAndRemove(c);
    const auto nodeBlocks = [&] { return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount()); };
    const int32_t characterBase = characterArena.LiveCount();
    const int32_t behaviorBase = nodeBlocks();
    for (const System::ArenaIndex arena : {System::kArenaCharacter, System::kArenaBehavior}) {
        SCOPED_TRACE(arena == System::kArenaCharacter ? "character arena" : "behaviour arena");
        const int32_t fired = ForEachAllocationFailure(
            arena, {}, [&](int32_t) { CharacterObject::CreateBehavior(c); },
            [&](int32_t k) {
                RunAndRemove(c);
                EXPECT_EQ(characterArena.LiveCount(), characterBase) << "failing allocation " << k;
                EXPECT_EQ(nodeBlocks(), behaviorBase) << "failing allocation " << k;
            });
        EXPECT_GT(fired, 0);
    }
}

}  // namespace
