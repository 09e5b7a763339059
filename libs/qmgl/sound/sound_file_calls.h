// The engine file system's calls as the sound stream files use them. The
// stream files speak of a handle's "status" (0 idle, 1-4 a request in
// progress, 6 and 7 end states, 2 for a handle that is not live) and of a
// state 8, a finished request whose failure was not yet collected; the file
// system numbers its handle states differently (file_types.h), so the
// translation lives here and nowhere else.
#pragma once
#include <cstdint>

namespace qmgl {

class CFileSystem;

// Status numbers of GetHandleStatus.
constexpr int32_t kSoundHandleIdle = 0;
constexpr int32_t kSoundHandleInProgress = 1;
constexpr int32_t kSoundHandleNotLive = 2;
constexpr int32_t kSoundHandleDone = 6;
constexpr int32_t kSoundHandleEndedWithError = 7;
// GetHandleState only: a failed request whose result was not collected.
constexpr int32_t kSoundHandleUncollected = 8;

// Waits for the handle's outstanding requests, then closes it.
int32_t SoundFileCloseHandle(CFileSystem* fileSystem, uint64_t handle);
// The handle's status as numbered above.
int32_t SoundFileGetHandleStatus(CFileSystem* fileSystem, uint64_t handle);
// As GetHandleStatus, but kSoundHandleUncollected for a failed request,
// whose result is then written to `result` (when not null).
int32_t SoundFileGetHandleState(CFileSystem* fileSystem, uint64_t handle, int32_t* result);
// Turns an uncollected failure back into a ready handle.
int32_t SoundFileAcknowledgeHandle(CFileSystem* fileSystem, uint64_t handle);
// Stores the handle's request class (its priority queue).
int32_t SoundFileSetHandleClass(CFileSystem* fileSystem, uint64_t handle, int32_t value);

}  // namespace qmgl
