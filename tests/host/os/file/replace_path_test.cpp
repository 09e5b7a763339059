// The replace that saves rely on: the rename, then the flush of the folder
// that holds the target, whose failure leaves the replace standing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/os/debug_output.h"
#include "host/os/file/directory.h"
#include "host/os/file/file_error.h"
#include "support/temp_directory.h"

namespace {

struct ReplaceFlushRecord {
    std::vector<std::string> folders;
    std::vector<uint32_t> results;
    uint32_t answer = host::os::kErrorNone;  // kErrorNone: the flush's own result
    std::string log;
};

ReplaceFlushRecord& ReplaceFlushSeen()
{
    static ReplaceFlushRecord seen;
    return seen;
}

class ReplacePathTest : public ::testing::Test {
protected:
    ReplacePathTest()
    {
        ReplaceFlushSeen() = ReplaceFlushRecord{};
        m_oldFlush = host::os::SetFolderFlushHook([](const char* folder, uint32_t result) {
            ReplaceFlushSeen().folders.emplace_back(folder);
            ReplaceFlushSeen().results.push_back(result);
            return ReplaceFlushSeen().answer != host::os::kErrorNone ? ReplaceFlushSeen().answer : result;
        });
        m_oldOutput = host::os::SetDebugOutputHook([](const char* text) { ReplaceFlushSeen().log += text; });
    }
    ~ReplacePathTest() override
    {
        host::os::SetDebugOutputHook(m_oldOutput);
        host::os::SetFolderFlushHook(m_oldFlush);
    }

    testsupport::TempDirectory dir;

private:
    host::os::FolderFlushHook m_oldFlush = nullptr;
    host::os::DebugOutputHook m_oldOutput = nullptr;
};

TEST_F(ReplacePathTest, AReplaceFlushesTheFolderOfTheTargetAndLogsNothing)
{
    dir.Write("saves/new.tmp", std::string_view("fresh"));
    dir.Write("saves/save.bin", std::string_view("old"));
    ASSERT_EQ(host::os::ReplacePath(dir.At("saves/new.tmp").c_str(), dir.At("saves/save.bin").c_str()),
              host::os::kErrorNone);
    const std::vector<uint8_t> bytes = dir.Read("saves/save.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fresh");
    EXPECT_EQ(ReplaceFlushSeen().folders, std::vector<std::string>{dir.At("saves")});
    EXPECT_EQ(ReplaceFlushSeen().results, std::vector<uint32_t>{host::os::kErrorNone}) << "the real flush succeeded";
    EXPECT_EQ(ReplaceFlushSeen().log, "");
}

TEST_F(ReplacePathTest, AFailedRenameFlushesNothing)
{
    dir.Write("save.bin", std::string_view("old"));
    EXPECT_EQ(host::os::ReplacePath(dir.At("gone.tmp").c_str(), dir.At("save.bin").c_str()),
              host::os::kErrorFileNotFound);
    EXPECT_TRUE(ReplaceFlushSeen().folders.empty());
    EXPECT_EQ(ReplaceFlushSeen().log, "");
}

// The new file is in place once the rename is done; only its lasting
// through a power cut is in doubt, which the log tells.
TEST_F(ReplacePathTest, AFolderFlushThatFailsKeepsTheReplaceAndIsLogged)
{
    dir.Write("new.tmp", std::string_view("fresh"));
    dir.Write("save.bin", std::string_view("old"));
    ReplaceFlushSeen().answer = host::os::kErrorGeneralFailure;
    EXPECT_EQ(host::os::ReplacePath(dir.At("new.tmp").c_str(), dir.At("save.bin").c_str()), host::os::kErrorNone);
    const std::vector<uint8_t> bytes = dir.Read("save.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fresh");
    EXPECT_FALSE(dir.Exists("new.tmp"));
    EXPECT_NE(ReplaceFlushSeen().log.find("'" + dir.Path() + "'"), std::string::npos) << ReplaceFlushSeen().log;
    EXPECT_NE(ReplaceFlushSeen().log.find("error 31"), std::string::npos) << ReplaceFlushSeen().log;
}

}  // namespace
