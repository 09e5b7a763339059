#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {
// The platform errors callers tell apart.
constexpr uint32_t kPlatformFileNotFound = 2;
constexpr uint32_t kPlatformNoMoreFiles = 18;
constexpr uint32_t kPlatformBadArguments = 160;
constexpr uint32_t kPlatformAlreadyExists = 183;
}  // namespace

int32_t PlatformErrorToResult(uint32_t platformError)
{
    switch (platformError) {
    case 0:
        return kFileOk;
    case kPlatformFileNotFound:
        return kFileNotFound;
    case kPlatformNoMoreFiles:
        return kFileNoMoreEntries;
    case kPlatformBadArguments:
        return kFileInvalidArgument;
    case kPlatformAlreadyExists:
        return kFileExists;
    default:
        return kFileNativeClosed;
    }
}

}  // namespace qmgl
