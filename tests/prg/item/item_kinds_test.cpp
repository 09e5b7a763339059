// The item kind names, their sorted lookup and the bound item data block:
// record indices by name, and blocks that lie about their record array.
#include "item/item_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/name_table_writer.h"
#include "support/seed_corpus.h"

namespace {

// A name-index block of the names, 4-aligned, its word 12 pointing at the
// `records` 12-byte records appended after it (or at `recordsAt` when given).
std::vector<uint8_t> ItemDataBlock(const std::vector<const char*>& names, uint32_t records, int64_t recordsAt = -1)
{
    testsupport::NameIndexWriter writer("ITEMDATA", 7, false);
    for (const char* name : names)
        writer.Add(name, "");
    std::vector<uint8_t> block = writer.Build();
    while (block.size() % 4 != 0)
        block.push_back(0);
    const uint32_t at = recordsAt >= 0 ? static_cast<uint32_t>(recordsAt) : static_cast<uint32_t>(block.size());
    for (int b = 0; b < 4; ++b)
        block[12 + b] = static_cast<uint8_t>(at >> (8 * b));
    for (uint32_t i = 0; i < records * 12; ++i)
        block.push_back(static_cast<uint8_t>(0x40 + i));
    return block;
}

class ItemKindDataTest : public ::testing::Test {
protected:
    void TearDown() override { Item::BindItemKindData(nullptr, 0); }
};

TEST(ItemKindsTest, EveryNameIsFoundThroughTheSortedIndex)
{
    for (int32_t kind = 0; kind < Item::kItemKindCount; ++kind) {
        const Item::ItemKindName name = Item::GetItemKindName(kind);
        ASSERT_GT(name.length, 0u) << kind;
        EXPECT_EQ(Item::FindItemKind(name.name), kind) << name.name;
    }
    struct Case {
        const char* name;
        int32_t kind;
    };
    for (const Case& c : {Case{"FLASH_LIGHT", 3}, Case{"FLASH", 75}, Case{"DUMMY", 0}, Case{"DUMMY_", 75},
                          Case{"ACS_VELM_H_VOZI", 74}, Case{"\xff", 75}, Case{"", 75}, Case{"flash_light", 75}})
        EXPECT_EQ(Item::FindItemKind(c.name), c.kind) << c.name;
    EXPECT_EQ(Item::FindItemKind(nullptr), 75);
    EXPECT_STREQ(Item::GetItemKindName(75).name, "");
    EXPECT_STREQ(Item::GetItemKindName(-1).name, "");
    EXPECT_EQ(Item::GetItemKindName(15).length, 14u);
    int32_t held = 0;
    for (int32_t kind = -1; kind <= 75; ++kind)
        held += Item::IsGhostHeldItemKind(kind) ? 1 : 0;
    EXPECT_EQ(held, 10);
    EXPECT_TRUE(Item::IsGhostHeldItemKind(31));
    EXPECT_FALSE(Item::IsGhostHeldItemKind(17));
}

TEST_F(ItemKindDataTest, RecordsFollowTheEntryOfEachName)
{
    const std::vector<uint8_t> block = ItemDataBlock({"PUT_FILM", "FLASH_LIGHT", "NOT_A_KIND"}, 3);
    ASSERT_TRUE(Item::BindItemKindData(block.data(), block.size()));
    const uint8_t* records = block.data() + (block.size() - 36);
    EXPECT_EQ(Item::GetItemKindData(13), records);
    EXPECT_EQ(Item::GetItemKindData(3), records + 12);
    EXPECT_EQ(Item::GetItemKindData(0), nullptr) << "a kind the block does not name";
    EXPECT_EQ(Item::GetItemKindData(75), nullptr);
    EXPECT_EQ(Item::GetItemKindData(-1), nullptr);
    EXPECT_EQ(Item::GetItemKindDataIndex(3), 1);
}

TEST_F(ItemKindDataTest, BadBlocksBindNothing)
{
    const std::vector<uint8_t> good = ItemDataBlock({"FLASH_LIGHT"}, 1);
    ASSERT_TRUE(Item::BindItemKindData(good.data(), good.size()));
    std::vector<uint8_t> foreign = good;
    foreign[8] ^= 0xFF;  // not the name-index magic
    EXPECT_FALSE(Item::BindItemKindData(foreign.data(), foreign.size()));
    EXPECT_EQ(Item::GetItemKindData(3), nullptr) << "a failed bind leaves nothing bound";
    EXPECT_FALSE(Item::BindItemKindData(nullptr, 0));
    // A record-array offset past the block is refused, so no record is read outside it.
    const std::vector<uint8_t> past = ItemDataBlock({"FLASH_LIGHT"}, 0, 1 << 20);
    EXPECT_FALSE(Item::BindItemKindData(past.data(), past.size()));
    EXPECT_EQ(Item::GetItemKindData(3), nullptr);
}

TEST_F(ItemKindDataTest, AKindWhoseRecordWouldEndPastTheBlockHasNone)
{
    // Two names but only one whole record (and a few bytes) behind the table.
    std::vector<uint8_t> block = ItemDataBlock({"DUMMY", "FLASH_LIGHT"}, 1);
    block.resize(block.size() + 8, 0);
    ASSERT_TRUE(Item::BindItemKindData(block.data(), block.size()));
    EXPECT_NE(Item::GetItemKindData(0), nullptr);
    EXPECT_EQ(Item::GetItemKindData(3), nullptr);
    EXPECT_EQ(Item::GetItemKindDataIndex(3), -1);
}

TEST(ItemKindDataSeeds, TheFuzzSeedsAreTheWritersBlocks)
{
    std::vector<uint8_t> truncated = ItemDataBlock({"DUMMY", "FLASH_LIGHT"}, 1);
    truncated.resize(truncated.size() + 8, 0);
    testsupport::CheckOrWriteSeedCorpus("item_kind_data",
                                        {{"three_names", ItemDataBlock({"PUT_FILM", "FLASH_LIGHT", "DUMMY"}, 3)},
                                         {"record_cut_short", truncated},
                                         {"offset_past_end", ItemDataBlock({"FLASH_LIGHT"}, 0, 1 << 20)}});
}

}  // namespace
