#include "qmgl/sound/sound_file_calls.h"

#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"

namespace qmgl {
namespace {

int32_t StatusOfState(int32_t state)
{
    if (state <= 0)
        return kSoundHandleNotLive;  // no such handle, or the file system is not ready
    switch (static_cast<uint32_t>(state)) {
    case kHandleReady: return kSoundHandleIdle;
    case kHandleFailed: return kSoundHandleEndedWithError;
    case kHandleFree: return kSoundHandleNotLive;
    default: return kSoundHandleInProgress;  // opening, closing, a transfer, a flush, a cancel
    }
}

}  // namespace

int32_t SoundFileCloseHandle(CFileSystem* fileSystem, uint64_t handle)
{
    return fileSystem->CloseAndWait(handle);
}

int32_t SoundFileGetHandleStatus(CFileSystem* fileSystem, uint64_t handle)
{
    return StatusOfState(fileSystem->GetState(handle, nullptr));
}

int32_t SoundFileGetHandleState(CFileSystem* fileSystem, uint64_t handle, int32_t* result)
{
    int32_t error = 0;
    const int32_t state = fileSystem->GetState(handle, &error);
    if (state > 0 && static_cast<uint32_t>(state) == kHandleFailed) {
        if (result != nullptr)
            *result = error;
        return kSoundHandleUncollected;
    }
    return StatusOfState(state);
}

int32_t SoundFileAcknowledgeHandle(CFileSystem* fileSystem, uint64_t handle)
{
    return fileSystem->ClearError(handle);
}

int32_t SoundFileSetHandleClass(CFileSystem* fileSystem, uint64_t handle, int32_t value)
{
    return fileSystem->SetPriority(handle, value);
}

}  // namespace qmgl
