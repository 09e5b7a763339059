#include "system/file/file_info_block.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/arena_scope.h"
#include "support/byte_writer.h"
#include "support/file/content_table_scope.h"
#include "system/file/file_search_buffer.h"

namespace {

using testsupport::ByteWriter;
using testsupport::ContentTableScope;

constexpr uint32_t kBit29 = 1u << 29;
constexpr uint32_t kBit30 = 1u << 30;
constexpr uint32_t kBit31 = 1u << 31;

struct FileInfoBlockEntry {
    int32_t fileIndex;
    uint32_t size;
    uint32_t info;
    uint32_t extraSize;
    uint32_t extraValue;
};

// A block: header, `gap` bytes, then the entries.
std::vector<uint8_t> Block(const std::vector<FileInfoBlockEntry>& entries, uint32_t gap = 0)
{
    ByteWriter out;
    out.U32(0x46495031).U32(static_cast<uint32_t>(entries.size())).U32(12 + gap).Fill(gap);
    for (const FileInfoBlockEntry& e : entries)
        out.I32(e.fileIndex).U32(e.size).U32(e.info).U32(e.extraSize).U32(e.extraValue);
    return out.Take();
}

class FileInfoBlockTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
    ContentTableScope m_table{{{"RES:/a.bin", "ARCHIVE00", -1, 10},
                               {"RES:/b.bin", "ARCHIVE00", -1, 20},
                               {"RES:/c.bin", "ARCHIVE00", -1, 30}}};
};

TEST_F(FileInfoBlockTest, EntriesSetSizesInfoWordsAndExtraRows)
{
    const std::vector<uint8_t> block = Block(
        {
            {0, 100, kBit29, 0, 0},
            {2, 300, kBit30 | kBit31 | 5, 7000, 77},
            {3, 999, 0, 0, 0},    // past the table: skipped
            {-1, 999, 0, 0, 0},   // the same, as unsigned
        },
        4);
    ASSERT_TRUE(CFileSearchBuffer::ReadFileInfoBlock(block.data(), block.size()));

    const System::ContentFileRecord* a = m_table.Record(0);
    const System::ContentFileRecord* b = m_table.Record(1);
    const System::ContentFileRecord* c = m_table.Record(2);
    EXPECT_EQ(CFileSearchBuffer::GetFileSize(a, false), 100u);
    EXPECT_EQ(CFileSearchBuffer::GetFileSize(b, false), 20u);
    EXPECT_EQ(CFileSearchBuffer::GetFileSize(c, false), 300u);
    EXPECT_EQ(CFileSearchBuffer::GetEffectiveSize(c), 7000u);
    EXPECT_EQ(CFileSearchBuffer::GetExtraValue(c), 77u);
    EXPECT_EQ(CFileSearchBuffer::GetEffectiveSize(a), 100u);

    struct Case {
        const System::ContentFileRecord* record;
        bool bit29, bit30, bit31;
    } cases[] = {{a, true, false, false}, {b, false, false, false}, {c, false, true, true},
                 {CFileSearchBuffer::GetEmptyRecord(), false, false, false}};
    for (const Case& k : cases) {
        EXPECT_EQ(CFileSearchBuffer::TestInfoBit29(k.record), k.bit29) << k.record->path;
        EXPECT_EQ(CFileSearchBuffer::TestInfoBit30(k.record), k.bit30) << k.record->path;
        EXPECT_EQ(CFileSearchBuffer::TestInfoBit31(k.record), k.bit31) << k.record->path;
    }
}

TEST_F(FileInfoBlockTest, MalformedBlocksAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = Block({{0, 100, kBit30 | 1, 5, 6}});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t length;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 0});
    cases.push_back({"header cut short", good, 11});
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic, magic.size()});
    cases.push_back({"last entry cut short", good, good.size() - 1});
    std::vector<uint8_t> count = good;
    count[4] = 2;
    cases.push_back({"count past the end", count, count.size()});
    std::vector<uint8_t> huge = good;
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;
    cases.push_back({"count that wraps in 32 bits", huge, huge.size()});
    std::vector<uint8_t> overlap = good;
    overlap[8] = 4;
    cases.push_back({"entries over the header", overlap, overlap.size()});
    std::vector<uint8_t> offset = good;
    offset[11] = 0x80;
    cases.push_back({"offset past the end", offset, offset.size()});
    const std::vector<uint8_t> extra =
        Block({{1, 100, 0, 0, 0}, {0, 100, kBit30 | CFileSearchBuffer::kExtraSizeRowCount, 5, 6}});
    cases.push_back({"extra row past the table", extra, extra.size()});

    for (const Case& c : cases) {
        EXPECT_FALSE(CFileSearchBuffer::ReadFileInfoBlock(c.bytes.data(), c.length)) << c.name;
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(m_table.Record(0), false), 10u) << c.name;
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(m_table.Record(1), false), 20u) << c.name;
        EXPECT_FALSE(CFileSearchBuffer::TestInfoBit30(m_table.Record(0))) << c.name;
    }
    EXPECT_FALSE(CFileSearchBuffer::ReadFileInfoBlock(nullptr, 100));
    EXPECT_TRUE(CFileSearchBuffer::ReadFileInfoBlock(good.data(), good.size()));
}

TEST_F(FileInfoBlockTest, AnEmptyBlockIsValid)
{
    const std::vector<uint8_t> block = Block({});
    EXPECT_TRUE(CFileSearchBuffer::ReadFileInfoBlock(block.data(), block.size()));
    System::FileInfoBlockView view;
    ASSERT_TRUE(view.Open(block.data(), block.size()));
    EXPECT_EQ(view.GetEntryCount(), 0u);
}

TEST_F(FileInfoBlockTest, AnotherTableForgetsTheExtraRows)
{
    const std::vector<uint8_t> block = Block({{0, 100, kBit30 | 3, 4444, 9}});
    ASSERT_TRUE(CFileSearchBuffer::ReadFileInfoBlock(block.data(), block.size()));
    EXPECT_EQ(CFileSearchBuffer::GetExtraValue(m_table.Record(0)), 9u);
    m_table.Install();
    EXPECT_EQ(CFileSearchBuffer::GetExtraValue(m_table.Record(0)), 0u);
}

}  // namespace
