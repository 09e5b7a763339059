#include "host/os/file/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/file/file_error.h"
#include "support/temp_directory.h"

namespace {

using host::os::FileDisposition;
using host::os::kFileAccessRead;
using host::os::kFileAccessWrite;

class HostFileTest : public ::testing::Test {
protected:
    int64_t OpenOrFail(const std::string& path, uint32_t access, FileDisposition disposition)
    {
        int64_t file = host::os::kNoFile;
        EXPECT_EQ(host::os::OpenFile(path.c_str(), access, disposition, &file), 0u) << path;
        return file;
    }
    testsupport::TempDirectory temp;
};

TEST_F(HostFileTest, DispositionsCreateEmptyOrKeep)
{
    temp.Write("keep.bin", "12345");
    temp.Write("empty.bin", "12345");
    struct Case {
        const char* name;
        FileDisposition disposition;
        uint32_t error;
        uint64_t size;  // after the open
    };
    const Case cases[] = {
        {"keep.bin", FileDisposition::OpenAlways, 0, 5},
        {"keep.bin", FileDisposition::OpenExisting, 0, 5},
        {"empty.bin", FileDisposition::CreateAlways, 0, 0},
        {"new.bin", FileDisposition::OpenAlways, 0, 0},
        {"missing.bin", FileDisposition::OpenExisting, host::os::kErrorFileNotFound, 0},
        {"no/such/dir.bin", FileDisposition::OpenExisting, host::os::kErrorPathNotFound, 0},
    };
    for (const Case& c : cases) {
        int64_t file = host::os::kNoFile;
        EXPECT_EQ(host::os::OpenFile(temp.At(c.name).c_str(), kFileAccessRead | kFileAccessWrite,
                                     c.disposition, &file),
                  c.error)
            << c.name;
        if (c.error != 0) {
            EXPECT_EQ(file, host::os::kNoFile);
            continue;
        }
        uint64_t size = 99;
        EXPECT_EQ(host::os::GetFileSize(file, &size), 0u);
        EXPECT_EQ(size, c.size) << c.name;
        host::os::CloseFile(file);
    }
}

// The status an open answers is the file's as the open leaves it: what the
// separate size and times queries on the open file tell.
TEST_F(HostFileTest, OpenAnswersTheStatusItLeavesTheFileIn)
{
    temp.Write("keep.bin", "12345");
    temp.Write("empty.bin", "123456789");
    struct Case {
        const char* name;
        uint32_t access;
        FileDisposition disposition;
        uint64_t size;
    };
    const Case cases[] = {
        {"keep.bin", kFileAccessRead, FileDisposition::OpenExisting, 5},
        {"keep.bin", kFileAccessRead | kFileAccessWrite, FileDisposition::OpenAlways, 5},
        {"empty.bin", kFileAccessWrite, FileDisposition::CreateAlways, 0},
        {"new.bin", kFileAccessRead | kFileAccessWrite, FileDisposition::OpenAlways, 0},
    };
    for (const Case& c : cases) {
        int64_t file = host::os::kNoFile;
        host::os::FileStatus status;
        status.size = 99;
        ASSERT_EQ(host::os::OpenFile(temp.At(c.name).c_str(), c.access, c.disposition, &file, &status),
                  0u)
            << c.name;
        EXPECT_EQ(status.size, c.size) << c.name;
        host::os::FileTimes times;
        ASSERT_EQ(host::os::GetFileTimes(file, &times), 0u);
        EXPECT_EQ(status.times.lastWrite, times.lastWrite) << c.name;
        EXPECT_EQ(status.times.lastAccess, times.lastAccess) << c.name;
        EXPECT_EQ(status.times.creation, times.creation) << c.name;
        EXPECT_GT(status.times.lastWrite, 0) << c.name;
        host::os::CloseFile(file);
    }
    int64_t file = host::os::kNoFile;
    host::os::FileStatus status;
    EXPECT_EQ(host::os::OpenFile(temp.Path().c_str(), kFileAccessRead, FileDisposition::OpenExisting,
                                 &file, &status),
              host::os::kErrorAccessDenied);
    EXPECT_EQ(file, host::os::kNoFile);
    EXPECT_EQ(host::os::OpenFile(temp.At("missing.bin").c_str(), kFileAccessRead,
                                 FileDisposition::OpenExisting, &file, &status),
              host::os::kErrorFileNotFound);
}

TEST_F(HostFileTest, PositionedReadsAndWritesMoveExactlyTheirBytes)
{
    const int64_t file = OpenOrFail(temp.At("data.bin"), kFileAccessRead | kFileAccessWrite,
                                    FileDisposition::CreateAlways);
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6};
    uint64_t done = 0;
    ASSERT_EQ(host::os::WriteFileAt(file, 10, data.data(), data.size(), &done), 0u);
    EXPECT_EQ(done, data.size());
    std::vector<uint8_t> back(20, 0xEE);
    ASSERT_EQ(host::os::ReadFileAt(file, 8, back.data(), back.size(), &done), 0u);
    EXPECT_EQ(done, 8u);  // short only at the end of the file
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 8),
              (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(back[8], 0xEE);
    ASSERT_EQ(host::os::FlushFile(file), 0u);
    host::os::FileTimes times;
    ASSERT_EQ(host::os::GetFileTimes(file, &times), 0u);
    EXPECT_GT(times.lastWrite, 0);
    EXPECT_LE(times.creation, times.lastWrite + 1000000000);
    host::os::CloseFile(file);
    EXPECT_EQ(host::os::ReadFileAt(file, 0, back.data(), 1, &done), host::os::kErrorInvalidHandle);
}

