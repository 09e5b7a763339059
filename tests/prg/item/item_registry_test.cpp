// The item registry's filing operations and the item kind names.
#include <gtest/gtest.h>

#include <string>

#include "item/item_kinds.h"
#include "item/player_items.h"

namespace {

// Owners are only compared: two distinct addresses stand for two characters.
const int g_registryOwnerTokens[2] = {};
const Character::CharacterObject* const kRegistryOwnerA = reinterpret_cast<const Character::CharacterObject*>(&g_registryOwnerTokens[0]);
const Character::CharacterObject* const kRegistryOwnerB = reinterpret_cast<const Character::CharacterObject*>(&g_registryOwnerTokens[1]);

// Logs attach and detach as "+A" / "-A" (owner A, B or 0 for none).
class RegistryRecordingItem final : public Item::ItemObject {
public:
    explicit RegistryRecordingItem(std::string* log, bool attaches = true) : ItemObject(9), m_log(log), m_attaches(attaches) {}

    bool Attach(const Character::CharacterObject* owner) override
    {
        *m_log += "+" + Name(owner);
        return m_attaches;
    }
    void Detach(const Character::CharacterObject* owner) override { *m_log += "-" + Name(owner); }
    void Destroy() override
    {
        *m_log += "x";
        ItemObject::Destroy();
    }

private:
    static std::string Name(const Character::CharacterObject* owner)
    {
        return owner == kRegistryOwnerA ? "A" : owner == kRegistryOwnerB ? "B" : "0";
    }

    std::string* m_log;
    bool m_attaches;
};

TEST(ItemRegistryTest, SetItemOwnerDetachesFromTheOldOwnerAndFilesAfterTheNewOwnersItems)
{
    std::string log;
    RegistryRecordingItem first(&log);
    RegistryRecordingItem second(&log, false);
    RegistryRecordingItem moved(&log);
    EXPECT_TRUE(Item::AddItem(&first, kRegistryOwnerB));
    EXPECT_FALSE(Item::AddItem(&second, kRegistryOwnerB)) << "the result of Attach";
    EXPECT_TRUE(Item::AddItem(&moved, nullptr));
    EXPECT_TRUE(Item::SetItemOwner(&moved, kRegistryOwnerB));
    EXPECT_EQ(log, "+B+B+0-0+B");
    Item::ItemObject* items[4] = {};
    ASSERT_EQ(Item::CollectItemsOfOwner(kRegistryOwnerB, items, 4), 3);
    EXPECT_EQ(items[2], &moved);
    EXPECT_EQ(Item::FindItemOwner(&moved), kRegistryOwnerB);

    // An item that was never filed is only attached.
    RegistryRecordingItem loose(&log);
    log.clear();
    EXPECT_TRUE(Item::SetItemOwner(&loose, kRegistryOwnerA));
    EXPECT_EQ(log, "+A");

    log.clear();
    Item::ReleaseItemsOfCharacter(kRegistryOwnerB);
    EXPECT_EQ(log, "xxx");
    EXPECT_EQ(Item::CountItemsOfOwner(kRegistryOwnerB), 0);
    EXPECT_EQ(Item::CountItemsOfOwner(kRegistryOwnerA), 1) << "other owners keep theirs";
    EXPECT_FALSE(Item::IsItemRegistered(&first));
    EXPECT_FALSE(Item::AddItem(nullptr, kRegistryOwnerA));
}

TEST(ItemRegistryTest, KindNamesAndTheirLookup)
{
    struct Case {
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {
        {"ACCENTUATE_LIGHT", 1}, {"FLASH_LIGHT", 3},     {"JISHOU_K_KNIFE", 15},
        {"SPIRITUAL_LIGHT", 36}, {"FLASH", Item::kNoItemKind}, {"", Item::kNoItemKind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Item::FindItemKind(c.name), c.kind) << c.name;
    EXPECT_EQ(Item::FindItemKind(nullptr), Item::kNoItemKind);
    EXPECT_EQ(Item::GetItemKindName(15).length, 14u);
    EXPECT_STREQ(Item::GetItemKindName(74).name, "ACS_VELM_H_VOZI");
    EXPECT_STREQ(Item::GetItemKindName(75).name, "");
    EXPECT_STREQ(Item::GetItemKindName(-1).name, "");
}

}  // namespace
