#include "host/os/single_instance_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/os/file/runtime_directory.h"
#include "support/scoped_environment.h"
#include "support/temp_directory.h"

namespace {

using host::os::InstanceLockDetail;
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

std::string TextOf(const TempDirectory& folder, const std::string& relative)
{
    const std::vector<uint8_t> bytes = folder.Read(relative);
    return std::string(bytes.begin(), bytes.end());
}

// The record a holder leaves in its lock file.
std::string RecordOf(pid_t holder)
{
    return std::to_string(static_cast<long>(holder)) + "\n";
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

    EXPECT_EQ(TextOf(runtime.folder, "MORROWVANE_QRVN.lock"), RecordOf(getpid()))
        << "the holder names itself in its file";

    SingleInstanceLock second;
    InstanceLockDetail detail;
    EXPECT_EQ(second.Acquire(kName, nullptr, &detail), InstanceLockResult::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(detail.path, first.Path());
    EXPECT_EQ(detail.holder, static_cast<long>(getpid()));
    EXPECT_EQ(detail.reason, "") << "the session's folder was taken";
    EXPECT_EQ(TextOf(runtime.folder, "MORROWVANE_QRVN.lock"), RecordOf(getpid()))
        << "a refused start leaves the holder's record alone";
    // Another process is refused the same way, and told who holds the lock.
    const pid_t parent = getpid();
    EXPECT_EQ(RunInChild([parent] {
                  SingleInstanceLock other;
                  InstanceLockDetail found;
                  if (other.Acquire(kName, nullptr, &found) != InstanceLockResult::AlreadyRunning)
                      return 1;
                  return found.holder == static_cast<long>(parent) ? 7 : 2;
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
    // A file from an earlier run that nobody holds, its record longer than
    // the one that replaces it.
    runtime.folder.Write("MORROWVANE_QRVN.lock", "123456789012\n");
    SingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(kName), InstanceLockResult::Acquired);
    EXPECT_EQ(TextOf(runtime.folder, "MORROWVANE_QRVN.lock"), RecordOf(getpid()))
        << "nothing of the longer record is left";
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
    EXPECT_EQ(TextOf(runtime.folder, "MORROWVANE_QRVN.lock"), RecordOf(getpid()));
}

TEST(SingleInstanceLockTest, ARefusedStartNamesTheHolderOnlyFromAValidRecord)
{
    PrivateFolder runtime;
    const std::string path = runtime.folder.At("MORROWVANE_QRVN.lock");
    struct Case {
        const char* name;
        std::string record;
        long holder;
    };
    const Case cases[] = {
        {"a record with its line end", "4242\n", 4242},
        {"a record without one", "4242", 4242},
        {"the largest id", "2147483647\n", 2147483647},
        {"an empty file (the holder has not written yet)", "", 0},
        {"a line end alone", "\n", 0},
        {"not a number", "42a\n", 0},
        {"a sign", "-42\n", 0},
        {"space before the id", " 42\n", 0},
        {"two lines", "42\n43\n", 0},
        {"an id past the largest", "2147483648\n", 0},
        {"a record longer than any id", std::string(40, '7'), 0},
    };
    for (const Case& c : cases) {
        // A holder that takes the lock as any other holder would, but whose
        // file carries the case's record.
        runtime.folder.Write("MORROWVANE_QRVN.lock", c.record);
        const int holder = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0) << c.name;
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0) << c.name;

        SingleInstanceLock refused;
        InstanceLockDetail detail;
        EXPECT_EQ(refused.Acquire(kName, runtime.folder.Path().c_str(), &detail),
                  InstanceLockResult::AlreadyRunning)
            << c.name;
        EXPECT_EQ(detail.holder, c.holder) << c.name;
        EXPECT_EQ(detail.path, path) << c.name;
        EXPECT_EQ(TextOf(runtime.folder, "MORROWVANE_QRVN.lock"), c.record) << c.name << ": only read";
        close(holder);
    }
}

TEST(SingleInstanceLockTest, ALockThatCannotBeTakenSaysWhereAndWhy)
{
    PrivateFolder runtime;
    const std::string folder = runtime.folder.Path();
    ASSERT_EQ(mkdir(runtime.folder.At("FOLDER.lock").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(runtime.folder.At("PIPE.lock").c_str(), 0600), 0);
    TempDirectory elsewhere;
    ASSERT_EQ(symlink(elsewhere.At("target").c_str(), runtime.folder.At("LINKED.lock").c_str()), 0);
    struct Case {
        const char* name;
        const char* lockName;
        std::string folder;
        std::string path;    // "" : none reached
        int error;           // 0: a check refused
        std::string reason;  // the whole line
    };
    const std::string missing = runtime.folder.At("missing");
    const Case cases[] = {
        {"a folder where the file goes", "FOLDER", folder, folder + "/FOLDER.lock", EISDIR,
         "cannot open the lock file " + folder + "/FOLDER.lock: Is a directory"},
        {"a link planted in the folder", "LINKED", folder, folder + "/LINKED.lock", ELOOP,
         "cannot open the lock file " + folder + "/LINKED.lock: Too many levels of symbolic links"},
        {"a pipe where the file goes", "PIPE", folder, folder + "/PIPE.lock", 0,
         "the lock file " + folder + "/PIPE.lock is not a regular file"},
        {"a folder that is missing", "NAME", missing, missing + "/NAME.lock", ENOENT,
         "cannot open the lock file " + missing + "/NAME.lock: No such file or directory"},
        {"a name that could leave the folder", "../escape", folder, "", 0,
         "the lock name \"../escape\" is not valid"},
        {"an empty folder name", "NAME", "", "", 0, "no runtime folder for the lock"},
    };
    for (const Case& c : cases) {
        SingleInstanceLock lock;
        InstanceLockDetail detail;
        detail.holder = 99;  // whatever an earlier attempt left
        EXPECT_EQ(lock.Acquire(c.lockName, c.folder.c_str(), &detail), InstanceLockResult::Failed) << c.name;
        EXPECT_FALSE(lock.IsHeld()) << c.name;
        EXPECT_EQ(detail.path, c.path) << c.name;
        EXPECT_EQ(detail.error, c.error) << c.name;
        EXPECT_EQ(detail.reason, c.reason) << c.name;
        EXPECT_EQ(detail.holder, 0) << c.name;
    }
    EXPECT_FALSE(elsewhere.Exists("target"));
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
    TempDirectory xdgGroup;  // open to the group alone
    chmod(xdgGroup.Path().c_str(), 0710);
    TempDirectory links;
    const std::string link = links.At("run");
    ASSERT_EQ(symlink(xdgPrivate.folder.Path().c_str(), link.c_str()), 0);
    links.Write("file", "not a folder");
    TempDirectory tmpRoot;
    const std::string fallback =
        tmpRoot.At("qrvn-" + std::to_string(static_cast<unsigned long>(geteuid())));

    struct Case {
        const char* name;
        std::string xdg;
        bool useXdg;
        std::string expected;
        std::string refusals;
    };
    const std::string missing = xdgPrivate.folder.At("missing");
    const Case cases[] = {
        {"private runtime folder", xdgPrivate.folder.Path(), true, xdgPrivate.folder.Path(), ""},
        {"folder open to others", xdgOpen.Path(), true, fallback,
         "XDG_RUNTIME_DIR " + xdgOpen.Path() + " is open to others (mode 0755)"},
        {"folder open to its group", xdgGroup.Path(), true, fallback,
         "XDG_RUNTIME_DIR " + xdgGroup.Path() + " is open to its group (mode 0710)"},
        {"relative path", "run/user", true, fallback, "XDG_RUNTIME_DIR run/user is not an absolute path"},
        {"missing folder", missing, true, fallback,
         "XDG_RUNTIME_DIR " + missing + ": No such file or directory"},
        {"a link to a private folder", link, true, fallback, "XDG_RUNTIME_DIR " + link + " is a link"},
        {"a file", links.At("file"), true, fallback,
         "XDG_RUNTIME_DIR " + links.At("file") + " is not a directory"},
        {"set but empty", "", true, fallback, "XDG_RUNTIME_DIR is not set"},
        {"not set", "", false, fallback, "XDG_RUNTIME_DIR is not set"},
    };
    for (const Case& c : cases) {
        std::string folder;
        std::string refusals = "left from before";
        ASSERT_TRUE(host::os::ResolveRuntimeDirectory(c.useXdg ? c.xdg.c_str() : nullptr,
                                                      tmpRoot.Path().c_str(), &folder, &refusals))
            << c.name;
        EXPECT_EQ(folder, c.expected) << c.name;
        EXPECT_EQ(refusals, c.refusals) << c.name;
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
        std::string refusals;
        EXPECT_FALSE(host::os::ResolveRuntimeDirectory(nullptr, tmpRoot.Path().c_str(), &folder, &refusals));
        EXPECT_EQ(folder, "");
        EXPECT_EQ(refusals, "XDG_RUNTIME_DIR is not set; " + tmpRoot.At(leaf) + " is open to others (mode 0777)");
    }
    {
        TempDirectory tmpRoot;
        TempDirectory target;
        chmod(target.Path().c_str(), 0700);
        ASSERT_EQ(symlink(target.Path().c_str(), tmpRoot.At(leaf).c_str()), 0);
        std::string folder;
        std::string refusals;
        EXPECT_FALSE(host::os::ResolveRuntimeDirectory(nullptr, tmpRoot.Path().c_str(), &folder, &refusals))
            << "a link planted in a shared folder";
        EXPECT_EQ(refusals, "XDG_RUNTIME_DIR is not set; " + tmpRoot.At(leaf) + " is a link");
    }
    {
        TempDirectory tmpRoot;
        const std::string missingRoot = tmpRoot.At("missing");
        std::string folder;
        std::string refusals;
        EXPECT_FALSE(host::os::ResolveRuntimeDirectory("run", missingRoot.c_str(), &folder, &refusals));
        EXPECT_EQ(refusals, "XDG_RUNTIME_DIR run is not an absolute path; " + missingRoot + "/" + leaf +
                                " cannot be made: No such file or directory");
    }
}

}  // namespace
