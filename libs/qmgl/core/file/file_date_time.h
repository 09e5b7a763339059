// Conversions between the host's file times (universal, nanoseconds since
// 1970) and the engine's 8-byte local date and time.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_types.h"

namespace qmgl {

// A platform file time: nanoseconds since 1970-01-01 00:00:00 UTC.
using PlatformFileTime = int64_t;

// Universal time -> local calendar fields (milliseconds and weekday dropped,
// the last byte 0). False only when the host cannot convert the time (the
// record is then cleared).
bool FileTimeToDate(S_FILE_DATE_TIME* date, PlatformFileTime fileTime);

// Local calendar fields (milliseconds 0) -> universal time; false when the
// fields name no time.
bool DateToFileTime(PlatformFileTime* fileTime, const S_FILE_DATE_TIME& date);

// 1 when the record is later than the file time, -1 when earlier, 0 when they
// agree to the second (compared in local calendar fields).
int32_t CompareFileDate(const S_FILE_DATE_TIME& date, PlatformFileTime fileTime);

}  // namespace qmgl
