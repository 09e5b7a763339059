#include "host/os/file/free_space.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>

#include "host/os/file/file_error.h"

namespace host::os {
namespace {

std::atomic<FreeSpaceHook> g_freeSpaceHook{nullptr};

}  // namespace

uint32_t GetFreeSpace(const char* path, FreeSpace* space)
{
    if (path == nullptr || space == nullptr)
        return kErrorInvalidParameter;
    if (const FreeSpaceHook hook = g_freeSpaceHook.load(std::memory_order_acquire))
        return hook(path, space);
    struct statvfs status {};
    if (statvfs(path, &status) != 0)
        return ErrorFromErrno(errno);
    space->availableToCaller = static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
    space->totalFree = static_cast<uint64_t>(status.f_bfree) * status.f_frsize;
    return kErrorNone;
}

FreeSpaceHook SetFreeSpaceHook(FreeSpaceHook hook)
{
    return g_freeSpaceHook.exchange(hook, std::memory_order_acq_rel);
}

}  // namespace host::os
