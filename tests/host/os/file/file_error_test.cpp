#include "host/os/file/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileErrorTest, ErrnoValuesTakeTheWindowsNumbersCallersTest)
{
    struct Case {
        int errnoValue;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0},         {ENOENT, 2},     {ENOTDIR, 3},    {EACCES, 5},
        {EISDIR, 5},    {EEXIST, 183},   {ENOTEMPTY, 145}, {EWOULDBLOCK, 32},
        {ENOSPC, 112},  {EINVAL, 87},    {EIO, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::os::ErrorFromErrno(c.errnoValue), c.expected) << c.errnoValue;
}

}  // namespace
