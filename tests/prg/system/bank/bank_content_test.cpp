#include "system/bank/bank_content.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/loadset/bank_rig.h"

namespace {

using Game::BankEntry;
using Game::BankSetItem;
using Game::CharacterBankContent;

class BankContentTest : public testsupport::BankRig {
};

TEST_F(BankContentTest, EntriesAreEqualWhenTheyHoldTheSameIdsInTheSameSlots)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        uint32_t firstSlot;
        uint32_t slotCount;
        bool equal;
    };
    // Against {5, 6, 6} in slots 2..3.
    const Case cases[] = {
        {"same", {5, 6, 6}, 2, 2, true},
        {"another order", {6, 5, 6}, 2, 2, true},
        {"another multiset", {5, 5, 6}, 2, 2, false},
        {"one id fewer", {5, 6}, 2, 2, false},
        {"another first slot", {5, 6, 6}, 1, 2, false},
        {"another length", {5, 6, 6}, 2, 1, false},
    };
    BankEntry reference;
    reference.ids = List({5, 6, 6});
    reference.firstSlot = 2;
    reference.slotCount = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankEntry entry;
        entry.ids.assign(c.ids.begin(), c.ids.end());
        entry.firstSlot = c.firstSlot;
        entry.slotCount = c.slotCount;
        EXPECT_EQ(entry == reference, c.equal);
        EXPECT_EQ(reference == entry, c.equal);
    }
}

TEST_F(BankContentTest, DescriptionsBuildEntriesAndSlotMarks)
{
    const System::LoadGroupRow groups[] = {
        {0, 1, {10, 0xFFFF, 11, 0xFFFF, 0xFFFF, 0xFFFF}},
    };
    System::SetLoadGroupTable(groups, 1);
    const BankSetItem items[] = {
        {BankSetItem::kLoadGroup, 2, 3, 0, 0},
        {BankSetItem::kGhostSet, 0, 1, 0, 7},
        {BankSetItem::kGhostSlot, 4, 4, 0, 0},
        {BankSetItem::kEventSlot, 10, 11, 0, 0},
        {9, 0, 11, 0, 1},                         // unknown kind: ignored
        {BankSetItem::kGhostSlot, 5, 4, 0, 0},    // backwards: ignored
        {BankSetItem::kLoadGroup, 6, 5, 0, 0},    // backwards: no entry
        {BankSetItem::kEventSlot, 11, 200, 0, 0}, // past the records: cut
    };
    const Game::BankSetDescription description{items, 8, nullptr, 0, "FIXTURE"};
    CharacterBankContent content;
    ASSERT_TRUE(Game::BuildBankContent(description, content));
    ASSERT_EQ(content.entries.size(), 1u);
    const BankEntry& entry = content.entries[0];
    // The group's sets, then the item set of set 10.
    EXPECT_EQ(std::vector<int32_t>(entry.ids.begin(), entry.ids.end()),
              (std::vector<int32_t>{10, 11, testsupport::kRigItemSet}));
    EXPECT_EQ(entry.firstSlot, 2u);
    EXPECT_EQ(entry.slotCount, 2u);
    for (int32_t slot = 0; slot < CharacterBankContent::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(content.slots[slot].ghostSet, slot <= 1 ? 7 : 0);
        EXPECT_EQ(content.slots[slot].ghostSlot, slot == 4 ? 1 : 0);
        EXPECT_EQ(content.slots[slot].eventSlot, slot >= 10 ? 1 : 0);
    }

    // No items: false, the content as it was.
    const Game::BankSetDescription none{nullptr, 0, nullptr, 0, "NONE"};
    EXPECT_FALSE(Game::BuildBankContent(none, content));
    EXPECT_EQ(content.entries.size(), 1u);
    EXPECT_EQ(content.slots[0].ghostSet, 7);
}

TEST_F(BankContentTest, TheBuiltInTableKnowsItsExampleRows)
{
    ASSERT_NE(Game::GetBankSetTable(0), nullptr);
    EXPECT_EQ(Game::GetBankSetTable(-1), nullptr);
    EXPECT_EQ(Game::GetBankSetTable(32), nullptr);
    const Game::BankSetTable& table = *Game::GetBankSetTable(0);
    ASSERT_GE(table.count, 4u);
    EXPECT_STREQ(table.descriptions[0].name, "NONE");
    EXPECT_STREQ(table.descriptions[3].name, "ACTTEST2_OUSE_GRP");
    CharacterBankContent content;
    ASSERT_TRUE(Game::BuildBankContent(table.descriptions[2], content));
    EXPECT_EQ(content.slots[0].ghostSet, 1);
    EXPECT_EQ(content.slots[1].ghostSet, 1);
    EXPECT_EQ(content.slots[2].ghostSet, 0);
}

TEST_F(BankContentTest, ThePresentContentLeavesReservedSlotsOut)
{
    Game::CharacterBankManager* bank = Game::CharacterBankManager::GetInstance();
    bank->Initialize();
    bank->SetGhostSlot(3, true);
    bank->SetEventSlot(5, true);
    bank->LoadLoadsetListToSlot(List({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}), 0, 2, 0);
    bank->LoadLoadsetToSlot(30, 3, 1, 1);
    bank->LoadLoadsetToSlot(31, 5, 1, 0);
    CharacterBankContent present;
    Game::BuildPresentCharacterContent(*bank, present);
    ASSERT_EQ(present.entries.size(), 1u);
    // At most twelve ids, as a save record holds them.
    EXPECT_EQ(present.entries[0].ids.size(), 12u);
    EXPECT_EQ(present.entries[0].slotCount, 2u);
    EXPECT_EQ(present.slots[3].ghostSlot, 1);
    EXPECT_EQ(present.slots[5].eventSlot, 1);
}

}  // namespace
