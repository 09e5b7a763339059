#include "act/group_c/group_c_builders.h"

#include <gtest/gtest.h>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_exhaustion.h"
#include "support/character/character_manager_test.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterObject;

class GroupCFactoryTest : public testsupport::CharacterManagerTest {};

TEST_F(GroupCFactoryTest, EachTypeGetsItsKindsBuilder)
{
    struct Row {
        int32_t type;
        CharacterAct::BehaviorBuilder builder;
    };
    const Row rows[] = {
        {41, nullptr},
        {42, &CharacterAct::NURE_MIKO_ComBehavior::BuildBehavior},
        {43, &CharacterAct::NURE_MIKO_ComBehavior::BuildBehavior},
        {44, &CharacterAct::NURE_MIKO_ComBehavior::BuildBehavior},
        {45, &CharacterAct::KORO_MIKO_ComBehavior::BuildBehavior},
        {46, &CharacterAct::KORO_MIKO_ComBehavior::BuildBehavior},
        {47, &CharacterAct::KORO_MIKO_ComBehavior::BuildBehavior},
        {48, &CharacterAct::MUSUBIME_ComBehavior::BuildBehavior},
        {49, &CharacterAct::TADASUME_ComBehavior::BuildBehavior},
        {50, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(CharacterAct::GetGroupCBuilder(row.type), row.builder);
    }
}

TEST_F(GroupCFactoryTest, OtherGroupsTypesAnswerFalseWithoutAllocating)
{
    CharacterObject* character = Make(45);
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int32_t blocks = arena->GetAllocationCount();
    for (int32_t type : {41, 50}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupC(type, character));
        EXPECT_EQ(character->behavior, nullptr);
        EXPECT_EQ(arena->GetAllocationCount(), blocks);
    }
}

TEST_F(GroupCFactoryTest, EveryTypeOfTheGroupGetsAHostInTheCharacterArena)
{
    for (int32_t type = 42; type <= 49; ++type) {
        SCOPED_TRACE(type);
        CharacterObject* character = Make(type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorForType(type, character));
        ASSERT_NE(character->behavior, nullptr);
        EXPECT_EQ(character->behaviorAllocator, System::get_character_allocator());
    }
}

// The paired kinds' hosts carry their trees: Initialize starts them in INIT
// and a pass decides and moves.
TEST_F(GroupCFactoryTest, ThePairedKindsGetHostsWithTheirTrees)
{
    for (int32_t type : {48, 49}) {
        SCOPED_TRACE(type);
        CharacterObject* character = Make(type);
        ASSERT_TRUE(CharacterAct::CreateBehaviorGroupC(type, character));
        auto* host = static_cast<ActMacroDataBehavior*>(character->behavior);
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(host->HasActTable());
        EXPECT_NE(host->comRoot, nullptr);
        EXPECT_NE(host->moveRoot, nullptr);
        EXPECT_NE(host->initializeRoot, nullptr);
        EXPECT_NE(host->padControlRoot, nullptr);
        EXPECT_TRUE(host->Initialize(&character->blackboard));
        EXPECT_EQ(character->blackboard.FindInt(Act::Keys::MoveState), 0);
        host->Decide(&character->blackboard, character, 0.5f);
        host->Move(&character->blackboard, character);
        EXPECT_EQ(character->blackboard.FindUInt(Act::Keys::BehaviorTicks), 1u);
        Character::ActCommandQueue::ClearModeSlot(7);
    }
}

// A behaviour block that cannot be had must not replace the character's
// working behaviour with none.
TEST_F(GroupCFactoryTest, AMissingBlockKeepsTheOldBehaviourAndAnswersFalse)
{
    CharacterObject* character = Make(45);
    ASSERT_TRUE(CharacterAct::CreateBehaviorGroupC(45, character));
    Character::ActBehaviorBase* old = character->behavior;
    {
        testsupport::ArenaExhaustion full(System::get_character_allocator());
        for (int32_t type = 42; type <= 49; ++type)
            EXPECT_FALSE(CharacterAct::CreateBehaviorGroupC(type, character)) << type;
    }
    EXPECT_EQ(character->behavior, old);
}

}  // namespace
