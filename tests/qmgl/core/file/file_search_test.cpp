// Directory searches, file information and the direct path operations.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "file_system_fixture.h"

namespace {

using namespace qmgl;
using qmtest::FileSystemFixture;

class FileSearchTest : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        ASSERT_EQ(CreateFileSystem(), kFileOk);
        temp.Write("data/a.bin", "aaaa");
        temp.Write("data/b.bin", "bb");
        temp.Write("data/c.txt", "c");
        ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
    }

    // Every name a search reports until -24.
    std::set<std::string> Names(uint64_t handle, const S_FILE_INFO& first)
    {
        std::set<std::string> names = {first.name};
        S_FILE_INFO info;
        int32_t result = kFileOk;
        while ((result = fs->FindNext(handle, &info, false)) == kFileOk)
            names.insert(info.name);
        EXPECT_EQ(result, kFileNoMoreEntries);
        return names;
    }
};

TEST_F(FileSearchTest, SearchesReportEveryMatchThenTheEnd)
{
    S_FILE_INFO info;
    uint64_t handle = 0;
    ASSERT_EQ(fs->FindFirst("ROOT:data/*.bin", 0, 2, &info, &handle, false), kFileOk);
    EXPECT_EQ(info.kind, kFileInfoKindFile);
    EXPECT_EQ(info.driveCode, 2);
    EXPECT_EQ(info.size, std::string(info.name) == "ROOT:/data/a.bin" ? 4u : 2u);
    EXPECT_EQ(Names(handle, info), (std::set<std::string>{"ROOT:/data/a.bin", "ROOT:/data/b.bin"}));
    // The end stays reported until the search is closed.
    EXPECT_EQ(fs->FindNext(handle, &info, false), kFileNoMoreEntries);
    EXPECT_EQ(fs->GetState(handle, nullptr), static_cast<int32_t>(kHandleFailed));
    uint8_t byte = 0;
    EXPECT_EQ(fs->ClearError(handle), kFileOk);
    EXPECT_EQ(fs->Read(handle, &byte, 1, nullptr, false), kFileWrongKind);
    EXPECT_EQ(fs->Seek(handle, 0, kSeekBegin, nullptr, false), kFileWrongKind);
    EXPECT_EQ(fs->GetHandleInfo(handle, &info), kFileWrongKind);
    uint64_t variable = handle;
    EXPECT_EQ(fs->Close(&variable, false), kFileWrongKind);
    ASSERT_EQ(fs->FindClose(&variable, false), kFileOk);
    EXPECT_EQ(variable, 0u);
    EXPECT_EQ(fs->FindNext(handle, &info, false), kFileInvalidHandle);

    // The asynchronous form, and a directory entry.
    ASSERT_EQ(fs->FindFirst("ROOT:d*", 0, 2, &info, &handle, true), kFileOk);
    int32_t state = 0;
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
    EXPECT_EQ(info.kind, kFileInfoKindDirectory);
    EXPECT_STREQ(info.name, "ROOT:/data");
    ASSERT_EQ(fs->FindNext(handle, &info, true), kFileOk);
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleFailed));
    EXPECT_EQ(fs->FindCloseAndWait(handle), kFileOk);

    uint64_t file = 0;
    ASSERT_EQ(fs->Open("ROOT:data/a.bin", kFileModeRead, 2, &file, nullptr, false), kFileOk);
    EXPECT_EQ(fs->FindNext(file, &info, false), kFileWrongKind);
    variable = file;
    EXPECT_EQ(fs->FindClose(&variable, false), kFileWrongKind);
    EXPECT_EQ(fs->FindCloseAndWait(file), kFileWrongKind);
    fs->CloseAndWait(file);
}

TEST_F(FileSearchTest, SearchFailuresFreeTheirRecords)
{
    S_FILE_INFO info;
    uint64_t handle = 0;
    struct Case {
        const char* path;
        int32_t result;
    };
    const Case cases[] = {
        {"ROOT:data/", kFileBadPath},            // no pattern
        {"ROOT:data/*.none", kFileNotFound},
        {"ROOT:nowhere/*.bin", kFileNativeClosed},
        {"NONE:*.bin", kFileBadPath},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs->FindFirst(c.path, 0, 2, &info, &handle, false), c.result) << c.path;
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(fs->FindFirst("ROOT:data/*.bin", 0, 2, nullptr, &handle, false), kFileOk);
    EXPECT_EQ(fs->FindFirst("ROOT:data/*.bin", 0, 2, nullptr, &handle, false), kFileNoFreeRecord);
}

