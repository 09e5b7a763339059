#include "act/group_b/group_b_builders.h"

#include <gtest/gtest.h>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_exhaustion.h"
#include "support/character/character_manager_test.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterObject;

class GroupBFactoryTest : public testsupport::CharacterManagerTest {};

TEST_F(GroupBFactoryTest, EachTypeGetsItsKindsBuilder)
{
    struct Row {
        int32_t type;
        CharacterAct::BehaviorBuilder builder;
    };
    const Row rows[] = {
        {27, nullptr},
        {28, &CharacterAct::KAGOME_ComBehavior::BuildBehavior},
        {29, &CharacterAct::KAGOME_ComBehavior::BuildBehavior},
        {30, &CharacterAct::TORIKO_ComBehavior::BuildBehavior},
        {34, &CharacterAct::TORIKO_ComBehavior::BuildBehavior},
        {35, &CharacterAct::TORIKO_EX_ComBehavior::BuildBehavior},
        {36, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(CharacterAct::GetGroupBBuilder(row.type), row.builder);
    }
}

TEST_F(GroupBFactoryTest, OtherGroupsTypesAnswerFalseWithoutAllocating)
{
    CharacterObject* character = Make(28);
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int32_t blocks = arena->GetAllocationCount();
    for (int32_t type : {27, 36}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupB(type, character));
        EXPECT_EQ(character->behavior, nullptr);
        EXPECT_EQ(arena->GetAllocationCount(), blocks);
    }
}

TEST_F(GroupBFactoryTest, KagomeTypesGetTheirTreesInTheCharacterArena)
{
    for (int32_t type : {28, 29}) {
        SCOPED_TRACE(type);
        CharacterObject* character = Make(type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(type, character));
        auto* host = static_cast<ActMacroDataBehavior*>(character->behavior);
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(host->HasActTable());
        EXPECT_EQ(host->allocator, System::get_character_allocator());
        EXPECT_NE(host->comRoot, nullptr);
        EXPECT_NE(host->moveRoot, nullptr);
        EXPECT_NE(host->initializeRoot, nullptr);
        EXPECT_NE(host->padControlRoot, nullptr);
        EXPECT_EQ(host->decideModes.GetCount(), 4u);
        EXPECT_EQ(host->moveModes.GetCount(), 3u);
        EXPECT_EQ(host->macros.GetCount(), 15u);
    }
}

TEST_F(GroupBFactoryTest, TorikoTypesGetTheirTreesAndLists)
{
    struct Case {
        int32_t type;
        uint32_t decideModes, moveModes, macros;
        int32_t acts;
    };
    const Case cases[] = {{30, 5, 4, 39, 52}, {34, 5, 4, 39, 52}, {35, 6, 6, 13, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CharacterObject* character = Make(c.type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(c.type, character));
        auto* host = static_cast<ActMacroDataBehavior*>(character->behavior);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(character->behaviorAllocator, System::get_character_allocator());
        EXPECT_TRUE(host->HasActTable());
        EXPECT_EQ(host->GetActTableLength(), c.acts);
        EXPECT_NE(host->comRoot, nullptr);
        EXPECT_NE(host->moveRoot, nullptr);
        EXPECT_NE(host->initializeRoot, nullptr);
        EXPECT_NE(host->padControlRoot, nullptr);
        EXPECT_EQ(host->decideModes.GetCount(), c.decideModes);
        EXPECT_EQ(host->moveModes.GetCount(), c.moveModes);
        EXPECT_EQ(host->macros.GetCount(), c.macros);
    }
}

TEST_F(GroupBFactoryTest, ARootlessHostStaysStill)
{
    CharacterObject* character = Make(30);
    alignas(ActMacroDataBehavior) unsigned char memory[sizeof(ActMacroDataBehavior)];
    ActMacroDataBehavior* host = CharacterAct::BuildRootlessBehavior(memory);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->HasActTable());
    EXPECT_EQ(host->comRoot, nullptr);
    EXPECT_EQ(host->moveRoot, nullptr);
    EXPECT_EQ(host->initializeRoot, nullptr);
    EXPECT_EQ(host->padControlRoot, nullptr);
    Act::Blackboard bb;
    // Without trees the slots only keep the clocks.
    host->Decide(&bb, character, 0.5f);
    host->Move(&bb, character);
    EXPECT_EQ(bb.FindUInt(Act::Keys::BehaviorTicks), 1u);
    EXPECT_EQ(bb.FindInt(Act::Keys::MoveState), -1);
    host->~ActMacroDataBehavior();
}

// A behaviour block that cannot be had must not replace the character's
// working behaviour with none.
TEST_F(GroupBFactoryTest, AMissingBlockKeepsTheOldBehaviourAndAnswersFalse)
{
    CharacterObject* character = Make(28);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupB(28, character));
    Character::ActBehaviorBase* old = character->behavior;
    {
        testsupport::ArenaExhaustion full(System::get_character_allocator());
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupB(29, character));
    }
    EXPECT_EQ(character->behavior, old);
}

TEST_F(GroupBFactoryTest, RepeatedInstallationKeepsTheArenasFlat)
{
    // Install/destroy cycles to show a leak of even one block per cycle.
    constexpr int kCycles = 10000;
    CharacterObject* character = Make(28);
    // One pass over the types first: the TORIKO kinds move once at
    // installation, and what that leaves in the character (its motion
    // state) stays with the character, not with a behaviour.
    for (int32_t type = 28; type <= 35; ++type)
        ASSERT_TRUE(CharacterAct::CreateBehaviorGroupB(type, character));
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupB(28, character));
    qmgl::IMemoryAllocator* characterArena = System::get_character_allocator();
    qmgl::IMemoryAllocator* behaviorArena = System::get_behavior_allocator();
    const int32_t characterBlocks = characterArena->GetAllocationCount();
    const int32_t behaviorBlocks = behaviorArena->GetAllocationCount();
    for (int i = 0; i < kCycles; ++i)
        ASSERT_TRUE(CharacterAct::CreateBehaviorGroupB(28 + i % 8, character));
    // Back to the behaviour the counts were taken with.
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupB(28, character));
    EXPECT_EQ(characterArena->GetAllocationCount(), characterBlocks);
    EXPECT_EQ(behaviorArena->GetAllocationCount(), behaviorBlocks);
}

}  // namespace
