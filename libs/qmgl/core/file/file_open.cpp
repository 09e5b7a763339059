// Opening files, devices and ranges, and closing handles.
#include <cstring>

#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"

namespace qmgl {
namespace {

// Device selectors: 0-2 the fixed-drive thread, 3 network, 4 optical.
int32_t DriveKindForSelector(int32_t selector)
{
    if (selector >= 0 && selector <= 2)
        return kDriveHdd;
    if (selector == 3)
        return kDriveNw;
    if (selector == 4)
        return kDriveDisc;
    return -1;
}

// Mode bits that ask for more than reading.
constexpr uint32_t kFileModeWriteBits = kFileModeWrite | kFileModeCreate | kFileModeKeep;

}  // namespace

int32_t CFileSystem::Open(const char* path, uint32_t mode, int32_t priority, uint64_t* handle,
                          void* owner, bool async)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : Open(wide, mode, priority, handle, owner, async);
}

int32_t CFileSystem::OpenAndWait(const char* path, uint32_t mode, int32_t priority,
                                 uint64_t* handle)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result : OpenWide(wide, mode, priority, handle, false, true);
}

int32_t CFileSystem::Open(const char16_t* path, uint32_t mode, int32_t priority,
                          uint64_t* handleOut, void* /*owner*/, bool async)
{
    return OpenWide(path, mode, priority, handleOut, async, false);
}

int32_t CFileSystem::OpenWide(const char16_t* path, uint32_t mode, int32_t priority,
                              uint64_t* handleOut, bool async, bool keepFailed)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (path == nullptr || handleOut == nullptr)
        return kFileInvalidArgument;
    CMount* mount = nullptr;
    char16_t stored[kPathCapacity];
    bool topLevel = false;
    int32_t result = ResolveForOpen(path, mode, &mount, stored, &topLevel);
    if (result != kFileOk)
        return result;
    if (mount == nullptr)
        return kFileBadPath;
    CFile* file = TakeFreeFile();
    CHandle* handle = TakeFreeHandle();
    if (file == nullptr || handle == nullptr)
        return kFileNoFreeRecord;
    CDriveThread* thread = mount->thread;
    {
        ScopedCriticalSection fileGuard(file->lock);
        file->kind = kFileKindFile;
        file->mode = mode;
        file->nativeHandle = kNoNativeHandle;
        CopyWide(file->path, kPathCapacity, stored);
        file->creationTime = file->lastWriteTime = file->lastAccessTime = S_FILE_DATE_TIME{};
        file->datesPending = false;
        file->size = 0;
        file->devicePosition = 0;
        file->driveCode = thread->GetDriveCode();
        file->mount = mount;
        file->openCount = 1;
    }
    result = BindHandle(handle, file, mount, kHandleKindFile, mode, priority, false);
    if (result != kFileOk) {
        FreeFile(file);
        return result;
    }
    if ((mode & (kFileModeRead | kFileModeWrite)) == 0)
        result = kFileInvalidArgument;
    else if ((mode & kFileModeWrite) != 0 && !thread->TakesWrites())
        result = kFileNoWriteAccess;
    if (result != kFileOk) {
        ReleaseHandle(handle, false);
        return result;
    }
    uint64_t value = 0;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        value = handle->handle;
        handle->state = kHandleOpening;
        handle->doneEvent.Reset();
    }
    return PostOpen(handle, value, priority, async, handleOut, keepFailed);
}

int32_t CFileSystem::OpenDevice(const char* path, uint32_t mode, int32_t priority,
                                const S_FILE_DEVICE* device, int64_t user, uint64_t* handle,
                                bool async)
{
    char16_t wide[kPathCapacity];
    const int32_t result = ToWidePath(path, wide);
    return result != kFileOk ? result
                             : OpenDevice(wide, mode, priority, device, user, handle, async);
}

