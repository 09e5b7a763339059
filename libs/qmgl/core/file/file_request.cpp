// Posting reads, writes and flushes, and moving a handle's position.
#include <cstdint>

#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {

// Positions and counts stay within what a signed 64-bit file offset holds.
constexpr uint64_t kLargestOffset = static_cast<uint64_t>(INT64_MAX);

// The posting check every request shares: 0 when a new request may start.
int32_t CheckIdle(const CFileSystem::CHandle& handle)
{
    if (handle.state == kHandleFree)
        return kFileNotOpen;
    if (handle.state >= kHandleOpening && handle.state <= kHandleCancelling)
        return kFileBusy;
    if (handle.state == kHandleFailed)
        return handle.error;
    if (handle.state != kHandleReady)
        return kFileNotQueued;
    return kFileOk;
}

}  // namespace

int32_t CFileSystem::PostTransfer(uint64_t value, bool write, bool atPosition, uint64_t position,
                                  void* buffer, uint64_t count, uint64_t* outCount,
                                  bool allowPastEnd, bool async)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    int32_t priority = kFileDefaultPriority;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        const int32_t idle = CheckIdle(*handle);
        if (idle != kFileOk)
            return idle;
        if (handle->kind == kHandleKindSearch)
            return kFileWrongKind;
        if ((handle->mode & (write ? kFileModeWrite : kFileModeRead)) == 0)
            return write ? kFileNoWriteAccess : kFileNoReadAccess;
        if ((buffer == nullptr && count != 0) || count > kLargestOffset)
            return kFileInvalidArgument;
        uint64_t start = atPosition ? position : handle->position;
        if (!write) {
            count = start >= handle->size ? 0 : (count < handle->size - start ? count : handle->size - start);
        } else {
            if (atPosition && !allowPastEnd && start > handle->size)
                start = handle->size;
            if (start > kLargestOffset - count)
                return kFileInvalidArgument;
            // A drive that takes no writes would move zero-byte chunks for
            // ever; such a write is refused instead.
            CDriveThread* thread = handle->mount != nullptr ? handle->mount->thread : nullptr;
            if (thread != nullptr && !thread->TakesWrites()) {
                ScopedCriticalSection fileGuard(handle->file->lock);
                const S_FILE_DEVICE& device = handle->file->device;
                if (handle->kind != kHandleKindDevice || device.writeChunk == 0 ||
                    device.writeChunkContinued == 0)
                    return kFileNoWriteAccess;
            }
        }
        handle->buffer = static_cast<uint8_t*>(buffer);
        handle->remaining = count;
        handle->requestPosition = start;
        handle->viaMirror = false;
        handle->state = write ? kHandleWriting : kHandleReading;
        handle->doneEvent.Reset();
        priority = handle->priority;
    }
    if (outCount != nullptr)
        *outCount = count;
    // A read of bytes the mirror cache holds is served from the cache file.
    CDriveThread* mirrorThread = nullptr;
    if (!write && count != 0 && m_mirrorCache != nullptr) {
        uint64_t start = 0;
        {
            ScopedCriticalSection handleGuard(handle->lock);
            start = handle->requestPosition;
        }
        mirrorThread = MirrorThreadFor(handle, start);
        if (mirrorThread != nullptr) {
            ScopedCriticalSection handleGuard(handle->lock);
            handle->viaMirror = true;
        }
    }
    return PostAndWait(handle, priority, async, mirrorThread);
}

int32_t CFileSystem::Read(uint64_t handle, void* buffer, uint64_t count, uint64_t* readCount,
                          bool async)
{
    return PostTransfer(handle, false, false, 0, buffer, count, readCount, false, async);
}

int32_t CFileSystem::ReadAt(uint64_t handle, uint64_t position, void* buffer, uint64_t count,
                            uint64_t* readCount, bool async)
{
    return PostTransfer(handle, false, true, position, buffer, count, readCount, false, async);
}

int32_t CFileSystem::Write(uint64_t handle, const void* data, uint64_t count,
                           uint64_t* writtenCount, bool async)
{
    // The buffer is only read from: the drive thread writes it out.
    return PostTransfer(handle, true, false, 0, const_cast<void*>(data), count, writtenCount,
                        false, async);
}

int32_t CFileSystem::WriteAt(uint64_t handle, uint64_t position, const void* data, uint64_t count,
                             uint64_t* writtenCount, bool allowPastEnd, bool async)
{
    return PostTransfer(handle, true, true, position, const_cast<void*>(data), count,
                        writtenCount, allowPastEnd, async);
}

int32_t CFileSystem::Seek(uint64_t value, int64_t offset, int32_t origin, uint64_t* position,
                          bool allowPastEnd)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value)
        return kFileInvalidHandle;
    // Seeking is allowed while a flush runs: it does not move bytes.
    if (handle->state != kHandleFlushing) {
        const int32_t idle = CheckIdle(*handle);
        if (idle != kFileOk)
            return idle;
    }
    if (handle->kind == kHandleKindSearch)
        return kFileWrongKind;
    int64_t from = 0;
    if (origin == kSeekCurrent)
        from = static_cast<int64_t>(handle->position);
    else if (origin == kSeekEnd)
        from = static_cast<int64_t>(handle->size);
    else if (origin != kSeekBegin)
        return kFileInvalidArgument;
    int64_t target = 0;
    if (__builtin_add_overflow(from, offset, &target))
        target = offset < 0 ? 0 : INT64_MAX;
    uint64_t result = target < 0 ? 0 : static_cast<uint64_t>(target);
    if (result > handle->size && !allowPastEnd)
        result = handle->size;
    handle->position = result;
    if (position != nullptr)
        *position = result;
    return kFileOk;
}

int32_t CFileSystem::Flush(uint64_t value, bool async)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    int32_t priority = kFileDefaultPriority;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        if (handle->state == kHandleFlushing)
            return kFileOk;
        const int32_t idle = CheckIdle(*handle);
        if (idle != kFileOk)
            return idle;
        if (handle->kind == kHandleKindSearch)
            return kFileWrongKind;
        if ((handle->mode & kFileModeWrite) == 0)
            return kFileNoWriteAccess;
        handle->state = kHandleFlushing;
        handle->doneEvent.Reset();
        priority = handle->priority;
    }
    return PostAndWait(handle, priority, async);
}

}  // namespace qmgl
