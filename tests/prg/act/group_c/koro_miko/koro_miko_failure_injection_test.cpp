// KORO_MIKO's build under allocation failure and its arenas: the four roots
// lie in the character arena, every other node in the behaviour arena;
// every allocation one build makes fails once, in turn, and whatever was
// built then decides and moves, and taking it away leaves both arenas as
// they were. And a minute of the whole behaviour pass.
#include <gtest/gtest.h>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/act/fake_character_world.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterObject;
namespace KeysBC = CharacterAct::KeysBC;

class KoroMikoFailureInjectionTest : public testsupport::FakeCharacterWorld {
protected:
    static constexpr int32_t kKoroType = 46;
    // Frames run on each partial build.
    static constexpr int32_t kFramesOnPartialTree = 20;

    CharacterObject* MakeKoroMiko()
    {
        AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnWithoutBehavior(kKoroType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
    }
    void RunAndRemove(CharacterObject* c)
    {
        Steps(kFramesOnPartialTree);
        c->InstallBehavior(nullptr, nullptr);
    }
};

// Counts the nodes of a subtree whose blocks the arena holds.
int32_t KoroNodesIn(Act::BehaviorNode* node, qmgl::IMemoryAllocator* arena)
{
    if (node == nullptr)
        return 0;
    int32_t n = arena->GetAllocationSize(node) > 0 ? 1 : 0;
    if (auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i)
            n += KoroNodesIn(composite->GetChild(i), arena);
    }
    return n;
}

TEST_F(KoroMikoFailureInjectionTest, TheRootsLieInTheCharacterArenaAndTheirTreesInTheBehaviourArena)
{
    CharacterObject* c = MakeKoroMiko();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    Character::ActMacroDataBehavior* host = HostOf(c);
    ASSERT_NE(host, nullptr);
    qmgl::IMemoryAllocator* character = System::get_character_allocator();
    qmgl::IMemoryAllocator* behavior = System::get_behavior_allocator();
    for (Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot}) {
        ASSERT_NE(root, nullptr);
        EXPECT_GT(character->GetAllocationSize(root), 0);
    }
    auto* com = static_cast<Act::CompositeBehaviorNode*>(host->comRoot);
    int32_t children = 0;
    for (int32_t i = 0; i < com->GetChildCount(); ++i) {
        children += KoroNodesIn(com->GetChild(i), behavior);
        EXPECT_EQ(KoroNodesIn(com->GetChild(i), character), 0) << i;
    }
    // 21 top-level nodes and their 35 descendants.
    EXPECT_EQ(children, 56);
    auto* pad = static_cast<Act::CompositeBehaviorNode*>(host->padControlRoot);
    ASSERT_EQ(pad->GetChildCount(), 1);
    EXPECT_GT(behavior->GetAllocationSize(pad->GetChild(0)), 0);
}

TEST_F(KoroMikoFailureInjectionTest, EveryAllocationOfOneBuildCanFailWithoutHarm)
{
    CharacterObject* c = MakeKoroMiko();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    RunAndRemove(c);
    // The blackboard's entries live in the behaviour arena too.
    const auto nodeBlocks = [&] { return behaviorArena.LiveCount() - static_cast<int32_t>(c->blackboard.GetEntryCount()); };
    const int32_t characterBase = characterArena.LiveCount();
    const int32_t behaviorBase = nodeBlocks();
    const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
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
    EXPECT_GT(CharacterAct::GetDroppedNodeCount(), dropped);
}

// The whole behaviour pass: the sensor and group keys feed the tree every
// frame, and every committed state is one of KORO_MIKO's.
TEST_F(KoroMikoFailureInjectionTest, AMinuteOfTheBehaviourPassCommitsOnlyItsOwnStates)
{
    constexpr int32_t kFrames = 3600;
    CharacterObject* c = MakeKoroMiko();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(CharacterObject::CreateBehavior(c));
    Steps(kFrames);
    for (const StepRecord& record : History(c)) {
        EXPECT_GE(record.act, 0);
        EXPECT_LT(record.act, CharacterAct::KORO_MIKO_ComBehavior::kKoroMikoStateCount);
    }
    // The free mode's gauge filled while it acted, and it noticed the player.
    EXPECT_EQ(c->blackboard.FindInt(KeysBC::Mode), ModeId("KORO_MIKO_NOTICE_MODE"));
}

}  // namespace
