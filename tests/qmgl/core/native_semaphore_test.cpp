// Taking several units at once: never more than there are or than asked,
// and the units left are still there for a wait.
#include "qmgl/core/native_semaphore.h"

#include <gtest/gtest.h>

namespace {

using qmgl::NativeSemaphore;
using qmgl::WaitResult;

TEST(NativeSemaphore, TakeUpToTakesWhatThereIsAndLeavesTheRest)
{
    struct Case {
        int32_t units, ask, taken;
    } cases[] = {
        {5, 3, 3}, {3, 3, 3}, {2, 7, 2}, {0, 4, 0}, {4, 0, 0}, {4, -1, 0},
    };
    for (const Case& c : cases) {
        NativeSemaphore semaphore(c.units, 16);
        ASSERT_TRUE(semaphore.IsValid());
        EXPECT_EQ(semaphore.TakeUpTo(c.ask), c.taken) << c.units << " units, asked " << c.ask;
        for (int32_t left = c.units - c.taken; left > 0; --left)
            EXPECT_EQ(semaphore.Wait(0), WaitResult::Signaled) << c.units << " units, asked " << c.ask;
        EXPECT_EQ(semaphore.Wait(0), WaitResult::TimedOut) << c.units << " units, asked " << c.ask;
    }
    // Units taken are room again below the maximum.
    NativeSemaphore full(4, 4);
    EXPECT_FALSE(full.Release(1));
    EXPECT_EQ(full.TakeUpTo(2), 2);
    EXPECT_TRUE(full.Release(2));
    EXPECT_FALSE(full.Release(1));
}

}  // namespace
