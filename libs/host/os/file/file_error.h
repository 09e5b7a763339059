// The Windows error numbers the engine's file system was written against,
// and the mapping of the host's errno values onto them. Callers compare a
// few of these by value (2, 18, 160, 183); everything else only needs to be
// some non-zero number.
#pragma once
#include <cstdint>

namespace host::os {

constexpr uint32_t kErrorNone = 0;
constexpr uint32_t kErrorFileNotFound = 2;       // the last part of the path is missing
constexpr uint32_t kErrorPathNotFound = 3;       // a directory on the way is missing
constexpr uint32_t kErrorTooManyOpenFiles = 4;
constexpr uint32_t kErrorAccessDenied = 5;       // also: a directory where a file was expected
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorNotSameDevice = 17;
constexpr uint32_t kErrorNoMoreFiles = 18;       // a directory search has no further entry
constexpr uint32_t kErrorGeneralFailure = 31;
constexpr uint32_t kErrorSharingViolation = 32;  // another open denies this access
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDiskFull = 112;
constexpr uint32_t kErrorDirectoryNotEmpty = 145;
constexpr uint32_t kErrorBadArguments = 160;
constexpr uint32_t kErrorBusy = 170;
constexpr uint32_t kErrorAlreadyExists = 183;    // the target of a create or move exists
constexpr uint32_t kErrorFilenameTooLong = 206;

// The Windows error for an errno value. ENOENT maps to kErrorFileNotFound;
// functions that take a path refine it to kErrorPathNotFound themselves when
// the parent directory is missing.
uint32_t ErrorFromErrno(int errnoValue);

}  // namespace host::os
