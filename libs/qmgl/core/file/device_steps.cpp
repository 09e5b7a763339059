// The steps a drive thread runs for device handles: the caller's functions,
// called with no lock held. A device that fails or moves fewer bytes than
// asked is closed, so every later request on it answers -28.
#include "qmgl/core/file/file_records.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/native_path.h"
#include "qmgl/core/file/path_text.h"
#include "qmgl/core/file/transfer_step.h"

namespace qmgl {
namespace {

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

}  // namespace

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

int32_t FlushDeviceStep(CFileSystem::CFile* file)
{
    const DeviceCall call = TakeDevice(file);
    if (!call.open)
        return kFileNativeClosed;
    if (call.functions.flush == nullptr)
        return kFileWrongKind;
    return DeviceResult(call.functions.flush(call.deviceHandle, call.user));
}

}  // namespace qmgl
