#include "host/os/clock.h"

#include <time.h>

#include <atomic>

namespace host::os {

namespace {
std::atomic<bool> g_scripted{false};
std::atomic<uint32_t> g_scriptedTick{0};
}  // namespace

int64_t QueryCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int64_t QueryCounterFrequency()
{
    return 1000000000LL;
}

int64_t MonotonicMilliseconds()
{
    static const int64_t origin = QueryCounter();
    return (QueryCounter() - origin) / 1000000LL;
}

void SleepMilliseconds(uint32_t milliseconds)
{
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

}  // namespace host::os

namespace host::os {

uint32_t TickCount()
{
    if (g_scripted.load(std::memory_order_acquire))
        return g_scriptedTick.load(std::memory_order_acquire);
    return static_cast<uint32_t>(MonotonicMilliseconds());
}

void Sleep(uint32_t milliseconds)
{
    SleepMilliseconds(milliseconds);
}

void SetScriptedClock(bool on, uint32_t tick)
{
    g_scriptedTick.store(tick, std::memory_order_release);
    g_scripted.store(on, std::memory_order_release);
}

void AdvanceScriptedClock(uint32_t milliseconds)
{
    g_scriptedTick.fetch_add(milliseconds, std::memory_order_acq_rel);
}

}  // namespace host::os
