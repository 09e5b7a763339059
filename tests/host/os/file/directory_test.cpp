#include "host/os/file/directory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/os/file/file_error.h"
#include "support/temp_directory.h"

namespace {

TEST(HostDirectoryTest, PatternsMatchLikeTheEngineExpects)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.bin", "*.bin", true},   {"a.BIN", "*.bin", true},    {"a.bin.txt", "*.bin", false},
        {"a", "a*", true},          {"abc", "a?c", true},        {"ac", "a?c", false},
        {"noext", "*.*", true},     {".", "*", true},            {"a.bin", "b*", false},
        {"stage01.dat", "stage*.dat", true},                     {"x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::os::MatchEntryPattern(c.name, c.pattern), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(HostDirectoryTest, SearchesListMatchingEntriesThenReportTheEnd)
{
    testsupport::TempDirectory temp;
    temp.Write("data/a.bin", "1");
    temp.Write("data/b.bin", "22");
    temp.Write("data/c.txt", "333");
    temp.Write("data/sub/d.bin", "4");
    int64_t search = host::os::kNoSearch;
    host::os::DirectoryEntry entry;
    ASSERT_EQ(host::os::FindFirstEntry(temp.At("data/*.bin").c_str(), &search, &entry), 0u);
    std::set<std::string> names = {entry.name};
    EXPECT_EQ(entry.size, std::string(entry.name) == "a.bin" ? 1u : 2u);
    while (host::os::FindNextEntry(search, &entry) == 0)
        names.insert(entry.name);
    EXPECT_EQ(host::os::FindNextEntry(search, &entry), host::os::kErrorNoMoreFiles);
    host::os::FindCloseSearch(search);
    EXPECT_EQ(names, (std::set<std::string>{"a.bin", "b.bin"}));

    ASSERT_EQ(host::os::FindFirstEntry(temp.At("data/sub").c_str(), &search, &entry), 0u);
    EXPECT_TRUE(entry.isDirectory);
    EXPECT_EQ(entry.size, 0u);
    host::os::FindCloseSearch(search);

    // A named entry is found without listing its folder and ends the search.
    ASSERT_EQ(host::os::FindFirstEntry(temp.At("data/c.txt").c_str(), &search, &entry), 0u);
    EXPECT_STREQ(entry.name, "c.txt");
    EXPECT_FALSE(entry.isDirectory);
    EXPECT_EQ(entry.size, 3u);
    EXPECT_GT(entry.times.lastWrite, 0);
    EXPECT_EQ(host::os::FindNextEntry(search, &entry), host::os::kErrorNoMoreFiles);
    host::os::FindCloseSearch(search);

    EXPECT_EQ(host::os::FindFirstEntry(temp.At("data/*.none").c_str(), &search, &entry),
              host::os::kErrorFileNotFound);
    EXPECT_EQ(host::os::FindFirstEntry(temp.At("data/gone.bin").c_str(), &search, &entry),
              host::os::kErrorFileNotFound);
    EXPECT_EQ(host::os::FindFirstEntry(temp.At("nowhere/*.bin").c_str(), &search, &entry),
              host::os::kErrorPathNotFound);
}

TEST(HostDirectoryTest, MovesNeverReplaceAnExistingTarget)
{
    testsupport::TempDirectory temp;
    temp.Write("a.bin", "aaa");
    temp.Write("b.bin", "bb");
    EXPECT_EQ(host::os::MovePath(temp.At("a.bin").c_str(), temp.At("b.bin").c_str()),
              host::os::kErrorAlreadyExists);
    EXPECT_EQ(temp.Read("a.bin").size(), 3u);
    EXPECT_EQ(temp.Read("b.bin").size(), 2u);
    EXPECT_EQ(host::os::MovePath(temp.At("a.bin").c_str(), temp.At("c.bin").c_str()), 0u);
    EXPECT_FALSE(temp.Exists("a.bin"));
    EXPECT_EQ(host::os::MovePath(temp.At("a.bin").c_str(), temp.At("d.bin").c_str()),
              host::os::kErrorFileNotFound);
}

TEST(HostDirectoryTest, ReplaceRenamesOverAnExistingTarget)
{
    testsupport::TempDirectory dir;
    dir.Write("new.tmp", std::string_view("fresh"));
    dir.Write("save.bin", std::string_view("old"));
    ASSERT_EQ(host::os::ReplacePath(dir.At("new.tmp").c_str(), dir.At("save.bin").c_str()),
              host::os::kErrorNone);
    EXPECT_FALSE(dir.Exists("new.tmp"));
    const std::vector<uint8_t> bytes = dir.Read("save.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fresh");
    EXPECT_EQ(host::os::ReplacePath(dir.At("gone.tmp").c_str(), dir.At("save.bin").c_str()),
              host::os::kErrorFileNotFound);
}

TEST(HostDirectoryTest, DirectoryOperationsReportWindowsErrors)
{
    testsupport::TempDirectory temp;
    temp.Write("file.bin", "x");
    EXPECT_EQ(host::os::CreateDirectoryAt(temp.At("dir").c_str()), 0u);
    EXPECT_EQ(host::os::CreateDirectoryAt(temp.At("dir").c_str()), host::os::kErrorAlreadyExists);
    EXPECT_EQ(host::os::CreateDirectoryAt(temp.At("no/dir").c_str()), host::os::kErrorPathNotFound);
    temp.Write("dir/inner.bin", "y");
    EXPECT_EQ(host::os::RemoveDirectoryAt(temp.At("dir").c_str()), host::os::kErrorDirectoryNotEmpty);
    EXPECT_EQ(host::os::DeleteFileAt(temp.At("dir/inner.bin").c_str()), 0u);
    EXPECT_EQ(host::os::RemoveDirectoryAt(temp.At("dir").c_str()), 0u);
    bool isDirectory = true;
    EXPECT_EQ(host::os::GetPathKind(temp.At("file.bin").c_str(), &isDirectory), 0u);
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(host::os::GetPathKind(temp.At("dir").c_str(), &isDirectory), host::os::kErrorFileNotFound);
}

TEST(HostDirectoryTest, SetTimesChangesOnlyTheTimesGiven)
{
    testsupport::TempDirectory temp;
    temp.Write("t.bin", "x");
    const host::os::FileTime written = 1600000000LL * 1000000000LL;
    ASSERT_EQ(host::os::SetPathTimes(temp.At("t.bin").c_str(), nullptr, &written, nullptr), 0u);
    int64_t search = host::os::kNoSearch;
    host::os::DirectoryEntry entry;
    ASSERT_EQ(host::os::FindFirstEntry(temp.At("t.bin").c_str(), &search, &entry), 0u);
    host::os::FindCloseSearch(search);
    EXPECT_EQ(entry.times.lastWrite, written);
    EXPECT_NE(entry.times.lastAccess, written);
    EXPECT_EQ(host::os::SetPathTimes(temp.At("none.bin").c_str(), nullptr, &written, nullptr),
              host::os::kErrorFileNotFound);
}

}  // namespace