TEST_F(FileSearchTest, OpticalSearchesCloseAtOnce)
{
    TempDrive('D', host::os::DriveKind::Optical);
    ASSERT_EQ(fs->Mount("D:\\data", "DISC:"), kFileOk);
    S_FILE_INFO info;
    uint64_t handle = 0;
    ASSERT_EQ(fs->FindFirst("DISC:*.txt", 0, 2, &info, &handle, false), kFileOk);
    EXPECT_EQ(info.driveCode, 4);
    EXPECT_STREQ(info.name, "DISC:/c.txt");
    EXPECT_EQ(fs->FindClose(&handle, true), kFileOk);
    EXPECT_EQ(handle, 0u);
}

TEST_F(FileSearchTest, TheTopLevelOfSlashPathsListsTheMounts)
{
    DestroyFileSystem();
    ASSERT_EQ(CreateFileSystem(qmtest::kAllDriveThreads | kFileSystemSlashPaths), kFileOk);
    ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "/ROOT"), kFileOk);
    ASSERT_EQ(fs->Mount(DriveFolder("data").c_str(), "/RES"), kFileOk);
    ASSERT_EQ(fs->Mount("C:\\Other", "/Data"), kFileOk);
    S_FILE_INFO info;
    uint64_t handle = 0;
    ASSERT_EQ(fs->FindFirst("/*", 0, 2, &info, &handle, false), kFileOk);
    EXPECT_EQ(info.kind, kFileInfoKindDirectory);
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(Names(handle, info), (std::set<std::string>{"/ROOT", "/RES", "/Data"}));
    EXPECT_EQ(fs->FindClose(&handle, false), kFileOk);

    ASSERT_EQ(fs->FindFirst("/r*", 0, 2, &info, &handle, false), kFileOk);
    EXPECT_STREQ(info.name, "/RES");  // the newest mount comes first
    // A listing whose place is unmounted ends there.
    ASSERT_EQ(fs->Unmount("/RES"), kFileOk);
    EXPECT_EQ(fs->FindNext(handle, &info, false), kFileNoMoreEntries);
    EXPECT_EQ(fs->FindCloseAndWait(handle), kFileOk);
    EXPECT_EQ(fs->FindFirst("/Q*", 0, 2, &info, &handle, false), kFileNoMoreEntries);

    // Below the top level the mount's directory is searched.
    ASSERT_EQ(fs->FindFirst("/ROOT/data/*.txt", 0, 2, &info, &handle, false), kFileOk);
    EXPECT_STREQ(info.name, "/ROOT/data/c.txt");
    EXPECT_EQ(fs->FindCloseAndWait(handle), kFileOk);
}

