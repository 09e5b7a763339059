#include "qmgl/core/file/file_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "file_system_fixture.h"
#include "host/os/file/executable_path.h"

namespace {

using namespace qmgl;
using qmtest::FileSystemFixture;
using qmtest::kAllDriveThreads;

class FileSystemTest : public FileSystemFixture {
protected:
    // The native path a path resolves to, or the code as text.
    std::string Native(const char* path)
    {
        char out[1024] = {};
        const int32_t result = fs->GetNativePath(path, out, sizeof(out));
        return result == kFileOk ? std::string(out) : "error " + std::to_string(result);
    }
};

TEST_F(FileSystemTest, CreateRefusesTooSmallBlocksAndBadParameters)
{
    S_FILE_SYSTEM_PARAM params = Params(kAllDriveThreads, 4, 2);
    const uint32_t required = CFileSystem::GetRequiredSize(&params);
    ASSERT_GT(required, 0u);
    std::vector<uint8_t> memory(required);
    CFileSystem* created = nullptr;
    EXPECT_EQ(CFileSystem::Create(&created, &params, memory.data(), required - 1), kFileInvalidArgument);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(CFileSystem::Create(nullptr, &params, memory.data(), required), kFileInvalidArgument);
    EXPECT_EQ(CFileSystem::Create(&created, nullptr, memory.data(), required), kFileInvalidArgument);
    EXPECT_EQ(CFileSystem::Create(&created, &params, nullptr, required), kFileInvalidArgument);
    EXPECT_EQ(CFileSystem::GetRequiredSize(nullptr), 0u);

    struct Case {
        const char* what;
        S_FILE_SYSTEM_PARAM params;
    };
    S_FILE_SYSTEM_PARAM highPriority = Params(kAllDriveThreads, 4, 2);
    highPriority.threadPriority = 3;
    S_FILE_SYSTEM_PARAM lowPriority = Params(kAllDriveThreads, 4, 2);
    lowPriority.threadPriority = -3;
    const Case cases[] = {
        {"no files", Params(kAllDriveThreads, 0, 2)},
        {"no mounts", Params(kAllDriveThreads, 4, 0)},
        {"no drive thread", Params(kFileSystemStartupDrive, 4, 2)},
        {"priority above 2", highPriority},
        {"priority below -2", lowPriority},
        {"block beyond 32 bits", Params(kAllDriveThreads, INT_MAX, 2)},
    };
    std::vector<uint8_t> large(1u << 20);
    for (const Case& c : cases) {
        created = nullptr;
        EXPECT_EQ(CFileSystem::Create(&created, &c.params, large.data(),
                                      static_cast<uint32_t>(large.size())),
                  kFileInvalidArgument)
            << c.what;
        EXPECT_EQ(created, nullptr) << c.what;
    }
    // The start-up drive bit brings its own mount record.
    EXPECT_EQ(CreateFileSystem(kFileSystemHddThread | kFileSystemStartupDrive, 2, 0), kFileOk);
    EXPECT_EQ(fs->GetMountCount(), 1);
}

TEST_F(FileSystemTest, TheContextsOwnFileSystemIsTheOnlyOne)
{
    CSafeResource::Release(context);
    context = nullptr;
    // Without a context there is no way to start a drive thread.
    EXPECT_EQ(CreateFileSystem(), kFileThreadFailed);
    EXPECT_EQ(fs, nullptr);

    const S_ENGINE_CONTEXT_PARAM defaults = CEngineContext::DefaultParams();
    context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &defaults);
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetFileSystem(), nullptr);
    EXPECT_EQ(CreateFileSystem(), kFileContextHasSystem);
    EXPECT_EQ(fs, nullptr);
}

// The executable's folder as a drive path ("C:\\work\\build\\tests").
std::string ExecutableFolder()
{
    std::string executable;
    EXPECT_TRUE(host::os::GetExecutablePath(&executable));
    executable.resize(executable.find_last_of('/'));
    char folder[4096] = {};
    EXPECT_TRUE(host::os::HostToVirtualPath(executable.c_str(), folder, sizeof(folder)));
    return folder;
}

TEST_F(FileSystemTest, TheStartupDriveMakesTheExecutablesFolderCurrent)
{
    const std::string folder = ExecutableFolder();
    ASSERT_GE(folder.size(), 3u);
    std::string withSlashes = folder.substr(2);
    for (char& c : withSlashes)
        c = c == '\\' ? '/' : c;
    const std::string letter = folder.substr(0, 1);
    struct Case {
        const char* what;
        uint32_t flags;
        std::string current;
        std::string native;  // of "x.bin"
    };
    const Case cases[] = {
        {"drive name", kAllDriveThreads | kFileSystemStartupDrive, letter + ":" + withSlashes,
         folder + "\\x.bin"},
        {"slash paths", kAllDriveThreads | kFileSystemStartupDrive | kFileSystemSlashPaths,
         "/" + letter + withSlashes, folder + "\\x.bin"},
        {"bit clear", kAllDriveThreads, "error -13", "error -6"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateFileSystem(c.flags, 4, 1), kFileOk) << c.what;
        char current[4096] = {};
        const int32_t length = fs->GetCurrentDirectory(current, sizeof(current));
        EXPECT_EQ(length >= 0 ? std::string(current) : "error " + std::to_string(length), c.current)
            << c.what;
        EXPECT_EQ(Native("x.bin"), c.native) << c.what;
        DestroyFileSystem();
    }
}

