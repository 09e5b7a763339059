#include "system/file/file_search_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "support/arena_scope.h"
#include "support/file/content_table_scope.h"
#include "support/temp_directory.h"

namespace {

using System::ContentFileRecord;
using System::kNoFileIndex;
using testsupport::ContentRow;
using testsupport::ContentTableScope;

std::string FileSearchBufferPathOf(const ContentFileRecord* record)
{
    return record != nullptr && record->path != nullptr ? record->path : "<null>";
}

class FileSearchBufferTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
};

TEST_F(FileSearchBufferTest, FindFileAnswersTheRecordOrTheEmptyRecord)
{
    ContentTableScope table({{"RES:/area/BOCHI.sad"}, {nullptr}, {"RES:/area/KOTTO.sad"}});
    struct Case {
        int32_t index;
        const char* path;
    } cases[] = {
        {0, "RES:/area/BOCHI.sad"}, {2, "RES:/area/KOTTO.sad"}, {1, "(none)"},
        {3, "(none)"},              {-1, "(none)"},              {0x7FFFFFFF, "(none)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSearchBufferPathOf(CFileSearchBuffer::FindFile(c.index)), c.path) << "index " << c.index;
        CFileSearchBuffer::SetPreferredArchive("ARCHIVE00");
        EXPECT_EQ(FileSearchBufferPathOf(CFileSearchBuffer::FindFile(c.index)), c.path) << "index " << c.index;
        CFileSearchBuffer::SetPreferredArchive(nullptr);
    }
    const ContentFileRecord* empty = CFileSearchBuffer::FindFile(-1);
    EXPECT_STREQ(empty->archive, "NO_LINK");
    EXPECT_EQ(empty->link, -1);
    EXPECT_EQ(empty->next, kNoFileIndex);
}

TEST_F(FileSearchBufferTest, TheStoredTableKnowsItsTellingRows)
{
    struct Case {
        int32_t index;
        const char* path;
    } cases[] = {
        {0, "RES:/area/BOCHI.sad"},
        {3089, "RES:/stage/BOCHI_00/BOCHI_00.cod"},
        {3799, "RES:/story/a01a.spd"},
        {4093, "RES:/text/JPja/FILE.fmsg"},
        {4575, "RES:/zone/BOCHI/BOCHI_route.bin"},
        {4621, "RES:/zone/TNNEL/TNNEL_ssu.bin"},
        {4622, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSearchBufferPathOf(CFileSearchBuffer::FindFile(c.index)), c.path) << "index " << c.index;
}

// A base record and copies of it in later archives.
std::vector<ContentRow> OverrideRows()
{
    return {
        {"RES:/stage/A/A.gmpk", "ARCHIVE00"},
        {"RES:/stage/A/A.gmpk", "ARCHIVE01", 0},
        {"RES:/stage/A/A.gmpk", "ARCHIVE02", 0},
        {"RES:/stage/B/B.gmpk", "ARCHIVE00"},
    };
}

TEST_F(FileSearchBufferTest, LinkedCopiesAreChosenByThePreferredArchive)
{
    ContentTableScope table(OverrideRows());
    CFileSearchBuffer::LinkArchives();
    struct Case {
        const char* preferred;
        int32_t index;
        int32_t expected;
    } cases[] = {
        {nullptr, 0, 2},      {"ARCHIVE02", 0, 2}, {"ARCHIVE01", 0, 1}, {"ARCHIVE00", 0, 0},
        {"ARCHIVE09", 0, 2},  {"A", 0, 0},         {nullptr, 3, 3},     {"ARCHIVE01", 3, 3},
        // A copy asked for by its own index starts the walk at itself.
        {"ARCHIVE01", 2, 1},  {nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        CFileSearchBuffer::SetPreferredArchive(c.preferred);
        EXPECT_EQ(CFileSearchBuffer::FindFile(c.index), table.Record(c.expected))
            << "preferred " << (c.preferred ? c.preferred : "none") << ", index " << c.index;
        EXPECT_EQ(CFileSearchBuffer::FindFileInArchive(c.index, c.preferred), table.Record(c.expected));
    }
}

TEST_F(FileSearchBufferTest, ChainsRunByDescendingArchiveAndAreBuiltOnce)
{
    std::vector<ContentRow> rows = OverrideRows();
    rows.push_back({"RES:/stage/A/A.gmpk", "ARCHIVE01", 0});  // 4: same archive as 1
    ContentTableScope table(rows);
    CFileSearchBuffer::LinkArchives();
    CFileSearchBuffer::LinkArchives();
    // 0 -> 2 (ARCHIVE02) -> 4 (ARCHIVE01, the later file first) -> 1 -> end.
    EXPECT_EQ(table.Record(0)->next, 2);
    EXPECT_EQ(table.Record(2)->next, 4);
    EXPECT_EQ(table.Record(4)->next, 1);
    EXPECT_EQ(table.Record(1)->next, kNoFileIndex);
    EXPECT_EQ(table.Record(3)->next, kNoFileIndex);

    // Installed again, the table is linked again from its link fields alone.
    table.Install();
    CFileSearchBuffer::LinkArchives();
    const uint16_t expected[] = {2, kNoFileIndex, 4, kNoFileIndex, 1};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(table.Record(i)->next, expected[i]) << "record " << i;
}

TEST_F(FileSearchBufferTest, BrokenLinksAreLeftOutOfTheChains)
{
    ContentTableScope table({
        {"RES:/a.bin", "ARCHIVE00"},
        {"RES:/b.bin", "ARCHIVE05", 1},   // links to itself
        {"RES:/c.bin", "ARCHIVE05", 40},  // past the table
        {"RES:/d.bin", "ARCHIVE05", 1},   // to a record that is itself linked
    });
    CFileSearchBuffer::LinkArchives();
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table.Record(i)->next, kNoFileIndex) << "record " << i;
    CFileSearchBuffer::SetPreferredArchive("ARCHIVE01");
    EXPECT_EQ(CFileSearchBuffer::FindFile(1), table.Record(1));
}

TEST_F(FileSearchBufferTest, PathsAreFoundWithoutRootAndCaseAfterBuild)
{
    ContentTableScope table({{"RES:/area/BOCHI.sad"}, {"RES:/stage/BOCHI_00/BOCHI_00.cod"}, {nullptr}});
    EXPECT_EQ(CFileSearchBuffer::FindIndexByPath("RES:/area/BOCHI.sad"), kNoFileIndex) << "before Build";
    CFileSearchBuffer::Build();
    struct Case {
        const char* path;
        uint32_t expected;
    } cases[] = {
        {"RES:/area/BOCHI.sad", 0},
        {"RES:/Area/bochi.SAD", 0},
        {"area/bochi.sad", 0},
        {"RES:/stage/bochi_00/BOCHI_00.COD", 1},
        {"RES:/area/BOCHI", kNoFileIndex},
        {"RES:/area/BOCHI.sadx", kNoFileIndex},
        {"", kNoFileIndex},
        // Only the root as written is left out.
        {"res:/area/bochi.sad", kNoFileIndex},
        {"(none)", kNoFileIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileSearchBuffer::FindIndexByPath(c.path), c.expected) << c.path;
    EXPECT_EQ(CFileSearchBuffer::FindIndexByPath(nullptr), kNoFileIndex);
    const std::string longPath(5000, 'a');
    EXPECT_EQ(CFileSearchBuffer::FindIndexByPath(longPath.c_str()), kNoFileIndex);
}

TEST_F(FileSearchBufferTest, EveryPathOfALargeTableIsFound)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 600; ++i)
        paths.push_back("RES:/layout/L" + std::to_string(i * 7919 % 1000) + "/file" + std::to_string(i) + ".arc");
    std::vector<ContentRow> rows;
    for (const std::string& path : paths)
        rows.push_back({path.c_str()});
    ContentTableScope table(rows);
    CFileSearchBuffer::Build();
    for (uint32_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(CFileSearchBuffer::FindIndexByPath(paths[i].c_str()), i) << paths[i];
}

TEST_F(FileSearchBufferTest, SizesComeFromTheTable)
{
    ContentTableScope table({
        {"RES:/a.bin", "ARCHIVE00", -1, 2079},
        {"RES:/b.bin", "ARCHIVE00", -1, 2048},
        {"RES:/c.bin", "ARCHIVE00", -1, 0},
        {"RES:/d.bin", "ARCHIVE00", -1, 1},
        {"RES:/e.bin", "ARCHIVE00", -1, 0x100000001ull},
        {"RES:/f.bin", "ARCHIVE00", -1, 0xFFFFF800ull},
        {"RES:/g.bin", "ARCHIVE00", -1, 0xFFFFF801ull},
    });
    struct Case {
        uint32_t index;
        uint64_t size;
        uint32_t aligned;
    } cases[] = {{0, 2079, 4096},
                 {1, 2048, 2048},
                 {2, 0, 0},
                 {3, 1, 2048},
                 // Sizes whose rounding does not fit in 32 bits answer 0.
                 {4, 0x100000001ull, 0},
                 {5, 0xFFFFF800ull, 0xFFFFF800u},
                 {6, 0xFFFFF801ull, 0}};
    CFileSearchBuffer::Build();
    for (const Case& c : cases) {
        const ContentFileRecord* record = table.Record(c.index);
        // No engine file system here: asking falls back to the table.
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(record, true), c.size) << record->path;
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(record, false), c.size) << record->path;
        EXPECT_EQ(CFileSearchBuffer::GetAlignedFileSize(record, false), c.aligned) << record->path;
        EXPECT_EQ(CFileSearchBuffer::GetSizeByPath(record->path), c.size) << record->path;
        EXPECT_EQ(CFileSearchBuffer::GetEffectiveSize(record), c.size) << record->path;
    }
    const ContentFileRecord* empty = CFileSearchBuffer::GetEmptyRecord();
    EXPECT_EQ(CFileSearchBuffer::GetFileSize(empty, false), 0u);
    EXPECT_EQ(CFileSearchBuffer::GetAlignedFileSize(empty, true), 0u);
    EXPECT_EQ(CFileSearchBuffer::GetSizeByPath("RES:/missing.bin"), 0u);
    // A record that is not a row of the table answers like the empty one.
    const ContentFileRecord foreign = *table.Record(0);
    EXPECT_EQ(CFileSearchBuffer::GetFileSize(&foreign, false), 0u);
    EXPECT_FALSE(CFileSearchBuffer::TestInfoBit30(&foreign));
}

}  // namespace