TEST_F(FileSearchTest, FileInformationByPath)
{
    S_FILE_INFO info;
    ASSERT_EQ(fs->GetFileInfo("ROOT:data\\a.bin", &info), kFileOk);
    EXPECT_EQ(info.kind, kFileInfoKindFile);
    EXPECT_EQ(info.size, 4u);
    EXPECT_EQ(info.driveCode, 2);
    EXPECT_STREQ(info.name, "ROOT:/data/a.bin");
    ASSERT_EQ(fs->GetFileInfo("ROOT:data", &info), kFileOk);
    EXPECT_EQ(info.kind, kFileInfoKindDirectory);
    EXPECT_EQ(fs->GetFileInfo("ROOT:data/none.bin", &info), kFileNotFound);
    EXPECT_EQ(fs->GetFileInfo("ROOT:data/a.bin", nullptr), kFileInvalidArgument);
    EXPECT_EQ(fs->GetFileInfo("NONE:a.bin", &info), kFileBadPath);

    const S_FILE_DATE_TIME date{2021, 6, 15, 10, 20, 30, 0};
    ASSERT_EQ(fs->SetFileTime("ROOT:data/a.bin", nullptr, &date, nullptr), kFileOk);
    ASSERT_EQ(fs->GetFileInfo("ROOT:data/a.bin", &info), kFileOk);
    EXPECT_EQ(info.lastWriteTime.year, 2021);
    EXPECT_EQ(info.lastWriteTime.month, 6);
    EXPECT_EQ(info.lastWriteTime.day, 15);
    EXPECT_EQ(info.lastWriteTime.hour, 10);
    EXPECT_EQ(info.lastWriteTime.minute, 20);
    EXPECT_EQ(info.lastWriteTime.second, 30);
    // Each time keeps its own date, in a second of its own or in the same one.
    struct Case {
        const char* what;
        S_FILE_DATE_TIME write;
        S_FILE_DATE_TIME access;
    };
    const Case cases[] = {
        {"apart", {2021, 6, 15, 10, 20, 30, 0}, {2022, 1, 2, 3, 4, 5, 0}},
        {"one second", {2019, 3, 4, 5, 6, 7, 0}, {2019, 3, 4, 5, 6, 7, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fs->SetFileTime("ROOT:data/a.bin", nullptr, &c.write, &c.access), kFileOk) << c.what;
        ASSERT_EQ(fs->GetFileInfo("ROOT:data/a.bin", &info), kFileOk) << c.what;
        EXPECT_EQ(std::memcmp(&info.lastWriteTime, &c.write, sizeof(S_FILE_DATE_TIME)), 0) << c.what;
        EXPECT_EQ(std::memcmp(&info.lastAccessTime, &c.access, sizeof(S_FILE_DATE_TIME)), 0) << c.what;
    }
    const S_FILE_DATE_TIME impossible{2021, 14, 1, 0, 0, 0, 0};
    EXPECT_EQ(fs->SetFileTime("ROOT:data/a.bin", nullptr, &impossible, nullptr), kFileInvalidArgument);
    EXPECT_EQ(fs->SetFileTime("ROOT:data/none.bin", nullptr, &date, nullptr), kFileNotFound);
}

TEST_F(FileSearchTest, DirectoriesAreCreatedOnlyWhereMissing)
{
    EXPECT_EQ(fs->CreateDirectory("ROOT:data"), kFileOk);
    EXPECT_EQ(fs->CreateDirectory("ROOT:data/a.bin"), kFileBadPath);
    EXPECT_EQ(fs->CreateDirectory("ROOT:fresh"), kFileOk);
    EXPECT_TRUE(temp.IsDirectory("fresh"));
    EXPECT_EQ(fs->CreateDirectory("ROOT:no/parent"), kFileNativeClosed);

    // The mount's directory ends with a separator; where it meets the
    // relative path there is no empty part.
    EXPECT_EQ(fs->CreateDirectories("ROOT:a/b/c"), kFileOk);
    EXPECT_TRUE(temp.IsDirectory("a/b"));
    EXPECT_FALSE(temp.Exists("a/b/c"));
    EXPECT_EQ(fs->CreateDirectories("ROOT:save/slot/data.bin"), kFileOk);
    EXPECT_TRUE(temp.IsDirectory("save/slot"));
    EXPECT_EQ(fs->CreateDirectories("ROOT:a//b/"), kFileBadPath);
    EXPECT_EQ(fs->CreateDirectories("ROOT:data/a.bin/x/y"), kFileBadPath);

    EXPECT_EQ(fs->RemoveDirectory("ROOT:a"), kFileNativeClosed);  // not empty
    EXPECT_EQ(fs->RemoveDirectory("ROOT:a/b"), kFileOk);
    EXPECT_FALSE(temp.Exists("a/b"));
    EXPECT_EQ(fs->DeleteFile("ROOT:data/c.txt"), kFileOk);
    EXPECT_FALSE(temp.Exists("data/c.txt"));
    EXPECT_EQ(fs->DeleteFile("ROOT:data/c.txt"), kFileNotFound);
}

TEST_F(FileSearchTest, MovesAndRenamesNeverReplaceOrEscape)
{
    EXPECT_EQ(fs->MoveFile("ROOT:data/a.bin", "ROOT:data/b.bin"), kFileExists);
    EXPECT_EQ(temp.Read("data/a.bin").size(), 4u);
    EXPECT_EQ(temp.Read("data/b.bin").size(), 2u);
    EXPECT_EQ(fs->MoveFile("ROOT:data/a.bin", "ROOT:moved.bin"), kFileOk);
    EXPECT_EQ(temp.Read("moved.bin").size(), 4u);
    EXPECT_EQ(fs->MoveFile("ROOT:data/a.bin", "ROOT:x.bin"), kFileNotFound);
    EXPECT_EQ(fs->MoveFile("ROOT:moved.bin", "NONE:x.bin"), kFileBadPath);

    EXPECT_EQ(fs->RenameFile("ROOT:data/b.bin", "renamed.bin"), kFileOk);
    EXPECT_TRUE(temp.Exists("data/renamed.bin"));
    EXPECT_FALSE(temp.Exists("data/b.bin"));
    // A new name is a bare name: it cannot leave the file's directory.
    for (const char* bad : {"../escaped.bin", "sub/x.bin", "sub\\x.bin", "C:x.bin", "..", ".", ""})
        EXPECT_EQ(fs->RenameFile("ROOT:data/renamed.bin", bad), kFileBadPath) << bad;
    EXPECT_TRUE(temp.Exists("data/renamed.bin"));
    EXPECT_FALSE(temp.Exists("escaped.bin"));
    EXPECT_EQ(fs->RenameFile("ROOT:data/", "x.bin"), kFileBadPath);
    const std::string longName(300, 'n');
    EXPECT_EQ(fs->RenameFile("ROOT:data/renamed.bin", longName.c_str()), kFileTextTooLong);
}

}  // namespace