TEST_F(FileSystemTest, ADefaultContextOpensFilesBesideTheExecutable)
{
    CSafeResource::Release(context);
    const S_ENGINE_CONTEXT_PARAM defaults = CEngineContext::DefaultParams();
    context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &defaults);
    ASSERT_NE(context, nullptr);
    CFileSystem* system = context->GetFileSystem();
    ASSERT_NE(system, nullptr);
    // The test program itself, by its bare name.
    std::string executable;
    ASSERT_TRUE(host::os::GetExecutablePath(&executable));
    const std::string name = executable.substr(executable.find_last_of('/') + 1);
    uint64_t handle = 0;
    ASSERT_EQ(system->Open(name.c_str(), kFileModeRead, 2, &handle, nullptr, false), kFileOk);
    char magic[4] = {};
    uint64_t read = 0;
    EXPECT_EQ(system->Read(handle, magic, sizeof(magic), &read, false), kFileOk);
    EXPECT_EQ(read, sizeof(magic));
    EXPECT_EQ(std::string(magic, sizeof(magic)), "\x7F" "ELF");
    EXPECT_EQ(system->Close(&handle, false), kFileOk);
}

TEST_F(FileSystemTest, PathsResolveThroughTheirMount)
{
    ASSERT_EQ(CreateFileSystem(), kFileOk);
    ASSERT_EQ(fs->Mount("C:\\Game\\", "ROOT:"), kFileOk);
    ASSERT_EQ(fs->Mount("C:\\Game\\binary\\", "RES:"), kFileOk);
    const std::string longPath = "ROOT:" + std::string(1100, 'a');
    struct Case {
        std::string path;
        std::string native;
    };
    const Case cases[] = {
        {"ROOT:a/../b.bin", "C:\\Game\\\\b.bin"},
        {"root:data/a.bin", "C:\\Game\\\\data\\a.bin"},  // names compare without case
        {"RES:/stage\\a.bin", "C:\\Game\\binary\\\\stage\\a.bin"},
        {"ROOT:a/./b/", "C:\\Game\\\\a\\b\\"},
        {"ROOT:", "C:\\Game\\"},
        {"x.bin", "C:\\Game\\\\x.bin"},  // the first mount is the current one
        {"ROOT:../b.bin", "error -6"},
        {"ROOT:a//b.bin", "error -6"},
        {"NONE:a.bin", "error -6"},
        {"\\\\server\\share\\a.bin", "error -6"},
        {"ROOT:a\x01.bin", "error -6"},
        {longPath, "error -15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Native(c.path.c_str()), c.native) << c.path;

    // The native path of a very long directory plus relative path is refused.
    const std::string deep = "ROOT:" + std::string(1016, 'd');
    EXPECT_EQ(Native(deep.c_str()), "error -15");
}

TEST_F(FileSystemTest, TheCurrentDirectoryResolvesPathsWithoutAMount)
{
    ASSERT_EQ(CreateFileSystem(), kFileOk);
    char current[64] = {};
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), kFileNoCurrentDirectory);
    ASSERT_EQ(fs->Mount("C:\\Game\\", "ROOT:"), kFileOk);
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), 6);
    EXPECT_STREQ(current, "ROOT:/");
    ASSERT_EQ(fs->SetCurrentDirectory("ROOT:data/"), kFileOk);
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), 10);
    EXPECT_STREQ(current, "ROOT:/data");
    EXPECT_EQ(Native("x.bin"), "C:\\Game\\\\data\\x.bin");
    EXPECT_EQ(Native("../y.bin"), "C:\\Game\\\\y.bin");
    EXPECT_EQ(Native("/z.bin"), "C:\\Game\\\\z.bin");
    char16_t small[4];
    EXPECT_EQ(fs->GetCurrentDirectory(small, 4), kFileTextTooLong);
    EXPECT_EQ(fs->SetCurrentDirectory("ROOT:../.."), kFileBadPath);
}

