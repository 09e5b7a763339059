#include "host/os/local_time.h"

#include <time.h>

namespace host::os {

bool UnixSecondsToLocal(int64_t unixSeconds, CalendarTime* out)
{
    if (out == nullptr)
        return false;
    const time_t t = static_cast<time_t>(unixSeconds);
    tm fields{};
    if (localtime_r(&t, &fields) == nullptr)
        return false;
    out->year = fields.tm_year + 1900;
    out->month = fields.tm_mon + 1;
    out->day = fields.tm_mday;
    out->hour = fields.tm_hour;
    out->minute = fields.tm_min;
    out->second = fields.tm_sec;
    out->weekday = fields.tm_wday;
    return true;
}

bool LocalToUnixSeconds(const CalendarTime& local, int64_t* unixSeconds)
{
    if (unixSeconds == nullptr || local.month < 1 || local.month > 12 || local.day < 1 ||
        local.day > 31 || local.hour < 0 || local.hour > 23 || local.minute < 0 ||
        local.minute > 59 || local.second < 0 || local.second > 60)
        return false;
    tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;
    const time_t t = mktime(&fields);
    if (t == static_cast<time_t>(-1) && !(local.year == 1969 && local.month == 12))
        return false;
    *unixSeconds = static_cast<int64_t>(t);
    return true;
}

int64_t CurrentUnixSeconds()
{
    return static_cast<int64_t>(time(nullptr));
}

}  // namespace host::os
