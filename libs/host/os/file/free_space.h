// The free bytes of the file system that holds a path: what the calling
// user may still write, and the total free. Tests replace the answer
// through a hook (a full disk, or a system that cannot be asked).
//
// Thread rules: any thread; set the hook before the threads that ask.
#pragma once
#include <cstdint>

namespace host::os {

struct FreeSpace {
    uint64_t availableToCaller = 0;
    uint64_t totalFree = 0;
};

// Asks statvfs for the file system of `path` (a file or folder that
// exists). 0 with the answer, else a Windows error number (file_error.h).
uint32_t GetFreeSpace(const char* path, FreeSpace* space);

// Answers in place of the system: the hook's return value is the result.
// Null restores the system. Returns the old hook.
using FreeSpaceHook = uint32_t (*)(const char* path, FreeSpace* space);
FreeSpaceHook SetFreeSpaceHook(FreeSpaceHook hook);

}  // namespace host::os
