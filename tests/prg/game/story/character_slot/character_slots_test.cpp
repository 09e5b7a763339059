// Persistent character slots: the table's bounds, linking and unlinking a
// character, what a slot character's state and hit points become.
#include "game/story/character_slot/character_slots.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "item/item_object.h"
#include "item/put/put_item.h"
#include "support/arena_scope.h"

namespace {

using Game::Story::AssignCharacter;
using Game::Story::CharacterSlot;
using Game::Story::GetCharacterSlot;

class CharacterSlotTest : public ::testing::Test {
protected:
    CharacterSlotTest() { Character::CharacterManager::Initialize(); }
    ~CharacterSlotTest() override
    {
        for (int32_t n = 0; n < Game::Story::kCharacterSlotCount; ++n) {
            AssignCharacter(GetCharacterSlot(n), Item::PutObject{});
            GetCharacterSlot(n)->characterType = 0;
            GetCharacterSlot(n)->hitPoints = 0;
        }
        Character::CharacterManager::Shutdown();
    }
    static Item::PutObject Object(Character::CharacterObject* character) { return Item::PutObject{character, nullptr}; }

    testsupport::ArenaScope arenas;
};

TEST_F(CharacterSlotTest, OnlySlotsZeroToFiveExist)
{
    struct Case {
        int32_t n;
        bool exists;
    } const cases[] = {{-1, false}, {0, true}, {5, true}, {6, false}, {INT32_MIN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCharacterSlot(c.n) != nullptr, c.exists) << "slot " << c.n;
    EXPECT_NE(GetCharacterSlot(0), GetCharacterSlot(5));
    EXPECT_EQ(GetCharacterSlot(2)->characterType, 0) << "every slot starts empty";
}

TEST_F(CharacterSlotTest, TheLinkFollowsTheCharacterAndAnItemEmptiesIt)
{
    CharacterSlot* slot = GetCharacterSlot(1);
    Character::CharacterObject* first = Character::CharacterManager::CreateCharacter(20, 9991, 0);
    Character::CharacterObject* second = Character::CharacterManager::CreateCharacter(20, 9992, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    AssignCharacter(slot, Object(first));
    EXPECT_EQ(slot->link.character, first);
    EXPECT_EQ(first->GetHandles(), &slot->link);

    AssignCharacter(slot, Object(second));
    EXPECT_EQ(slot->link.character, second);
    EXPECT_EQ(first->GetHandles(), nullptr) << "unlinked from the first";

    // An item's key (kind 4) is no character: the link empties.
    Item::ItemObject item(7);
    AssignCharacter(slot, Item::PutObject{nullptr, &item});
    EXPECT_EQ(slot->link.character, nullptr);
    EXPECT_EQ(second->GetHandles(), nullptr);

    // Releasing the character empties the slot through the handle list.
    AssignCharacter(slot, Object(first));
    Character::CharacterManager::ReleaseCharacter(first);
    EXPECT_EQ(slot->link.character, nullptr);
}

TEST_F(CharacterSlotTest, SlotCharactersLoseTheEnemyBitAndPauseOnce)
{
    constexpr uint32_t kBit1 = 1u << 1;
    constexpr uint32_t kBit2 = 1u << 2;
    constexpr uint32_t kBit4 = 1u << 4;
    struct Case {
        const char* name;
        uint16_t id;
        uint32_t flagsBefore;
        uint32_t flagsAfter;
        uint8_t pause;
    } const cases[] = {
        {"9989 is no slot character", 9989, kBit4, kBit4, 0},
        {"9990 without bit 1", 9990, kBit4, kBit2, 1},
        {"9990 with bit 1", 9990, kBit1 | kBit4, kBit1 | kBit2, 0},
        {"40000 counts as above 9990", 40000, kBit4, kBit2, 1},
    };
    CharacterSlot* slot = GetCharacterSlot(0);
    for (const Case& c : cases) {
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(30, c.id, 0);
        ASSERT_NE(character, nullptr) << c.name;
        character->flags = c.flagsBefore;
        AssignCharacter(slot, Object(character));
        EXPECT_EQ(character->flags, c.flagsAfter) << c.name;
        EXPECT_EQ(character->animation.pauseFlag, c.pause) << c.name;
        AssignCharacter(slot, Item::PutObject{});
        Character::CharacterManager::ReleaseCharacter(character);
    }
}

TEST_F(CharacterSlotTest, TheEntrysHitPointsRaiseTheMaximum)
{
    struct Case {
        int32_t entry;
        int32_t maxBefore;
        int32_t hpBefore;
        int32_t maxAfter;
        int32_t hpAfter;
    } const cases[] = {
        {1500, 1000, 1000, 1500, 1500},
        {300, 1000, 1000, 1000, 300},
        {0, 1000, 700, 1000, 700},    // 0 leaves them
        {-50, 1000, 700, 1000, 0},    // clamped to 0
    };
    CharacterSlot* slot = GetCharacterSlot(3);
    for (const Case& c : cases) {
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(30, 12, 0);
        ASSERT_NE(character, nullptr);
        character->maxHitPoints = c.maxBefore;
        character->hitPoints = c.hpBefore;
        slot->hitPoints = c.entry;
        AssignCharacter(slot, Object(character));
        EXPECT_EQ(character->maxHitPoints, c.maxAfter) << c.entry;
        EXPECT_EQ(character->hitPoints, c.hpAfter) << c.entry;
        AssignCharacter(slot, Item::PutObject{});
        Character::CharacterManager::ReleaseCharacter(character);
    }
}

}  // namespace
