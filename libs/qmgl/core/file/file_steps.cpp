// The steps a drive thread runs for file handles: open, one chunk of a read
// or write, flush and close (device handles: device_steps.cpp). Locks are
// held only while fields are read or written, never around a platform call.
#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_date_time.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/mirror_cache.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"
#include "qmgl/core/file/transfer_step.h"

namespace qmgl {
namespace {

// The platform's error for an access mode that asks for nothing.
constexpr uint32_t kStepBadArguments = 160;
// The platform's error for a path that names no drive directory.
constexpr uint32_t kStepPathNotFound = 3;

// Takes the native file out of the record after an I/O error, so that every
// later request on it answers -28, and closes it.
void CloseFileAfterError(CFileSystem::CFile* file, int64_t native)
{
    {
        ScopedCriticalSection guard(file->lock);
        if (file->nativeHandle != native)
            return;
        file->nativeHandle = kNoNativeHandle;
    }
    host::os::CloseFile(native);
}

}  // namespace

int32_t CFileSystem::RunOpenStep(CHandle* handle)
{
    CFile* file = nullptr;
    CMount* mount = nullptr;
    int32_t kind = kHandleKindNone;
    {
        ScopedCriticalSection guard(handle->lock);
        file = handle->file;
        mount = handle->mount;
        kind = handle->kind;
    }
    if (kind == kHandleKindDevice)
        return OpenDeviceStep(handle, file);

    char16_t native[kPathCapacity];
    char16_t stored[kPathCapacity];
    uint32_t mode = 0;
    {
        ScopedCriticalSection guard(file->lock);
        CopyWide(stored, kPathCapacity, file->path);
        mode = file->mode;
    }
    if (BuildNativePath(mount, stored, native) != kFileOk)
        return kFileTextTooLong;
    ReplacePathChar(native, u'/', u'\\');

    uint32_t access = 0;
    if ((mode & kFileModeRead) != 0)
        access |= host::os::kFileAccessRead;
    if ((mode & kFileModeWrite) != 0)
        access |= host::os::kFileAccessWrite;
    if (access == 0)
        return PlatformErrorToResult(kStepBadArguments);
    const bool write = (mode & kFileModeWrite) != 0;
    const bool create = write && (mode & kFileModeCreate) != 0;
    const host::os::FileDisposition disposition =
        !create ? host::os::FileDisposition::OpenExisting
        : (mode & kFileModeKeep) != 0 ? host::os::FileDisposition::OpenAlways
                                      : host::os::FileDisposition::CreateAlways;
    char hostPath[kHostPathCapacity];
    if (!NativeToHostPath(native, hostPath, sizeof(hostPath)))
        return PlatformErrorToResult(kStepPathNotFound);
    int64_t descriptor = host::os::kNoFile;
    // The open answers size and times from its own status query.
    host::os::FileStatus status;
    const uint32_t error = host::os::OpenFile(hostPath, access, disposition, &descriptor, &status);
    if (error != 0)
        return PlatformErrorToResult(error);
    {
        ScopedCriticalSection guard(file->lock);
        file->nativeHandle = descriptor;
        file->openTimes = status.times;
        file->datesPending = true;
        file->size = status.size;
    }
    ScopedCriticalSection guard(handle->lock);
    handle->size = status.size;
    handle->position = 0;
    return kFileOk;
}

int64_t CFileSystem::RunReadStep(CHandle* handle, uint64_t chunk)
{
    TransferState transfer;
    int64_t stop = kFileOk;
    if (!TakeTransfer(handle, &transfer, &stop))
        return stop;
    if (transfer.kind == kHandleKindSearch)
        return kFileWrongKind;
    if (transfer.kind == kHandleKindDevice)
        return ReadDeviceChunk(handle, transfer, chunk);
    if (transfer.viaMirror)
        return RunMirrorReadStep(handle, transfer.offset, transfer.buffer, transfer.remaining, chunk);

    if ((transfer.mode & kFileModeReadCache) != 0 && m_readCache != nullptr) {
        const uint64_t cached =
            ReadCacheLookup(handle, transfer.offset, transfer.buffer, transfer.remaining);
        if (cached != 0) {
            const int64_t left = Advance(handle, cached, false);
            if (left <= 0)
                return left;
            if (!TakeTransfer(handle, &transfer, &stop))
                return stop;
        }
    }
    CFile* file = transfer.file;
    int64_t native = kNoNativeHandle;
    {
        ScopedCriticalSection guard(file->lock);
        native = file->nativeHandle;
    }
    if (native == kNoNativeHandle)
        return kFileNativeClosed;
    const uint64_t want = chunk < transfer.remaining ? chunk : transfer.remaining;
    uint64_t done = 0;
    const uint32_t error =
        host::os::ReadFileAt(native, transfer.offset, transfer.buffer, want, &done);
    if (error != 0) {
        CloseFileAfterError(file, native);
        return PlatformErrorToResult(error);
    }
    if (done < want) {
        CloseFileAfterError(file, native);
        CountShort(handle, done, false);
        return kFileShortTransfer;
    }
    if ((transfer.mode & kFileModeReadCache) != 0 && m_readCache != nullptr)
        ReadCacheStore(handle, transfer.offset, transfer.buffer, done, false);
    if ((transfer.mode & kFileModeMirror) != 0 && m_mirrorCache != nullptr)
        MirrorRecord(handle, transfer.offset, transfer.buffer, done, false);
    return Advance(handle, done, false);
}

int64_t CFileSystem::RunWriteStep(CHandle* handle, uint64_t chunk)
{
    TransferState transfer;
    int64_t stop = kFileOk;
    if (!TakeTransfer(handle, &transfer, &stop))
        return stop;
    if (transfer.kind == kHandleKindSearch)
        return kFileWrongKind;
    if (chunk == 0)
        return kFileNoWriteAccess;
    if (transfer.kind == kHandleKindDevice)
        return WriteDeviceChunk(handle, transfer, chunk);

    CFile* file = transfer.file;
    int64_t native = kNoNativeHandle;
    {
        ScopedCriticalSection guard(file->lock);
        native = file->nativeHandle;
    }
    if (native == kNoNativeHandle)
        return kFileNativeClosed;
    const uint64_t want = chunk < transfer.remaining ? chunk : transfer.remaining;
    uint64_t done = 0;
    const uint32_t error =
        host::os::WriteFileAt(native, transfer.offset, transfer.buffer, want, &done);
    if (error != 0) {
        CloseFileAfterError(file, native);
        return PlatformErrorToResult(error);
    }
    {
        ScopedCriticalSection guard(file->lock);
        if (transfer.offset + done > file->size)
            file->size = transfer.offset + done;
    }
    if (done < want) {
        CountShort(handle, done, true);
        return kFileShortTransfer;
    }
    if ((transfer.mode & kFileModeReadCache) != 0 && m_readCache != nullptr)
        ReadCacheStore(handle, transfer.offset, transfer.buffer, done, true);
    if ((transfer.mode & kFileModeMirror) != 0 && m_mirrorCache != nullptr)
        MirrorRecord(handle, transfer.offset, transfer.buffer, done, true);
    return Advance(handle, done, true);
}

int64_t CFileSystem::RunMirrorReadStep(CHandle* handle, uint64_t offset, uint8_t* buffer,
                                       uint64_t remaining, uint64_t chunk)
{
    int64_t native = kNoNativeHandle;
    uint64_t place = 0;
    uint64_t available = 0;
    uint64_t base = 0;
    {
        ScopedCriticalSection guard(handle->lock);
        base = static_cast<uint64_t>(handle->base);
    }
    if (!MirrorMapRead(handle, offset - base, remaining, &native, &place, &available))
        return kStepMovesToOwnDrive;
    const uint64_t want = chunk < available ? chunk : available;
    uint64_t done = 0;
    const uint32_t error = host::os::ReadFileAt(native, place, buffer, want, &done);
    m_mirrorCache->EndMappedRead();
    // The cache file is not trusted to hold what it was given: a failed or
    // short read is served from the file's own drive instead.
    if (error != 0 || done != want)
        return kStepMovesToOwnDrive;
    return Advance(handle, done, false);
}

int32_t CFileSystem::RunFlushStep(CHandle* handle)
{
    CFile* file = nullptr;
    int32_t kind = kHandleKindNone;
    {
        ScopedCriticalSection guard(handle->lock);
        file = handle->file;
        kind = handle->kind;
    }
    if (kind == kHandleKindSearch)
        return kFileWrongKind;
    if (kind == kHandleKindDevice)
        return FlushDeviceStep(file);
    int64_t native = kNoNativeHandle;
    {
        ScopedCriticalSection guard(file->lock);
        native = file->nativeHandle;
    }
    if (native == kNoNativeHandle)
        return kFileNativeClosed;
    return PlatformErrorToResult(host::os::FlushFile(native));
}

int32_t CFileSystem::RunCloseStep(CHandle* handle)
{
    CFile* file = nullptr;
    int32_t kind = kHandleKindNone;
    {
        ScopedCriticalSection guard(handle->lock);
        file = handle->file;
        kind = handle->kind;
    }
    if (kind != kHandleKindFile && kind != kHandleKindSearch && kind != kHandleKindDevice)
        return kFileWrongKind;
    int64_t native = kNoNativeHandle;
    void* deviceHandle = nullptr;
    void (*closeDevice)(void*, int64_t) = nullptr;
    int64_t user = 0;
    if (file != nullptr) {
        ScopedCriticalSection guard(file->lock);
        if (file->openCount == 1) {
            native = file->nativeHandle;
            file->nativeHandle = kNoNativeHandle;
            deviceHandle = file->deviceHandle;
            file->deviceHandle = nullptr;
            closeDevice = file->device.close;
            user = file->deviceUser;
        }
    }
    if (native != kNoNativeHandle) {
        if (kind == kHandleKindFile)
            host::os::CloseFile(native);
        else if (kind == kHandleKindSearch)
            host::os::FindCloseSearch(native);
        else if (closeDevice != nullptr)
            closeDevice(deviceHandle, user);
    }
    ScopedCriticalSection guard(handle->lock);
    handle->size = 0;
    handle->position = 0;
    handle->requestPosition = 0;
    return kFileOk;
}

}  // namespace qmgl
