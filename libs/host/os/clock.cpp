#include "host/os/clock.h"

#include <time.h>

namespace host::os {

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
