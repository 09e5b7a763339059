#include "app/platform/single_instance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scoped_environment.h"
#include "support/temp_directory.h"

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempDirectory;

TEST(SingleInstanceTest, ARefusalNamesTheHolderAsFarAsItsLockFileTells)
{
    TempDirectory runtime;
    chmod(runtime.Path().c_str(), 0700);
    ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.Path().c_str());
    const std::string file = std::string(Game::kSingleInstanceName) + ".lock";
    const std::string path = runtime.At(file);
    struct Case {
        const char* name;
        const char* record;
        std::string line;
    };
    const Case cases[] = {
        {"a holder that wrote its id", "4242\n", "another copy of the game (process 4242) holds the lock " + path},
        {"a holder that has not yet", "", "another copy of the game holds the lock " + path},
        {"a record that is no id", "who?\n", "another copy of the game holds the lock " + path},
    };
    for (const Case& c : cases) {
        // Another process's lock, as its file stands.
        runtime.Write(file, c.record);
        const int holder = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0) << c.name;
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0) << c.name;
        std::string refusal;
        EXPECT_EQ(Game::CreateSingleInstanceMutex(&refusal), Game::SingleInstanceState::AlreadyRunning) << c.name;
        EXPECT_EQ(refusal, c.line) << c.name;
        EXPECT_FALSE(Game::OwnsSingleInstanceMutex()) << c.name;
        close(holder);
    }
    // Once the holder is gone the lock is this process's, and no line is made.
    std::string refusal = "untouched";
    EXPECT_EQ(Game::CreateSingleInstanceMutex(&refusal), Game::SingleInstanceState::Owned);
    EXPECT_EQ(refusal, "untouched");
    Game::CloseSingleInstanceMutex();
}

}  // namespace
