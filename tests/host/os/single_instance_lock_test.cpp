#include "host/os/single_instance_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/os/file/runtime_directory.h"
#include "support/scoped_environment.h"
#include "support/temp_directory.h"

namespace {

using host::os::InstanceLockResult;
using host::os::SingleInstanceLock;
using testsupport::ScopedEnvironment;
using testsupport::TempDirectory;

constexpr const char* kName = "MORROWVANE_QRVN";

// A runtime folder as a session provides it: ours, closed to others.
struct PrivateFolder {
    PrivateFolder() { chmod(folder.Path().c_str(), 0700); }
    TempDirectory folder;
};

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Runs `body` in a child process and answers its exit code (-1 when it did
// not exit normally).
template <class Body>
int RunInChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(SingleInstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    PrivateFolder runtime;
    ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.folder.Path().c_str());

    SingleInstanceLock first;
    ASSERT_EQ(first.Acquire(kName), InstanceLockResult::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.Path(), runtime.folder.At("MORROWVANE_QRVN.lock"));
    EXPECT_EQ(ModeOf(first.Path()), 0600u) << "only the user may open the lock file";

    SingleInstanceLock second;
    EXPECT_EQ(second.Acquire(kName), InstanceLockResult::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    // Another process is refused the same way.
    EXPECT_EQ(RunInChild([] {
                  SingleInstanceLock other;
                  return other.Acquire(kName) == InstanceLockResult::AlreadyRunning ? 7 : 1;
              }),
              7);
    // A different name is a different lock.
    SingleInstanceLock unrelated;
    EXPECT_EQ(unrelated.Acquire("OTHER_GAME"), InstanceLockResult::Acquired);

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.Acquire(kName), InstanceLockResult::Acquired);
}

TEST(SingleInstanceLockTest, ALockFileLeftBehindNeverBlocksAStart)
{
    PrivateFolder runtime;
    ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.folder.Path().c_str());
    // A file from an earlier run that nobody holds.
    runtime.folder.Write("MORROWVANE_QRVN.lock", "stale");
    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName), InstanceLockResult::Acquired);
    lock.Release();

    // A holder that dies without releasing: the system frees its lock.
    EXPECT_EQ(RunInChild([] {
                  SingleInstanceLock dying;
                  if (dying.Acquire(kName) != InstanceLockResult::Acquired)
                      return 1;
                  _exit(0);  // no destructor runs
              }),
              0);
    EXPECT_EQ(lock.Acquire(kName), InstanceLockResult::Acquired);
}

TEST(SingleInstanceLockTest, UnsafeNamesAndPlantedLinksAreRefused)
{
    PrivateFolder runtime;
    ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.folder.Path().c_str());
    const char* names[] = {"", ".hidden", "../escape", "a/b", "space name", nullptr};
    for (const char* name : names) {
        SingleInstanceLock lock;
        EXPECT_EQ(lock.Acquire(name), InstanceLockResult::Failed) << (name ? name : "null");
    }
    TempDirectory elsewhere;
    ASSERT_EQ(symlink(elsewhere.At("target").c_str(), runtime.folder.At("LINKED.lock").c_str()), 0);
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire("LINKED"), InstanceLockResult::Failed) << "a link is never followed";
    EXPECT_FALSE(elsewhere.Exists("target"));
}

TEST(RuntimeDirectoryTest, OnlyAPrivateFolderOfThisUserIsTaken)
{
    PrivateFolder xdgPrivate;
    TempDirectory xdgOpen;  // readable by others
    chmod(xdgOpen.Path().c_str(), 0755);
    TempDirectory tmpRoot;
    const std::string fallback =
        tmpRoot.At("qrvn-" + std::to_string(static_cast<unsigned long>(geteuid())));

    struct Case {
        const char* name;
        std::string xdg;
        bool useXdg;
        std::string expected;
    };
    const Case cases[] = {
        {"private runtime folder", xdgPrivate.folder.Path(), true, xdgPrivate.folder.Path()},
        {"folder open to others", xdgOpen.Path(), true, fallback},
        {"relative path", "run/user", true, fallback},
        {"missing folder", xdgPrivate.folder.At("missing"), true, fallback},
        {"not set", "", false, fallback},
    };
    for (const Case& c : cases) {
        std::string folder;
        ASSERT_TRUE(host::os::ResolveRuntimeDirectory(c.useXdg ? c.xdg.c_str() : nullptr,
                                                      tmpRoot.Path().c_str(), &folder))
            << c.name;
        EXPECT_EQ(folder, c.expected) << c.name;
    }
    EXPECT_EQ(ModeOf(fallback), 0700u) << "the fallback folder is made private";
}

TEST(RuntimeDirectoryTest, AFallbackFolderOthersCouldUseIsRefused)
{
    const std::string leaf = "qrvn-" + std::to_string(static_cast<unsigned long>(geteuid()));
    {
        TempDirectory tmpRoot;
        ASSERT_EQ(mkdir(tmpRoot.At(leaf).c_str(), 0777), 0);
        chmod(tmpRoot.At(leaf).c_str(), 0777);
        std::string folder = "unchanged";
        EXPECT_FALSE(host::os::ResolveRuntimeDirectory(nullptr, tmpRoot.Path().c_str(), &folder));
        EXPECT_EQ(folder, "");
    }
    {
        TempDirectory tmpRoot;
        TempDirectory target;
        chmod(target.Path().c_str(), 0700);
        ASSERT_EQ(symlink(target.Path().c_str(), tmpRoot.At(leaf).c_str()), 0);
        std::string folder;
        EXPECT_FALSE(host::os::ResolveRuntimeDirectory(nullptr, tmpRoot.Path().c_str(), &folder))
            << "a link planted in a shared folder";
    }
}

}  // namespace
