// Helpers the file system's units share for crossing into the host layer:
// 8-bit paths in, drive-form native paths out to host paths, and the
// host's file times as the engine's dates. Internal to the file system.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/file/file.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/path_helpers.h"

namespace qmgl {

// Bytes of a host path buffer: a 1,023-unit native path in UTF-8 plus the
// drive's host directory.
constexpr size_t kHostPathCapacity = 4096;

// An 8-bit path of the process code page into a path buffer: 0, -1 for a
// null path, -15 when it does not convert or is 1,024 characters or longer.
int32_t ToWidePath(const char* path, char16_t (&wide)[kPathCapacity]);

// A native path ("C:\Game\res\\a.bin", either separator) to a host path;
// false when the text does not convert or names no drive.
bool NativeToHostPath(const char16_t* native, char* hostPath, size_t capacity);

// The host's three file times as local dates.
void FileTimesToDates(const host::os::FileTimes& times, S_FILE_DATE_TIME* creation,
                      S_FILE_DATE_TIME* lastWrite, S_FILE_DATE_TIME* lastAccess);

// A device function's result as a request result: 0 stays 0, a negative code
// is kept, and a positive one becomes -28, so it is never read as bytes still
// to move.
int32_t DeviceResult(int32_t result);

// Copies `text` into `destination` (capacity in units, with the 0); false
// when it does not fit.
bool CopyWide(char16_t* destination, int32_t capacity, const char16_t* text);

// Appends `text` at `length` (updated); false when the result with its 0 does
// not fit in `capacity`.
bool AppendWide(char16_t* destination, int32_t capacity, int32_t* length, const char16_t* text);

}  // namespace qmgl