int32_t CFileSystem::OpenDevice(const char16_t* path, uint32_t mode, int32_t priority,
                                const S_FILE_DEVICE* device, int64_t user, uint64_t* handleOut,
                                bool async)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (path == nullptr || device == nullptr || handleOut == nullptr)
        return kFileInvalidArgument;
    const int32_t driveKind = DriveKindForSelector(device->selector);
    CDriveThread* thread = driveKind >= 0 ? m_threads[driveKind] : nullptr;
    if (thread == nullptr)
        return kFileInvalidArgument;
    CFile* file = TakeFreeFile();
    CHandle* handle = TakeFreeHandle();
    if (file == nullptr || handle == nullptr)
        return kFileNoFreeRecord;
    CMount* mount = &thread->pseudoMount;
    {
        ScopedCriticalSection fileGuard(file->lock);
        if (!CopyWide(file->path, kPathCapacity, path))
            return kFileTextTooLong;
        file->kind = kFileKindDevice;
        file->mode = mode;
        file->nativeHandle = kNoNativeHandle;
        file->creationTime = file->lastWriteTime = file->lastAccessTime = S_FILE_DATE_TIME{};
        file->datesPending = false;
        file->size = 0;
        file->devicePosition = 0;
        file->driveCode = static_cast<uint32_t>(device->selector);
        file->device = *device;
        file->deviceUser = user;
        file->deviceHandle = nullptr;
        file->mount = mount;
        file->openCount = 1;
    }
    int32_t result = BindHandle(handle, file, mount, kHandleKindDevice, mode, priority, false);
    if (result != kFileOk) {
        FreeFile(file);
        return result;
    }
    uint64_t value = 0;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        value = handle->handle;
        handle->state = kHandleOpening;
        handle->doneEvent.Reset();
    }
    return PostOpen(handle, value, priority, async, handleOut);
}

int32_t CFileSystem::OpenRange(uint64_t value, uint64_t offset, uint64_t length, uint32_t mode,
                               int32_t priority, uint64_t* rangeOut)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (rangeOut == nullptr)
        return kFileInvalidArgument;
    CHandle* source = FindHandle(value);
    if (source == nullptr)
        return kFileInvalidHandle;
    int32_t kind = kHandleKindNone;
    CFile* file = nullptr;
    CMount* mount = nullptr;
    bool sourceIsRange = false;
    int64_t sourceBase = 0;
    uint64_t sourceSize = 0;
    {
        ScopedCriticalSection handleGuard(source->lock);
        if (source->handle != value)
            return kFileInvalidHandle;
        kind = source->kind;
        file = source->file;
        mount = source->mount;
        sourceIsRange = source->isRange;
        sourceBase = source->base;
        sourceSize = source->size;
    }
    uint64_t fileSize = 0;
    uint32_t fileMode = 0;
    {
        ScopedCriticalSection fileGuard(file->lock);
        const bool openFile = kind == kHandleKindFile && file->kind == kFileKindFile &&
                              file->nativeHandle != kNoNativeHandle;
        const bool device = kind == kHandleKindDevice && file->kind == kFileKindDevice;
        if (!openFile && !device)
            return kFileInvalidArgument;
        fileSize = file->size;
        fileMode = file->mode;
    }
    // Ranges are checked without letting offset + length wrap around.
    if (sourceIsRange) {
        if (offset > sourceSize || length > sourceSize - offset)
            return kFileInvalidArgument;
        offset += static_cast<uint64_t>(sourceBase);
    }
    if (offset >= fileSize || length > fileSize - offset)
        return kFileInvalidArgument;
    if ((mode & kFileModeWriteBits) != 0)
        return kFileNoWriteAccess;
    if ((mode & kFileModeRead) == 0)
        return kFileInvalidArgument;
    if ((fileMode & (kFileModeRead | kFileModeWrite)) != kFileModeRead)
        return kFileNoReadAccess;
    CHandle* range = TakeFreeHandle();
    if (range == nullptr)
        return kFileNoFreeRecord;
    const int32_t result = BindHandle(range, file, mount, kind, mode & ~kFileModeWriteBits,
                                      priority, true);
    if (result != kFileOk)
        return result;
    {
        ScopedCriticalSection fileGuard(file->lock);
        ++file->openCount;
    }
    ScopedCriticalSection rangeGuard(range->lock);
    range->base = static_cast<int64_t>(offset);
    range->size = length;
    range->position = 0;
    range->isRange = true;
    range->state = kHandleReady;
    *rangeOut = range->handle;
    return kFileOk;
}

