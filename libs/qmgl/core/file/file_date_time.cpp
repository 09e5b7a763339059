#include "qmgl/core/file/file_date_time.h"

#include "host/os/local_time.h"

namespace qmgl {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Seconds, rounded towards the past, so that times before 1970 stay in their second.
int64_t FloorSeconds(PlatformFileTime fileTime)
{
    int64_t seconds = fileTime / kNanosecondsPerSecond;
    if (fileTime % kNanosecondsPerSecond < 0)
        --seconds;
    return seconds;
}

}  // namespace

bool FileTimeToDate(S_FILE_DATE_TIME* date, PlatformFileTime fileTime)
{
    if (date == nullptr)
        return false;
    *date = S_FILE_DATE_TIME{};
    host::os::CalendarTime local;
    if (!host::os::UnixSecondsToLocal(FloorSeconds(fileTime), &local))
        return false;
    if (local.year < 0 || local.year > 0xFFFF)
        return false;
    date->year = static_cast<uint16_t>(local.year);
    date->month = static_cast<uint8_t>(local.month);
    date->day = static_cast<uint8_t>(local.day);
    date->hour = static_cast<uint8_t>(local.hour);
    date->minute = static_cast<uint8_t>(local.minute);
    date->second = static_cast<uint8_t>(local.second);
    return true;
}

bool DateToFileTime(PlatformFileTime* fileTime, const S_FILE_DATE_TIME& date)
{
    if (fileTime == nullptr)
        return false;
    host::os::CalendarTime local;
    local.year = date.year;
    local.month = date.month;
    local.day = date.day;
    local.hour = date.hour;
    local.minute = date.minute;
    local.second = date.second;
    int64_t seconds = 0;
    if (!host::os::LocalToUnixSeconds(local, &seconds))
        return false;
    *fileTime = seconds * kNanosecondsPerSecond;
    return true;
}

int32_t CompareFileDate(const S_FILE_DATE_TIME& date, PlatformFileTime fileTime)
{
    S_FILE_DATE_TIME other;
    FileTimeToDate(&other, fileTime);
    const int fields[2][6] = {
        {date.year, date.month, date.day, date.hour, date.minute, date.second},
        {other.year, other.month, other.day, other.hour, other.minute, other.second}};
    for (int i = 0; i < 6; ++i) {
        if (fields[0][i] != fields[1][i])
            return fields[0][i] > fields[1][i] ? 1 : -1;
    }
    return 0;
}

}  // namespace qmgl
