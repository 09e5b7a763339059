#include "host/os/file/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/os/file/file_error.h"

namespace host::os {

FileTime MakeFileTime(int64_t seconds, uint32_t nanoseconds)
{
    return seconds * 1000000000 + static_cast<int64_t>(nanoseconds);
}

uint32_t StatusTimes(int directory, const char* path, int flags, FileTimes* times,
                     bool* isDirectory, uint64_t* size, bool* isRegular)
{
    struct statx status {};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;
    if (statx(directory, path, flags, mask, &status) != 0)
        return ErrorForPath(errno, path);
    if (times != nullptr) {
        times->lastWrite = MakeFileTime(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
        times->lastAccess = MakeFileTime(status.stx_atime.tv_sec, status.stx_atime.tv_nsec);
        times->creation = (status.stx_mask & STATX_BTIME) != 0
                              ? MakeFileTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec)
                              : times->lastWrite;
    }
    if (isDirectory != nullptr)
        *isDirectory = S_ISDIR(status.stx_mode);
    if (isRegular != nullptr)
        *isRegular = S_ISREG(status.stx_mode);
    if (size != nullptr)
        *size = static_cast<uint64_t>(status.stx_size);
    return kErrorNone;
}

uint32_t ErrorForPath(int errnoValue, const char* path)
{
    if (errnoValue != ENOENT || path == nullptr || path[0] == 0)
        return ErrorFromErrno(errnoValue);
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const size_t cut = parent.find_last_of('/');
    if (cut == std::string::npos)
        return kErrorFileNotFound;
    parent.resize(cut == 0 ? 1 : cut);
    struct stat status {};
    if (stat(parent.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return kErrorPathNotFound;
    return kErrorFileNotFound;
}

}  // namespace host::os