int32_t CFileSystem::CloseLocked(uint64_t* variable, bool noWait, bool search)
{
    const uint64_t value = *variable;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    uint32_t state = 0;
    CFile* file = nullptr;
    CMount* mount = nullptr;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->handle != value)
            return kFileInvalidHandle;
        if ((handle->kind == kHandleKindSearch) != search)
            return kFileWrongKind;
        state = handle->state;
        file = handle->file;
        mount = handle->mount;
    }
    if (state == kHandleFree) {
        *variable = 0;
        return kFileOk;
    }
    if (state >= kHandleOpening && state <= kHandleCancelling)
        return kFileBusy;
    if (!search) {
        int32_t openCount = 0;
        {
            ScopedCriticalSection fileGuard(file->lock);
            openCount = file->openCount;
        }
        if (openCount >= 2) {
            // Other handles keep the file open: this record just goes.
            ReleaseHandle(handle, false);
            *variable = 0;
            return kFileOk;
        }
    }
    {
        ScopedCriticalSection handleGuard(handle->lock);
        handle->state = kHandleClosing;
    }
    CDriveThread* thread = mount != nullptr ? mount->thread : nullptr;
    if (thread == nullptr || !thread->TakesWrites()) {
        // The optical drive's closes (and listings of mounts) end here at once.
        RunCloseStep(handle);
        ReleaseHandle(handle, false);
        *variable = 0;
        return kFileOk;
    }
    int32_t priority = kFileDefaultPriority;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        handle->doneEvent.Reset();
        priority = handle->priority;
    }
    const int32_t result = PostRequest(handle, priority, nullptr, noWait);
    if (result != kFileOk || noWait)
        return result;
    WaitForDone(handle);
    ScopedCriticalSection handleGuard(handle->lock);
    if (handle->handle != value) {
        *variable = 0;
        return kFileOk;
    }
    return handle->state == kHandleFailed ? handle->error : kFileNotQueued;
}

int32_t CFileSystem::Close(uint64_t* handle, bool noWait)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (handle == nullptr)
        return kFileInvalidArgument;
    return CloseLocked(handle, noWait, false);
}

int32_t CFileSystem::CloseAndWait(uint64_t value)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    CHandle* handle = FindHandle(value);
    if (handle == nullptr)
        return kFileInvalidHandle;
    bool search = false;
    {
        ScopedCriticalSection handleGuard(handle->lock);
        search = handle->kind == kHandleKindSearch;
    }
    for (;;) {
        if (CancelLocked(value, false) == kFileInvalidHandle)
            return kFileOk;  // released while we waited
        uint64_t variable = value;
        const int32_t result = CloseLocked(&variable, true, search);
        if (result == kFileBusy)
            continue;
        if (result == kFileInvalidHandle)
            return kFileOk;
        if (result != kFileOk) {
            if (CHandle* stuck = FindHandle(value))
                ReleaseHandle(stuck, true);
            return kFileOk;
        }
        if (variable != 0) {
            if (CHandle* closing = FindHandle(value))
                WaitForDone(closing);
        }
        return kFileOk;
    }
}

int32_t CFileSystem::FindClose(uint64_t* handle, bool noWait)
{
    ScopedCriticalSection guard(m_lock);
    if (!IsReady())
        return kFileNotReady;
    if (handle == nullptr)
        return kFileInvalidArgument;
    return CloseLocked(handle, noWait, true);
}

int32_t CFileSystem::FindCloseAndWait(uint64_t value)
{
    {
        ScopedCriticalSection guard(m_lock);
        if (!IsReady())
            return kFileNotReady;
        CHandle* handle = FindHandle(value);
        if (handle == nullptr)
            return kFileInvalidHandle;
        ScopedCriticalSection handleGuard(handle->lock);
        if (handle->kind != kHandleKindSearch)
            return kFileWrongKind;
    }
    return CloseAndWait(value);
}

}  // namespace qmgl
