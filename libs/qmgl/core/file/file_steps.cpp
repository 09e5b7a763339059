// The steps a drive thread runs for file and device handles: open, one
// chunk of a read or write, flush and close. Locks are held only while
// fields are read or written, never around a platform call or a device
// function.
#include "host/os/directory.h"
#include "host/os/file.h"
#include "qmgl/core/file/drive_thread.h"
#include "qmgl/core/file/file_date_time.h"
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"

namespace qmgl {
namespace {

// The platform's error for an access mode that asks for nothing.
constexpr uint32_t kPlatformBadArguments = 160;
// The platform's error for a path that names no drive directory.
constexpr uint32_t kPlatformPathNotFound = 3;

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

void CloseDeviceAfterError(CFileSystem::CFile* file)
{
    void* deviceHandle = nullptr;
    void (*close)(void*, int64_t) = nullptr;
    int64_t user = 0;
    {
        ScopedCriticalSection guard(file->lock);
        if (file->nativeHandle == kNoNativeHandle)
            return;
        deviceHandle = file->deviceHandle;
        close = file->device.close;
        user = file->deviceUser;
        file->deviceHandle = nullptr;
        file->nativeHandle = kNoNativeHandle;
    }
    if (close != nullptr)
        close(deviceHandle, user);
}

// After a write chunk the handle's size covers the position and also the
// end of the bytes just written: a WriteAt beyond the position would
// otherwise leave a size that hides its own bytes from later reads.
void RaiseSize(CFileSystem::CHandle* handle, uint64_t bytes)
{
    const uint64_t end = handle->requestPosition + bytes;
    if (handle->position > handle->size)
        handle->size = handle->position;
    if (end > handle->size)
        handle->size = end;
}

// Counts `bytes` of a completed chunk: the request is done (0), stopped by a
// cancel (-20), or has bytes still to move (their number).
int64_t Advance(CFileSystem::CHandle* handle, uint64_t bytes, bool written)
{
    ScopedCriticalSection guard(handle->lock);
    handle->position += bytes;
    if (written)
        RaiseSize(handle, bytes);
    handle->remaining -= bytes;
    if (handle->remaining == 0) {
        handle->buffer = nullptr;
        return kFileOk;
    }
    if (handle->state == kHandleCancelling)
        return kFileCancelled;
    handle->buffer += bytes;
    handle->requestPosition += bytes;
    return static_cast<int64_t>(handle->remaining);
}

// A short transfer still counts the bytes that did move, so the handle's
// position tells the caller how far it got.
void CountShort(CFileSystem::CHandle* handle, uint64_t bytes, bool written)
{
    ScopedCriticalSection guard(handle->lock);
    handle->position += bytes;
    if (written)
        RaiseSize(handle, bytes);
    handle->remaining -= bytes;
    handle->buffer += bytes;
    handle->requestPosition += bytes;
}

struct TransferState {
    CFileSystem::CFile* file = nullptr;
    int32_t kind = kHandleKindNone;
    uint8_t* buffer = nullptr;
    uint64_t remaining = 0;
    uint64_t offset = 0;  // in the file: base + requestPosition
    uint32_t mode = 0;
};

// Reads the running request; false with `stop` when it ends before a chunk.
bool TakeTransfer(CFileSystem::CHandle* handle, TransferState* transfer, int64_t* stop)
{
    ScopedCriticalSection guard(handle->lock);
    if (handle->state == kHandleCancelling) {
        *stop = kFileCancelled;
        return false;
    }
    if (handle->remaining == 0) {
        handle->buffer = nullptr;
        *stop = kFileOk;
        return false;
    }
    transfer->file = handle->file;
    transfer->kind = handle->kind;
    transfer->buffer = handle->buffer;
    transfer->remaining = handle->remaining;
    transfer->offset = static_cast<uint64_t>(handle->base) + handle->requestPosition;
    transfer->mode = handle->mode;
    return true;
}

struct DeviceCall {
    void* deviceHandle = nullptr;
    int64_t user = 0;
    S_FILE_DEVICE functions;
    uint64_t position = 0;
    bool open = false;
};

DeviceCall TakeDevice(CFileSystem::CFile* file)
{
    ScopedCriticalSection guard(file->lock);
    DeviceCall call;
    call.deviceHandle = file->deviceHandle;
    call.user = file->deviceUser;
    call.functions = file->device;
    call.position = file->devicePosition;
    call.open = file->nativeHandle != kNoNativeHandle;
    return call;
}

// Moves the device to `offset` when it stands elsewhere; 0 or the code that
// ends the request (the device is then closed).
int32_t SeekDevice(CFileSystem::CFile* file, const DeviceCall& call, uint64_t offset)
{
    if (call.position == offset)
        return kFileOk;
    if (call.functions.seek == nullptr)
        return kFileWrongKind;
    uint64_t reached = 0;
    const int32_t result = call.functions.seek(call.deviceHandle, static_cast<int64_t>(offset),
                                               kSeekBegin, &reached, call.user);
    if (result != 0 || reached != offset) {
        CloseDeviceAfterError(file);
        return result != 0 ? DeviceResult(result) : kFileShortTransfer;
    }
    ScopedCriticalSection guard(file->lock);
    file->devicePosition = reached;
    return kFileOk;
}

int64_t ReadDeviceChunk(CFileSystem::CHandle* handle, const TransferState& transfer,
                        uint64_t chunk)
{
    CFileSystem::CFile* file = transfer.file;
    const DeviceCall call = TakeDevice(file);
    if (!call.open)
        return kFileNativeClosed;
    if (call.functions.read == nullptr)
        return kFileWrongKind;
    const int32_t sought = SeekDevice(file, call, transfer.offset);
    if (sought != kFileOk)
        return sought;
    const uint64_t want = chunk < transfer.remaining ? chunk : transfer.remaining;
    uint64_t done = 0;
    const int32_t result = call.functions.read(call.deviceHandle, transfer.buffer, want, &done, call.user);
    if (result != 0) {
        CloseDeviceAfterError(file);
        return DeviceResult(result);
    }
    if (done > want)
        done = want;
    {
        ScopedCriticalSection guard(file->lock);
        file->devicePosition += done;
    }
    if (done < want) {
        CloseDeviceAfterError(file);
        CountShort(handle, done, false);
        return kFileShortTransfer;
    }
    S_FILE_DATE_TIME access;
    if (call.functions.getTimes != nullptr &&
        call.functions.getTimes(call.deviceHandle, nullptr, nullptr, &access, call.user) == 0) {
        ScopedCriticalSection guard(file->lock);
        file->lastAccessTime = access;
    }
    return Advance(handle, done, false);
}

int64_t WriteDeviceChunk(CFileSystem::CHandle* handle, const TransferState& transfer,
                         uint64_t chunk)
{
    CFileSystem::CFile* file = transfer.file;
    const DeviceCall call = TakeDevice(file);
    if (!call.open)
        return kFileNativeClosed;
    if (call.functions.write == nullptr)
        return kFileWrongKind;
    const int32_t sought = SeekDevice(file, call, transfer.offset);
    if (sought != kFileOk)
        return sought;
    const uint64_t want = chunk < transfer.remaining ? chunk : transfer.remaining;
    uint64_t done = 0;
    const int32_t result =
        call.functions.write(call.deviceHandle, transfer.buffer, want, &done, call.user);
    if (result != 0) {
        CloseDeviceAfterError(file);
        return DeviceResult(result);
    }
    if (done > want)
        done = want;
    {
        ScopedCriticalSection guard(file->lock);
        file->devicePosition += done;
        if (file->devicePosition > file->size)
            file->size = file->devicePosition;
    }
    S_FILE_DATE_TIME written;
    S_FILE_DATE_TIME access;
    if (call.functions.getTimes != nullptr &&
        call.functions.getTimes(call.deviceHandle, nullptr, &written, &access, call.user) == 0) {
        ScopedCriticalSection guard(file->lock);
        file->lastWriteTime = written;
        file->lastAccessTime = access;
    }
    if (done < want) {
        CountShort(handle, done, true);
        return kFileShortTransfer;
    }
    return Advance(handle, done, true);
}

int32_t OpenDeviceStep(CFileSystem::CHandle* handle, CFileSystem::CFile* file)
{
    char path[kHostPathCapacity];
    S_FILE_DEVICE functions;
    uint32_t mode = 0;
    int64_t user = 0;
    {
        ScopedCriticalSection guard(file->lock);
        if (ConvertPathToNarrow(file->path, path, static_cast<int32_t>(sizeof(path))) < 0)
            return kFileTextTooLong;
        functions = file->device;
        mode = file->mode;
        user = file->deviceUser;
    }
    if (functions.open == nullptr || functions.getSize == nullptr || functions.getTimes == nullptr)
        return kFileWrongKind;
    void* deviceHandle = nullptr;
    int32_t result = functions.open(path, mode, &deviceHandle, user);
    if (result != 0)
        return DeviceResult(result);
    uint64_t size = 0;
    S_FILE_DATE_TIME times[3];
    result = functions.getSize(deviceHandle, &size, user);
    if (result == 0)
        result = functions.getTimes(deviceHandle, &times[0], &times[1], &times[2], user);
    if (result != 0) {
        if (functions.close != nullptr)
            functions.close(deviceHandle, user);
        return DeviceResult(result);
    }
    {
        ScopedCriticalSection guard(file->lock);
        file->nativeHandle = 0;
        file->deviceHandle = deviceHandle;
        file->creationTime = times[0];
        file->lastWriteTime = times[1];
        file->lastAccessTime = times[2];
        file->size = size;
        file->devicePosition = 0;
    }
    ScopedCriticalSection guard(handle->lock);
    handle->size = size;
    handle->position = 0;
    return kFileOk;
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
        return PlatformErrorToResult(kPlatformBadArguments);
    const bool write = (mode & kFileModeWrite) != 0;
    const bool create = write && (mode & kFileModeCreate) != 0;
    const host::os::FileDisposition disposition =
        !create ? host::os::FileDisposition::OpenExisting
        : (mode & kFileModeKeep) != 0 ? host::os::FileDisposition::OpenAlways
                                      : host::os::FileDisposition::CreateAlways;
    char hostPath[kHostPathCapacity];
    if (!NativeToHostPath(native, hostPath, sizeof(hostPath)))
        return PlatformErrorToResult(kPlatformPathNotFound);
    int64_t descriptor = host::os::kNoFile;
    uint32_t error = host::os::OpenFile(hostPath, access, disposition, &descriptor);
    if (error != 0)
        return PlatformErrorToResult(error);
    uint64_t size = 0;
    if (disposition != host::os::FileDisposition::CreateAlways)
        error = host::os::GetFileSize(descriptor, &size);
    host::os::FileTimes times;
    if (error == 0)
        error = host::os::GetFileTimes(descriptor, &times);
    if (error != 0) {
        host::os::CloseFile(descriptor);
        return PlatformErrorToResult(error);
    }
    {
        ScopedCriticalSection guard(file->lock);
        file->nativeHandle = descriptor;
        FileTimesToDates(times, &file->creationTime, &file->lastWriteTime, &file->lastAccessTime);
        file->size = size;
    }
    ScopedCriticalSection guard(handle->lock);
    handle->size = size;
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
    return Advance(handle, done, true);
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
    if (kind == kHandleKindDevice) {
        const DeviceCall call = TakeDevice(file);
        if (!call.open)
            return kFileNativeClosed;
        if (call.functions.flush == nullptr)
            return kFileWrongKind;
        return DeviceResult(call.functions.flush(call.deviceHandle, call.user));
    }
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
