// Calendar conversions in the host's local time zone.
#pragma once
#include <cstdint>

namespace host::os {

struct CalendarTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 0 = Sunday
};

// Seconds since 1970-01-01 UTC to local calendar fields.
bool UnixSecondsToLocal(int64_t unixSeconds, CalendarTime* out);

// Local calendar fields to seconds since 1970-01-01 UTC. False when the
// fields do not name a time.
bool LocalToUnixSeconds(const CalendarTime& local, int64_t* unixSeconds);

// Seconds since 1970-01-01 UTC, now.
int64_t CurrentUnixSeconds();

}  // namespace host::os
