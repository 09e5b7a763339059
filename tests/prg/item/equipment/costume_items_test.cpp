// Costume parts: which item each kind makes and the bone it hangs on, and
// the model part the suffix hides (and the numbers that hide nothing).
#include "item/equipment/costume_items.h"

#include <gtest/gtest.h>

#include <cstring>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "item/equipment/costume_data.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "support/arena_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/name_table_writer.h"
#include "system/memory/arenas.h"

namespace {

::CostumePart MakePart(int32_t kind, int32_t bone, const char* suffix)
{
    ::CostumePart part{kind, bone, {}};
    std::strncpy(part.name, suffix, sizeof(part.name) - 1);
    return part;
}

class CostumeItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_items = std::make_unique<testsupport::ItemManagerScope>();
        // Entry 0 names the variant "BODY_A"; its parts count from value 1.
        testsupport::NameIndexWriter writer("parts", 13, true);
        writer.Add("BODY", "_A", 0).Add("BODY_A_P_hat", "", 1).Add("BODY_A_P_bag", "", 2);
        writer.Add("BODY_A_P_none", "", 0).Add("BODY_A_P_far", "", 40);
        m_bytes = writer.Build();
        const uint64_t strings = writer.StringBlockOffset();
        m_data.partNames = qmx::data::NameIndexTable::FromData(m_bytes.data(), strings);
        m_data.partNameStrings = qmx::data::ByteRange{m_bytes.data() + strings, m_bytes.size() - strings};
        character = Character::CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(character, nullptr);
        character->modelData = &m_data;
        character->partVisible.assign(2, 1);
    }
    void TearDown() override
    {
        m_items.reset();
        Character::CharacterManager::Shutdown();
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EffectManagerRig m_effects;
    std::unique_ptr<testsupport::ItemManagerScope> m_items;
    std::vector<uint8_t> m_bytes;
    Character::CharacterModelData m_data;
    Character::CharacterObject* character = nullptr;
};

TEST_F(CostumeItemsTest, EachKindMakesItsItemOnItsBone)
{
    const struct {
        int32_t kind;
        int32_t bone;     // the part's own bone
        int32_t equipped; // where it hangs; -2: no item
    } cases[] = {{3, 5, 21},  {33, 5, 22}, {34, 5, 22}, {35, 5, 22}, {36, 5, 21}, {48, 7, 7},
                 {59, 8, 8},  {61, 9, 9},  {74, 4, 4},  {60, 5, -2}, {5, 5, -2},  {75, 5, -2}};
    for (const auto& c : cases) {
        Item::ItemObject* item = Item::AttachCostumeItem(MakePart(c.kind, c.bone, ""), character,
                                                         System::get_game_allocator());
        if (c.equipped == -2) {
            EXPECT_EQ(item, nullptr) << c.kind;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.kind;
        EXPECT_EQ(item->owner, character) << c.kind;
        EXPECT_EQ(item->key.kind, c.kind);
        const auto* equipment = static_cast<const Item::CharacterEquipment*>(item->typedWork.work);
        EXPECT_EQ(equipment->GetJoint(), c.equipped) << c.kind;
    }
    const Item::ItemRange items = Item::CollectItemsOfOwner(character);
    int32_t lights = 0;
    for (auto it = items.first; it != items.end; ++it)
        lights += Item::GetTypedWork<Item::FlashLight>(it->second) != nullptr ? 1 : 0;
    EXPECT_EQ(lights, 1);
}

TEST_F(CostumeItemsTest, TheSuffixHidesItsPartAndNumbersOutsideThePartFlagsHideNothing)
{
    const struct {
        const char* suffix;
        uint8_t hat;
        uint8_t bag;
    } cases[] = {{"_P_bag", 1, 0}, {"_P_hat", 0, 1}, {"", 1, 1}, {"_P_none", 1, 1}, {"_P_far", 1, 1}, {"_P_x", 1, 1}};
    for (const auto& c : cases) {
        character->partVisible.assign(2, 1);
        Item::AttachCostumeItem(MakePart(60, 0, c.suffix), character, System::get_game_allocator());
        EXPECT_EQ(character->partVisible[0], c.hat) << c.suffix;
        EXPECT_EQ(character->partVisible[1], c.bag) << c.suffix;
        EXPECT_EQ(character->partVisible.size(), 2u) << c.suffix;
    }
    character->modelData = nullptr;
    character->partVisible.assign(2, 1);
    Item::AttachCostumeItem(MakePart(60, 0, "_P_hat"), character, System::get_game_allocator());
    EXPECT_EQ(character->partVisible[0], 1) << "no model data: nothing hidden";
}

}  // namespace