TEST_F(FileSystemTest, MountRefusesWhatItCannotServe)
{
    ASSERT_EQ(CreateFileSystem(kFileSystemHddThread, 4, 3), kFileOk);
    TempDrive('D', host::os::DriveKind::Optical);
    ASSERT_EQ(fs->Mount("C:\\Game\\", "RES:"), kFileOk);
    struct Case {
        const char* directory;
        const char* name;
        int32_t result;
    };
    const Case cases[] = {
        {"Game", "ROOT:", kFileBadPath},                        // no drive
        {"\\\\server\\share", "ROOT:", kFileBadPath},           // UNC
        {"C:\\Game", "R", kFileInvalidArgument},                // one character
        {"C:\\Game", "R:S:", kFileInvalidArgument},             // colon inside
        {"C:\\Game", "RE S:", kFileInvalidArgument},
        {"C:\\Game", "/RES", kFileInvalidArgument},             // slash names need slash mode
        {"C:\\Game", "res:", kFileMountExists},                 // names compare without case
        {"CC:\\Game", "ROOT:", kFileBadPath},                   // colon not second
        {"Q:\\Game", "ROOT:", kFileBadPath},                    // no such drive
        {"D:\\stage", "DISC:", kFileNoDriveThread},             // optical, but no optical thread
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs->Mount(c.directory, c.name), c.result) << c.directory << " as " << c.name;
    const std::string longName = std::string(300, 'N') + ":";
    EXPECT_EQ(fs->Mount("C:\\Game", longName.c_str()), kFileTextTooLong);
    EXPECT_EQ(fs->Mount("C:\\A", "A1:"), kFileOk);
    EXPECT_EQ(fs->Mount("C:\\B", "B_2"), kFileOk);
    EXPECT_EQ(fs->Mount("C:\\C", "C3:"), kFileNoFreeMount);
    EXPECT_EQ(fs->GetMountCount(), 3);
}

TEST_F(FileSystemTest, MountsListNewestFirstAndUnmountOnlyWhenIdle)
{
    ASSERT_EQ(CreateFileSystem(), kFileOk);
    temp.Write("a.bin", "abc");
    ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
    ASSERT_EQ(fs->Mount("C:\\Game\\", "RES:"), kFileOk);
    char name[16] = {};
    ASSERT_EQ(fs->GetMountName(0, name, sizeof(name)), kFileOk);
    EXPECT_STREQ(name, "RES:");
    ASSERT_EQ(fs->GetMountName(1, name, sizeof(name)), kFileOk);
    EXPECT_STREQ(name, "ROOT:");
    EXPECT_EQ(fs->GetMountName(2, name, sizeof(name)), kFileInvalidArgument);
    EXPECT_EQ(fs->GetMountName(-1, name, sizeof(name)), kFileInvalidArgument);
    EXPECT_EQ(fs->GetMountName(0, name, 4), kFileTextTooLong);

    uint64_t handle = 0;
    ASSERT_EQ(fs->Open("ROOT:a.bin", kFileModeRead, 2, &handle, nullptr, false), kFileOk);
    EXPECT_EQ(fs->Unmount("NONE:"), kFileOk);
    EXPECT_EQ(fs->Unmount("root:"), kFileBusy);
    EXPECT_EQ(fs->GetMountCount(), 2);
    ASSERT_EQ(fs->Close(&handle, false), kFileOk);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(fs->Unmount("root:"), kFileOk);
    EXPECT_EQ(fs->GetMountCount(), 1);
    char current[16];
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), kFileNoCurrentDirectory);
    EXPECT_EQ(Native("ROOT:a.bin"), "error -6");
    // The freed record serves the next mount.
    EXPECT_EQ(fs->Mount("C:\\Other", "ROOT:"), kFileOk);
}

TEST_F(FileSystemTest, SlashPathsMatchMountNamesExactly)
{
    ASSERT_EQ(CreateFileSystem(kAllDriveThreads | kFileSystemSlashPaths), kFileOk);
    EXPECT_TRUE(fs->UsesSlashPaths());
    EXPECT_EQ(fs->Mount("C:\\Game\\binary", "/RES"), kFileOk);
    EXPECT_EQ(fs->Mount("C:\\Game\\deep", "/data/sub"), kFileOk);
    for (const char* bad : {"RES:", "/RES/", "/a//b", "/", "/R S"})
        EXPECT_EQ(fs->Mount("C:\\x", bad), kFileInvalidArgument) << bad;
    struct Case {
        const char* path;
        const char* native;
    };
    const Case cases[] = {
        {"/RES/a.bin", "C:\\Game\\binary\\a.bin"},
        {"/RES", "C:\\Game\\binary"},
        {"/data/sub/x/y.bin", "C:\\Game\\deep\\x\\y.bin"},
        {"/res/a.bin", "error -6"},
        {"/RESX/a.bin", "error -6"},
        {"/", "error -6"},  // the top level has no mount
    };
    for (const Case& c : cases)
        EXPECT_EQ(Native(c.path), c.native) << c.path;

    char current[64] = {};
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), 1);
    EXPECT_STREQ(current, "/");
    ASSERT_EQ(fs->SetCurrentDirectory("/RES/stage/"), kFileOk);
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), 10);
    EXPECT_STREQ(current, "/RES/stage");
    EXPECT_EQ(Native("a.bin"), "C:\\Game\\binary\\stage\\a.bin");
    EXPECT_EQ(Native("../../data/sub/z"), "C:\\Game\\deep\\z");
    ASSERT_EQ(fs->SetCurrentDirectory("/"), kFileOk);
    EXPECT_EQ(fs->GetCurrentDirectory(current, sizeof(current)), 1);
}

}  // namespace
