// Helpers shared by the host's file and directory units (not for the engine):
// file status with the birth time where the file system keeps one, and the
// refinement of "missing" into a missing file or a missing directory.
#pragma once
#include <cstdint>

#include "host/os/file/file.h"

namespace host::os {

// statx on (directory descriptor, path, flags): times, whether it is a
// directory or a regular file and its size; any out pointer may be null. The
// creation time is the birth time when the file system reports one, else the
// last write time (the earliest time we can vouch for).
uint32_t StatusTimes(int directory, const char* path, int flags, FileTimes* times,
                     bool* isDirectory, uint64_t* size, bool* isRegular = nullptr);

// The Windows error for errno after an operation on `path`: ENOENT becomes
// kErrorPathNotFound when the directory that should hold the last part is
// itself missing, as Windows tells the two apart.
uint32_t ErrorForPath(int errnoValue, const char* path);

// Nanoseconds since 1970 UTC from seconds and nanoseconds.
FileTime MakeFileTime(int64_t seconds, uint32_t nanoseconds);

}  // namespace host::os
