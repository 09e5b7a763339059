#include "host/os/file/file_error.h"

#include <cerrno>

namespace host::os {

uint32_t ErrorFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case 0:
        return kErrorNone;
    case ENOENT:
        return kErrorFileNotFound;
    case ENOTDIR:
        return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case EXDEV:
        return kErrorNotSameDevice;
    case EWOULDBLOCK:
        return kErrorSharingViolation;
    case EINVAL:
        return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kErrorDiskFull;
    case ENOTEMPTY:
        return kErrorDirectoryNotEmpty;
    case EBUSY:
        return kErrorBusy;
    case EEXIST:
        return kErrorAlreadyExists;
    case ENAMETOOLONG:
        return kErrorFilenameTooLong;
    default:
        return kErrorGeneralFailure;
    }
}

}  // namespace host::os
