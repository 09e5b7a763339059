#include "qmsl/stream/str_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "support/temp_directory.h"

namespace qmsl {
namespace {

// Counts the hook calls, so that the use count's transitions can be seen.
class CountingFile final : public CQmslStrFile {
public:
    void OnFirstUse() override { ++first; }
    void OnLastUse() override { ++last; }
    int first = 0;
    int last = 0;
};

std::string DrivePath(const std::string& hostPath)
{
    char path[4096] = {};
    EXPECT_TRUE(host::os::HostToVirtualPath(hostPath.c_str(), path, sizeof(path)));
    return path;
}

TEST(StrFile, MemoryReadsStayInsideTheBlock)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CQmslStrFile file;
    uint8_t buffer[16] = {};
    uint32_t error = 99;
    EXPECT_EQ(file.Read(buffer, 0, 0, &error), kStrFileNotOpen);  // closed comes first
    ASSERT_EQ(file.OpenMemory(data, sizeof(data), &error), kStrFileOk);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(file.GetMediaKind(), kMediaMemory);
    EXPECT_TRUE(file.IsMemory());
    EXPECT_EQ(file.GetPointer(3), data + 3);

    // A second open keeps the first block.
    const uint8_t other[2] = {9, 9};
    EXPECT_EQ(file.OpenMemory(other, sizeof(other), nullptr), kStrFileAlreadyOpen);
    EXPECT_EQ(file.GetSize(), 8u);

    struct Case {
        const char* name;
        uint32_t count;
        uint64_t offset;
        int32_t result;
    };
    const Case cases[] = {
        {"ends exactly at the size", 3, 5, kStrFileOk},
        {"one byte past the size", 4, 5, kStrFileBadArgument},
        {"offset past the size", 1, 9, kStrFileBadArgument},
        // offset + count wraps to a small number in 64 bits.
        {"wrapping offset", 16, ~uint64_t{0} - 7, kStrFileBadArgument},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.Read(buffer, c.count, c.offset, nullptr), c.result) << c.name;
    EXPECT_EQ(std::memcmp(buffer, data + 5, 3), 0);

    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(file.Read(buffer, 0, 0, nullptr), kStrFileOk);
    EXPECT_EQ(buffer[0], 0xAB);  // a read of nothing leaves the buffer alone
    EXPECT_EQ(file.Read(nullptr, 1, 0, nullptr), kStrFileBadArgument);
    EXPECT_EQ(file.SetRequestClass(0, 0), kStrFileNotSupported);
    EXPECT_EQ(file.GetStatus(), kStrFileStatusNone);

    EXPECT_EQ(file.Close(nullptr), kStrFileOk);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.OpenMemory(nullptr, 4, nullptr), kStrFileBadArgument);
}

TEST(StrFile, HostFilesReportTheirDriveKind)
{
    testsupport::TempDirectory temp;
    temp.Write("a.bin", "0123456789");
    host::os::ResetVirtualDrives();
    // The C: path is taken before D: covers the same folder more closely.
    const std::string onFixed = DrivePath(temp.At("a.bin"));
    ASSERT_TRUE(host::os::SetVirtualDrive('D', temp.Path().c_str(), host::os::DriveKind::Optical));

    CQmslStrFile fixed;
    uint32_t error = 99;
    ASSERT_EQ(fixed.Open(onFixed.c_str(), &error), kStrFileOk);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(fixed.GetMediaKind(), kMediaFixed);
    EXPECT_EQ(fixed.GetSize(), 10u);
    EXPECT_EQ(fixed.GetPointer(0), nullptr);
    char buffer[4] = {};
    EXPECT_EQ(fixed.Read(buffer, 4, 6, nullptr), kStrFileOk);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(fixed.Read(buffer, 4, 7, nullptr), kStrFileReadFailed);  // short at the end
    EXPECT_EQ(fixed.Open("D:\\a.bin", nullptr), kStrFileAlreadyOpen);

    CQmslStrFile optical;
    ASSERT_EQ(optical.Open("D:\\a.bin", nullptr), kStrFileOk);
    EXPECT_EQ(optical.GetMediaKind(), kMediaOptical);
    CQmslStrFile wide;
    ASSERT_EQ(wide.OpenWide(u"D:\\a.bin", nullptr), kStrFileOk);
    EXPECT_EQ(wide.GetSize(), 10u);

    CQmslStrFile missing;
    EXPECT_EQ(missing.Open("D:\\none.bin", &error), kStrFileOpenFailed);
    EXPECT_EQ(error, 2u);  // file not found
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Open(nullptr, nullptr), kStrFileBadArgument);
    host::os::ResetVirtualDrives();
}

TEST(StrFile, HooksRunOnTheOuterUseOnly)
{
    CountingFile file;
    file.BeginUse();
    file.BeginUse();
    EXPECT_TRUE(file.IsBusy());
    file.EndUse();
    EXPECT_EQ(file.first, 1);
    EXPECT_EQ(file.last, 0);
    file.EndUse();
    EXPECT_EQ(file.last, 1);
    EXPECT_FALSE(file.IsBusy());
}

}  // namespace
}  // namespace qmsl