TEST_F(HostFileTest, TheWriteHookCutsAWriteShortAndFailsIt)
{
    const int64_t file = OpenOrFail(temp.At("cut.bin"), kFileAccessWrite, FileDisposition::CreateAlways);
    const host::os::FileWriteHook old =
        host::os::SetFileWriteHook([](int64_t, uint64_t, uint64_t size) { return size / 2; });
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6};
    uint64_t done = 0;
    EXPECT_EQ(host::os::WriteFileAt(file, 0, data.data(), data.size(), &done), host::os::kErrorDiskFull);
    EXPECT_EQ(done, 3u);
    host::os::SetFileWriteHook(old);
    host::os::CloseFile(file);
    EXPECT_EQ(temp.Read("cut.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(HostFileTest, SharingLetsReadersTogetherAndWritersAlone)
{
    temp.Write("shared.bin", "contents");
    const std::string path = temp.At("shared.bin");
    const int64_t reader = OpenOrFail(path, kFileAccessRead, FileDisposition::OpenExisting);
    const int64_t second = OpenOrFail(path, kFileAccessRead, FileDisposition::OpenExisting);
    int64_t writer = host::os::kNoFile;
    // A refused create-always leaves the file as it was.
    EXPECT_EQ(host::os::OpenFile(path.c_str(), kFileAccessWrite, FileDisposition::CreateAlways, &writer),
              host::os::kErrorSharingViolation);
    EXPECT_EQ(temp.Read("shared.bin").size(), 8u);
    host::os::CloseFile(reader);
    host::os::CloseFile(second);

    writer = OpenOrFail(path, kFileAccessWrite, FileDisposition::OpenExisting);
    int64_t late = host::os::kNoFile;
    EXPECT_EQ(host::os::OpenFile(path.c_str(), kFileAccessRead, FileDisposition::OpenExisting, &late),
              host::os::kErrorSharingViolation);
    host::os::CloseFile(writer);
    late = OpenOrFail(path, kFileAccessRead, FileDisposition::OpenExisting);
    host::os::CloseFile(late);
}

TEST_F(HostFileTest, DirectoriesAreNotOpenedAsFiles)
{
    int64_t file = host::os::kNoFile;
    EXPECT_EQ(host::os::OpenFile(temp.Path().c_str(), kFileAccessRead, FileDisposition::OpenExisting, &file),
              host::os::kErrorAccessDenied);
    EXPECT_EQ(host::os::OpenFile(temp.Path().c_str(), 0, FileDisposition::OpenExisting, &file),
              host::os::kErrorBadArguments);
}

}  // namespace
