// The tick count: the monotonic clock, or a scripted one that only moves by
// hand; Sleep blocks in real time either way.
#include <gtest/gtest.h>

#include "host/os/clock.h"

namespace host::os {
namespace {

TEST(TickCount, ScriptedClockMovesOnlyByHandAndWraps)
{
    SetScriptedClock(true, 0xFFFFFFF0u);
    EXPECT_EQ(TickCount(), 0xFFFFFFF0u);
    const int64_t before = MonotonicMilliseconds();
    Sleep(20);
    EXPECT_GE(MonotonicMilliseconds() - before, 20);
    EXPECT_EQ(TickCount(), 0xFFFFFFF0u);
    AdvanceScriptedClock(0x20);
    EXPECT_EQ(TickCount(), 0x10u);
    EXPECT_EQ(TickCount() - 0xFFFFFFF0u, 0x20u);

    SetScriptedClock(false);
    const uint32_t first = TickCount();
    Sleep(15);
    const uint32_t elapsed = TickCount() - first;
    EXPECT_GE(elapsed, 15u);
}

}  // namespace
}  // namespace host::os
