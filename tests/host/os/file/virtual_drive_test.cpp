#include "host/os/file/virtual_drive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VirtualDriveTest : public ::testing::Test {
protected:
    void TearDown() override { host::os::ResetVirtualDrives(); }
};

TEST_F(VirtualDriveTest, DrivePathsMapOntoTheirHostDirectories)
{
    ASSERT_TRUE(host::os::SetVirtualDrive('d', "/media/disc/", host::os::DriveKind::Optical));
    struct Case {
        const char* drivePath;
        const char* hostPath;  // null: refused
    };
    const Case cases[] = {
        {"C:\\Game\\binary\\a.bin", "/Game/binary/a.bin"},
        {"c:/Game/binary/", "/Game/binary/"},
        {"C:\\Game\\res\\\\data\\a.bin", "/Game/res/data/a.bin"},  // a doubled separator
        {"C:\\", "/"},
        {"D:\\stage\\a.bin", "/media/disc/stage/a.bin"},
        {"D:", "/media/disc"},
        {"D:\\x\\..\\y", "/media/disc/y"},
        {"D:\\..\\etc\\passwd", nullptr},  // no climbing out of the drive's directory
        {"D:a.bin", nullptr},              // drive-relative
        {"E:\\a.bin", nullptr},            // no such drive
        {"\\\\server\\share\\a", nullptr},
        {"relative\\a.bin", nullptr},
    };
    for (const Case& c : cases) {
        char out[256] = {};
        const bool mapped = host::os::VirtualToHostPath(c.drivePath, out, sizeof(out));
        EXPECT_EQ(mapped, c.hostPath != nullptr) << c.drivePath;
        if (mapped && c.hostPath != nullptr) {
            EXPECT_STREQ(out, c.hostPath) << c.drivePath;
        }
    }
}

TEST_F(VirtualDriveTest, HostPathsTakeTheDriveThatHoldsThemMostClosely)
{
    ASSERT_TRUE(host::os::SetVirtualDrive('R', "/tmp/ram", host::os::DriveKind::RamDisk));
    char out[256] = {};
    ASSERT_TRUE(host::os::HostToVirtualPath("/home/a/game", out, sizeof(out)));
    EXPECT_STREQ(out, "C:\\home\\a\\game");
    ASSERT_TRUE(host::os::HostToVirtualPath("/tmp/ram/x/y", out, sizeof(out)));
    EXPECT_STREQ(out, "R:\\x\\y");
    ASSERT_TRUE(host::os::HostToVirtualPath("/tmp/ramdisk", out, sizeof(out)));
    EXPECT_STREQ(out, "C:\\tmp\\ramdisk");  // a prefix only counts at a folder boundary
    EXPECT_FALSE(host::os::HostToVirtualPath("relative", out, sizeof(out)));
    EXPECT_FALSE(host::os::HostToVirtualPath("/home/a/game", out, 8));
}

TEST_F(VirtualDriveTest, DriveKindsAreScriptable)
{
    ASSERT_TRUE(host::os::SetVirtualDrive('N', "/srv/share", host::os::DriveKind::Remote));
    EXPECT_EQ(host::os::GetDriveKind("C:\\"), host::os::DriveKind::Fixed);
    EXPECT_EQ(host::os::GetDriveKind("n:/"), host::os::DriveKind::Remote);
    EXPECT_EQ(host::os::GetDriveKind("Q:\\"), host::os::DriveKind::NoRootDirectory);
    EXPECT_EQ(host::os::GetDriveKind("C:\\Game"), host::os::DriveKind::Unknown);
    EXPECT_EQ(host::os::GetDriveKind(nullptr), host::os::DriveKind::Unknown);
    host::os::RemoveVirtualDrive('N');
    EXPECT_EQ(host::os::GetDriveKind("N:\\"), host::os::DriveKind::NoRootDirectory);
    host::os::RemoveVirtualDrive('C');  // C: stays
    EXPECT_EQ(host::os::GetDriveKind("C:\\"), host::os::DriveKind::Fixed);
}

TEST_F(VirtualDriveTest, FullPathsResolveAgainstTheCurrentDirectory)
{
    char current[1024] = {};
    ASSERT_TRUE(host::os::GetCurrentVirtualDirectory(current, sizeof(current)));
    ASSERT_EQ(current[1], ':');
    char out[1024] = {};
    ASSERT_TRUE(host::os::GetFullVirtualPath("sub\\.\\a.bin", out, sizeof(out)));
    std::string expected = current;
    if (expected.back() != '\\')
        expected += '\\';
    EXPECT_EQ(std::string(out), expected + "sub\\a.bin");
    ASSERT_TRUE(host::os::GetFullVirtualPath("d:/x/../y/", out, sizeof(out)));
    EXPECT_STREQ(out, "D:\\y\\");
    ASSERT_TRUE(host::os::GetFullVirtualPath("\\top", out, sizeof(out)));
    EXPECT_EQ(std::string(out), std::string(current, 2) + "\\top");
    EXPECT_FALSE(host::os::GetFullVirtualPath("C:\\..\\x", out, sizeof(out)));
    EXPECT_FALSE(host::os::GetFullVirtualPath("\\\\server\\x", out, sizeof(out)));
}

}  // namespace
