#include "host/os/file/free_space.h"

#include <gtest/gtest.h>

#include "host/os/file/file_error.h"
#include "support/temp_directory.h"

namespace {

TEST(HostFreeSpaceTest, AnswersForAnExistingFolderAndFailsForAMissingOne)
{
    testsupport::TempDirectory folder;
    host::os::FreeSpace space;
    ASSERT_EQ(host::os::GetFreeSpace(folder.Path().c_str(), &space), host::os::kErrorNone);
    EXPECT_LE(space.availableToCaller, space.totalFree);
    EXPECT_GT(space.totalFree, 0u);
    EXPECT_NE(host::os::GetFreeSpace(folder.At("missing/deeper").c_str(), &space), host::os::kErrorNone);
    EXPECT_EQ(host::os::GetFreeSpace(nullptr, &space), host::os::kErrorInvalidParameter);
}

TEST(HostFreeSpaceTest, TheHookAnswersInPlaceOfTheSystem)
{
    auto hook = [](const char*, host::os::FreeSpace* space) -> uint32_t {
        space->availableToCaller = 7;
        space->totalFree = 9;
        return host::os::kErrorNone;
    };
    const host::os::FreeSpaceHook old = host::os::SetFreeSpaceHook(hook);
    host::os::FreeSpace space;
    EXPECT_EQ(host::os::GetFreeSpace("/no/such/place", &space), host::os::kErrorNone);
    EXPECT_EQ(space.availableToCaller, 7u);
    EXPECT_EQ(space.totalFree, 9u);
    host::os::SetFreeSpaceHook(old);
}

}  // namespace
