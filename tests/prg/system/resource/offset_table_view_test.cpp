#include "system/resource/offset_table_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/byte_writer.h"

namespace {

std::vector<uint8_t> Words(const std::vector<uint32_t>& words)
{
    testsupport::ByteWriter w;
    for (uint32_t word : words)
        w.U32(word);
    return w.Take();
}

TEST(OffsetTableViewTest, ModesPlaceTheTableAndEntries)
{
    // Mode 0: count 2, pairs {24, 8} and {32, 16}; the block is 48 bytes.
    const std::vector<uint8_t> block = Words({2, 24, 8, 32, 16, 0, 0, 0, 0, 0, 0, 0});
    System::OffsetTableView view;
    EXPECT_FALSE(view.IsAttached());
    view.Attach(0, block.data());
    ASSERT_TRUE(view.IsAttached());
    EXPECT_EQ(view.Count(), 2u);
    EXPECT_EQ(view.EntryOffset(0), 24u);
    EXPECT_EQ(view.EntrySize(0), 8u);
    EXPECT_EQ(view.Entry(0), block.data() + 24);
    EXPECT_EQ(view.Entry(1), block.data() + 32);
    EXPECT_EQ(view.EntrySize(1), 16u);

    view.Attach(1, block.data());
    EXPECT_EQ(view.First(), 1u);
    EXPECT_EQ(view.Stride(), 1u);
    EXPECT_EQ(view.EntryOffset(1), 8u);

    // Mode 2 reads pairs from word 0.
    view.Attach(2, block.data());
    EXPECT_EQ(view.EntryOffset(0), 2u);
    EXPECT_EQ(view.EntrySize(0), 24u);
    EXPECT_EQ(view.EntryOffset(1), 8u);

    // Another mode keeps the table shape.
    view.Attach(7, block.data());
    EXPECT_EQ(view.First(), 0u);
    EXPECT_EQ(view.Stride(), 2u);

    view.Clear();
    EXPECT_FALSE(view.IsAttached());
    EXPECT_EQ(view.First(), 0u);
    EXPECT_EQ(view.Stride(), 0u);
}

TEST(OffsetTableViewTest, TheSizedFormAnswersNothingOutsideTheTableOrTheBlock)
{
    const std::vector<uint8_t> block = Words({3, 20, 8, 32, 16, 40, 100});
    System::OffsetTableView view;
    view.Attach(0, block.data(), block.size());
    EXPECT_EQ(view.Entry(0), block.data() + 20) << "20 + 8 ends with the block";
    EXPECT_EQ(view.Entry(1), nullptr) << "32 + 16 bytes leave the 28-byte block";
    EXPECT_EQ(view.Entry(2), nullptr) << "its size word lies past the block? no: 40 + 100 leaves it";
    EXPECT_EQ(view.EntryOffset(3), 0u) << "past the count";
    EXPECT_EQ(view.Entry(3), nullptr);

    // A count far larger than the block: the table ends with the block.
    const std::vector<uint8_t> lying = Words({1000, 4, 4});
    view.Attach(0, lying.data(), lying.size());
    EXPECT_EQ(view.Entry(0), lying.data() + 4);
    EXPECT_EQ(view.EntryOffset(1), 0u);
    EXPECT_EQ(view.Entry(1), nullptr);
    view.Attach(2, lying.data(), 2);
    EXPECT_EQ(view.Count(), 0u) << "no whole word";
}

}  // namespace
