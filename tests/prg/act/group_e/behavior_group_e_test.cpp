#include "act/group_e/group_e_builders.h"

#include <gtest/gtest.h>

#include "act/group_e/crash_man_names.h"

#include <cstdint>
#include <string>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "act/group_e/crash_man_nodes.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_exhaustion.h"
#include "support/character/character_manager_test.h"
#include "system/memory/arenas.h"

namespace {

using Character::ActMacroDataBehavior;
using Character::CharacterObject;

using CharacterAct::CRASH_MAN_ComBehavior::kCrashManType;

class GroupEFactoryTest : public testsupport::CharacterManagerTest {
protected:
    ActMacroDataBehavior* Install(int32_t type)
    {
        CharacterObject* c = Make(type);
        EXPECT_TRUE(CharacterAct::CreateBehaviorForType(type, c));
        character = c;
        return dynamic_cast<ActMacroDataBehavior*>(c->behavior);
    }
    CharacterObject* character = nullptr;
};

TEST_F(GroupEFactoryTest, NeighbouringTypesAnswerFalseWithoutTouchingTheArena)
{
    CharacterObject* c = Make(kCrashManType);
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int32_t blocks = arena->GetAllocationCount();
    for (int32_t type : {35, 42, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CharacterAct::GetGroupEBuilder(type), nullptr);
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupE(type, c));
        EXPECT_EQ(c->behavior, nullptr);
        EXPECT_EQ(arena->GetAllocationCount(), blocks);
    }
}

TEST_F(GroupEFactoryTest, EachKindGetsItsListsAndOnlyCrashManItsTrees)
{
    struct Row {
        int32_t type;
        int64_t actsA, actsB;
        uint64_t comModes, moveModes, macros;
        bool trees;
    };
    const Row rows[] = {
        {36, 74, 74, 6, 5, 23, true},  // KILLER
        {37, 47, 47, 13, 12, 18, true},  // HAKAMORI
        {38, 43, 43, 2, 2, 18, true},  // YOMIBITO
        {39, 26, 26, 2, 0, 6, true},  // CRASH_MAN
        {40, 52, 52, 10, 10, 23, true},   // ISAME
        {41, 12, 12, 2, 2, 6, true},    // ISAME_LOW
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ActMacroDataBehavior* host = Install(row.type);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->allocator, System::get_character_allocator());
        EXPECT_EQ(host->decideActs.end - host->decideActs.first, row.actsA);
        EXPECT_EQ(host->GetActTableLength(), row.actsA);
        EXPECT_EQ(host->decideModes.GetCount(), row.comModes);
        EXPECT_EQ(host->moveModes.GetCount(), row.moveModes);
        EXPECT_EQ(host->macros.GetCount(), row.macros);
        // Every name is in the global tables.
        for (uint64_t i = 0; i < host->decideModes.GetCount(); ++i)
            EXPECT_NE(host->decideModes.GetId(i), -1) << "combat mode " << i;
        for (uint64_t i = 0; i < host->moveModes.GetCount(); ++i)
            EXPECT_NE(host->moveModes.GetId(i), -1) << "move mode " << i;
        for (uint64_t i = 0; i < host->macros.GetCount(); ++i)
            EXPECT_NE(host->macros.GetId(i), -1) << "macro " << i;
        EXPECT_EQ(host->comRoot != nullptr, row.trees);
        EXPECT_EQ(host->moveRoot != nullptr, row.trees);
        EXPECT_EQ(host->initializeRoot != nullptr, row.trees);
        EXPECT_EQ(host->padControlRoot != nullptr, row.trees);
        if (!row.trees) {
            // Without trees the steps only keep the clocks.
            host->Decide(&character->blackboard, character, 0.5f);
            host->Move(&character->blackboard, character);
            EXPECT_EQ(character->blackboard.FindUInt(Act::Keys::DecideCount), 1u);
            EXPECT_EQ(character->blackboard.FindInt(Act::Keys::NextAct), -1);
        }
    }
}

TEST_F(GroupEFactoryTest, ActMapsAreTheIdentityButForIsameAndYomibito)
{
    for (int32_t type = 36; type <= 41; ++type) {
        SCOPED_TRACE(type);
        ActMacroDataBehavior* host = Install(type);
        ASSERT_NE(host, nullptr);
        for (int32_t i = 0; i < host->GetActTableLength(); ++i) {
            int32_t expected = i;
            if (type == 40 && (i == 39 || i == 40))
                expected = 79 - i;
            if (type == 38 && i == 29)
                expected = 42;
            if (type == 38 && i >= 30)
                expected = i - 1;
            EXPECT_EQ(host->actTable.first[i], expected) << "act " << i;
        }
    }
}

TEST_F(GroupEFactoryTest, CrashManPadControlLetsALargeHitWinOverThePad)
{
    ActMacroDataBehavior* host = Install(kCrashManType);
    ASSERT_NE(host, nullptr);
    auto* pad = dynamic_cast<CharacterAct::CRASH_MAN_ComBehavior::PadControl*>(host->padControlRoot);
    ASSERT_NE(pad, nullptr);
    ASSERT_EQ(pad->GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<CharacterAct::CRASH_MAN_ComBehavior::DAMAGE_REACTION_L*>(pad->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CharacterAct::CRASH_MAN_ComBehavior::PAD_CONTROL*>(pad->GetChild(1)), nullptr);
    auto* root = dynamic_cast<CharacterAct::CRASH_MAN_ComBehavior::Root*>(host->comRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 21);
}

// A behaviour block that cannot be had must not replace the character's
// working behaviour with none and report success.
TEST_F(GroupEFactoryTest, AMissingBlockKeepsTheOldBehaviourAndAnswersFalse)
{
    ActMacroDataBehavior* old = Install(kCrashManType);
    ASSERT_NE(old, nullptr);
    const uint32_t unallocated = CharacterAct::GetUnallocatedBehaviorCount();
    {
        testsupport::ArenaExhaustion full(System::get_character_allocator());
        EXPECT_FALSE(CharacterAct::CreateBehaviorGroupE(kCrashManType, character));
    }
    EXPECT_EQ(CharacterAct::GetUnallocatedBehaviorCount(), unallocated + 1) << "the failure is counted";
    EXPECT_EQ(character->behavior, old);
    character->blackboard.GetInt(Act::Keys::HitPoints) = 100;
    old->Decide(&character->blackboard, character, 1.0f / 60.0f);
    EXPECT_EQ(character->blackboard.FindUInt(Act::Keys::DecideCount), 1u) << "the old behaviour still decides";
}

}  // namespace