namespace {

// The engine file system's answer wins over the recorded size when asked
// for; a file it cannot find falls back to the table.
TEST(FileSearchBufferFileSystemTest, AskingTheFileSystemGivesTheSizeOnDisk)
{
    testsupport::TempDirectory temp;
    temp.Write("area/BOCHI.sad", std::vector<uint8_t>(3000, 7));

    std::vector<uint8_t> block(4u << 20);
    qmgl::S_ENGINE_CONTEXT_PARAM params;
    params.fileSystem.flags = qmgl::kFileSystemHddThread;
    params.fileSystem.fileCount = 4;
    params.fileSystem.mountCount = 2;
    qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block.data(), block.size(), &params);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetFileSystem(), nullptr);
    char drive[4096] = {};
    ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), drive, sizeof(drive)));
    std::string folder = drive;
    if (folder.back() != '\\')
        folder += '\\';
    ASSERT_EQ(context->GetFileSystem()->Mount(folder.c_str(), "RES:"), 0);

    {
        ContentTableScope table({{"RES:/area/BOCHI.sad", "ARCHIVE00", -1, 10},
                                 {"RES:/area/KOTTO.sad", "ARCHIVE00", -1, 20}});
        const ContentFileRecord* onDisk = table.Record(0);
        const ContentFileRecord* missing = table.Record(1);
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(onDisk, true), 3000u);
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(onDisk, false), 10u);
        EXPECT_EQ(CFileSearchBuffer::GetAlignedFileSize(onDisk, true), 4096u);
        EXPECT_EQ(CFileSearchBuffer::GetEffectiveSize(onDisk), 3000u);
        EXPECT_EQ(CFileSearchBuffer::GetFileSize(missing, true), 20u);
    }
    qmgl::CSafeResource::Release(context);
    host::os::ResetVirtualDrives();
}

}  // namespace
