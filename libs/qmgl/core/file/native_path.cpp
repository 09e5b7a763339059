#include "qmgl/core/file/native_path.h"

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/file_date_time.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {

int32_t ToWidePath(const char* path, char16_t (&wide)[kPathCapacity])
{
    if (path == nullptr)
        return kFileInvalidArgument;
    const int32_t length = ConvertPathToWide(path, wide, kPathCapacity);
    return length < 0 ? kFileTextTooLong : kFileOk;
}

bool NativeToHostPath(const char16_t* native, char* hostPath, size_t capacity)
{
    char narrow[kHostPathCapacity];
    if (ConvertPathToNarrow(native, narrow, static_cast<int32_t>(sizeof(narrow))) < 0)
        return false;
    return host::os::VirtualToHostPath(narrow, hostPath, capacity);
}

void FileTimesToDates(const host::os::FileTimes& times, S_FILE_DATE_TIME* creation,
                      S_FILE_DATE_TIME* lastWrite, S_FILE_DATE_TIME* lastAccess)
{
    // A time in the same second as the last write shares its date: each
    // conversion takes a lock of the C library, and a file's three times
    // often fall in one second.
    constexpr PlatformFileTime kSecond = 1000000000;
    const auto second = [](PlatformFileTime time) {
        return time / kSecond - (time % kSecond < 0 ? 1 : 0);
    };
    S_FILE_DATE_TIME written;
    FileTimeToDate(&written, times.lastWrite);
    if (lastWrite != nullptr)
        *lastWrite = written;
    if (creation != nullptr) {
        if (second(times.creation) == second(times.lastWrite))
            *creation = written;
        else
            FileTimeToDate(creation, times.creation);
    }
    if (lastAccess != nullptr) {
        if (second(times.lastAccess) == second(times.lastWrite))
            *lastAccess = written;
        else
            FileTimeToDate(lastAccess, times.lastAccess);
    }
}

int32_t DeviceResult(int32_t result)
{
    return result > 0 ? kFileNativeClosed : result;
}

bool CopyWide(char16_t* destination, int32_t capacity, const char16_t* text)
{
    int32_t length = 0;
    return AppendWide(destination, capacity, &length, text);
}

bool AppendWide(char16_t* destination, int32_t capacity, int32_t* length, const char16_t* text)
{
    int32_t at = *length;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (at + 1 >= capacity)
            return false;
        destination[at++] = *p;
    }
    if (at >= capacity)
        return false;
    destination[at] = 0;
    *length = at;
    return true;
}

}  // namespace qmgl
