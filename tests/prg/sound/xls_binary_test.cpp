#include "sound/xls_binary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/byte_writer.h"

namespace {

// Columns of the types 1, 0, 3, 2, 5, 4, 7, 6 (cells at 0, 4, 12, 13, 15,
// 17, 21, 25; rows of 26 bytes), two rows, then the texts.
std::vector<uint8_t> SampleTable(uint16_t version = 19)
{
    testsupport::ByteWriter w;
    const std::vector<uint8_t> types = {1, 0, 3, 2, 5, 4, 7, 6};
    w.U16(0x4C58).U16(version).U32(0).U16(2).U16(26).U32(uint32_t(16 + types.size()));
    for (uint8_t type : types)
        w.U8(type);
    const uint32_t texts = 2 * 26;  // from the start of the rows
    w.I32(-7).U32(texts).U32(0).U8(200).U16(0xFFFF).U16(0xFFFF).U32(0xFFFFFFFFu).F32(2.5f).U8(9);
    w.I32(42).U32(texts + 6).U32(0).U8(1).U16(2).U16(3).U32(4).F32(-1.0f).U8(5);
    w.CString("first").CString("second");
    return w.Take();
}

TEST(XlsBinaryTest, TypedCellsReadByRowAndColumn)
{
    const std::vector<uint8_t> table = SampleTable();
    Sound::CXLSBinary xl;
    EXPECT_EQ(xl.GetColumnType(0), -1) << "no table";
    EXPECT_EQ(xl.GetInt(0, 0), -1);
    ASSERT_TRUE(xl.SetTable(table.data()));
    EXPECT_EQ(xl.GetRowCount(), 2u);
    EXPECT_EQ(xl.GetDataSize(), 52u);
    EXPECT_EQ(xl.GetCell(0, 1) - xl.GetCell(0, 0), 4);
    EXPECT_EQ(xl.GetCell(0, 2) - xl.GetCell(0, 0), 12);
    EXPECT_EQ(xl.GetCell(1, 0) - xl.GetCell(0, 0), 26);
    EXPECT_EQ(xl.GetColumnSize(1), 8u);
    EXPECT_EQ(xl.GetColumnSize(2), 1u);

    EXPECT_EQ(xl.GetInt(0, 0), -7);
    EXPECT_EQ(xl.GetInt(1, 0), 42);
    EXPECT_STREQ(xl.GetText(0, 1), "first");
    EXPECT_STREQ(xl.GetText(1, 1), "second");
    EXPECT_EQ(xl.GetChar(0, 2), 200);
    EXPECT_EQ(xl.GetShort(0, 3), 65535) << "a real 0xFFFF, not the mismatch -1";
    EXPECT_EQ(xl.GetUShort(0, 4), 0xFFFF);
    EXPECT_EQ(xl.GetUInt(1, 5), 4u);
    EXPECT_FLOAT_EQ(xl.GetFloat(0, 6), 2.5f);
    EXPECT_EQ(xl.GetUChar(1, 7), 5);

    // Getters of another type answer their mismatch value.
    EXPECT_EQ(xl.GetInt(0, 5), -1) << "type 4 is no type 1";
    EXPECT_EQ(xl.GetText(0, 0), nullptr);
    EXPECT_EQ(xl.GetShort(0, 4), -1);
    EXPECT_EQ(xl.GetChar(0, 7), 0xFF);
    EXPECT_EQ(xl.GetUShort(0, 3), 0xFFFF);
    EXPECT_EQ(xl.GetFloat(0, 0), 0.0f);
    xl.Reset();
    EXPECT_EQ(xl.GetRowCount(), 0u);
}

TEST(XlsBinaryTest, HeadersAreCheckedButAWrongVersionIsStillRead)
{
    const std::vector<uint8_t> old = SampleTable(18);
    Sound::CXLSBinary xl;
    EXPECT_FALSE(xl.SetTable(nullptr));
    EXPECT_FALSE(xl.SetTable(old.data()));
    EXPECT_EQ(xl.GetInt(1, 0), 42) << "the table was stored anyway";
    EXPECT_FALSE(Sound::CXLSBinary::IsValidHeader(old.data()));
    uint8_t header[16];
    Sound::CXLSBinary::MakeEmptyHeader(header);
    EXPECT_TRUE(Sound::CXLSBinary::IsValidHeader(header));
    EXPECT_EQ(header[0], 'X');
    EXPECT_EQ(header[1], 'L');
    for (int i = 4; i < 16; ++i)
        EXPECT_EQ(header[i], 0) << i;
    ASSERT_TRUE(xl.SetTable(header));
    EXPECT_EQ(xl.GetRowCount(), 0u);
}

TEST(XlsBinaryTest, TheSizedFormAnswersNothingOutsideTheBlock)
{
    std::vector<uint8_t> table = SampleTable();
    Sound::CXLSBinary xl;
    ASSERT_TRUE(xl.SetTable(table.data(), table.size()));
    EXPECT_EQ(xl.GetInt(1, 0), 42);
    EXPECT_STREQ(xl.GetText(1, 1), "second");
    EXPECT_EQ(xl.GetInt(2, 0), -1) << "past the row count";
    EXPECT_EQ(xl.GetColumnType(8), -1) << "past the column types";
    EXPECT_EQ(xl.GetCell(0, 8), nullptr);
    // A text whose terminator is cut off.
    EXPECT_TRUE(xl.SetTable(table.data(), table.size() - 1));
    EXPECT_EQ(xl.GetText(1, 1), nullptr);
    EXPECT_STREQ(xl.GetText(0, 1), "first");
    // A text offset past the block, and rows that leave it.
    std::memset(table.data() + 24 + 4, 0xEE, 4);
    ASSERT_TRUE(xl.SetTable(table.data(), table.size()));
    EXPECT_EQ(xl.GetText(0, 1), nullptr);
    ASSERT_TRUE(xl.SetTable(table.data(), 24 + 30));
    EXPECT_EQ(xl.GetFloat(1, 6), 0.0f);
    EXPECT_EQ(xl.GetInt(1, 0), 42) << "its first cell still fits";
    EXPECT_FALSE(xl.SetTable(table.data(), 8)) << "no whole header";
}

}  // namespace
