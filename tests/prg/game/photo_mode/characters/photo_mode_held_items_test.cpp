// Photo mode's props: the item each type makes, where it hangs and under
// which number, and the part a suffix hides.
#include "game/photo_mode/characters/photo_mode_character_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "item/equipment/character_equipment.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/name_table_writer.h"
#include "system/memory/arenas.h"

namespace {

using namespace Game::PhotoMode;

class PhotoModeHeldItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        // Entry 0 names the variant "BODY_A"; its parts count from value 1.
        testsupport::NameIndexWriter writer("parts", 13, true);
        writer.Add("BODY", "_A", 0).Add("BODY_A_P_hat", "", 1).Add("BODY_A_P_bag", "", 2);
        m_bytes = writer.Build();
        const uint64_t strings = writer.StringBlockOffset();
        m_data.partNames = qmx::data::NameIndexTable::FromData(m_bytes.data(), strings);
        m_data.partNameStrings = qmx::data::ByteRange{m_bytes.data() + strings, m_bytes.size() - strings};
        character = Character::CharacterManager::CreateCharacterEx(1, 7, 0, true);
        ASSERT_NE(character, nullptr);
        character->modelData = &m_data;
        character->partVisible.assign(2, 1);
    }
    void TearDown() override
    {
        m_items.reset();
        Character::CharacterManager::Shutdown();
    }
    Item::ItemObject* Make(int32_t type, int32_t point, int32_t number, const char* suffix = nullptr)
    {
        return CreateHeldItem(type, point, number, character, suffix, System::get_game_allocator());
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_effects;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    std::vector<uint8_t> m_bytes;
    Character::CharacterModelData m_data;
    Character::CharacterObject* character = nullptr;
};

TEST_F(PhotoModeHeldItemsTest, EachTypeMakesItsItemOnItsAttachPointUnderTheGivenNumber)
{
    enum Work { Light, Camera, Spiritual, Equipment };
    const struct {
        int32_t type;
        int32_t point;  // the row's
        int32_t equipped;
        Work work;
    } cases[] = {{3, 5, 21, Light},       {33, 5, 22, Camera},      {34, 9, 22, Camera},
                 {35, 9, 22, Camera},     {36, 5, 21, Spiritual},   {15, 22, 22, Equipment},
                 {26, 12, 12, Equipment}, {27, 10, 10, Equipment},  {60, 3, 3, Equipment},
                 {50, 8, 8, Equipment}};
    int32_t number = 0;
    for (const auto& c : cases) {
        Item::ItemObject* item = Make(c.type, c.point, number);
        ASSERT_NE(item, nullptr) << c.type;
        EXPECT_EQ(item->owner, character) << c.type;
        EXPECT_EQ(item->key.kind, c.type);
        EXPECT_EQ(item->key.id, number) << c.type;
        EXPECT_EQ(Item::GetTypedWork<Item::FlashLight>(item) != nullptr, c.work == Light) << c.type;
        EXPECT_EQ(Item::GetTypedWork<Item::SpiritualCamera>(item) != nullptr, c.work == Camera) << c.type;
        EXPECT_EQ(Item::GetTypedWork<Item::SpiritualLight>(item) != nullptr, c.work == Spiritual) << c.type;
        EXPECT_EQ(Item::GetTypedWork<Item::CharacterEquipment>(item) != nullptr, c.work == Equipment) << c.type;
        const auto* equipment = static_cast<const Item::CharacterEquipment*>(item->typedWork.work);
        EXPECT_EQ(equipment->GetJoint(), c.equipped) << c.type;
        ++number;
    }
    EXPECT_EQ(Item::CollectItemsOfOwner(character).count, std::size(cases));
    EXPECT_EQ(CreateHeldItem(3, 21, 0, nullptr, nullptr, System::get_game_allocator()), nullptr);
}

TEST_F(PhotoModeHeldItemsTest, APartSuffixHidesThePartTheItemReplaces)
{
    const struct {
        const char* suffix;
        uint8_t hat;
        uint8_t bag;
    } cases[] = {{"_P_bag", 1, 0}, {"_P_hat", 0, 1}, {"", 1, 1}, {nullptr, 1, 1}, {"_P_x", 1, 1}};
    for (const auto& c : cases) {
        character->partVisible.assign(2, 1);
        ASSERT_NE(Make(50, 4, 0, c.suffix), nullptr);
        EXPECT_EQ(character->partVisible[0], c.hat) << (c.suffix ? c.suffix : "null");
        EXPECT_EQ(character->partVisible[1], c.bag) << (c.suffix ? c.suffix : "null");
    }
}

}  // namespace
