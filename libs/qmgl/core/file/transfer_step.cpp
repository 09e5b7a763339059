// The bookkeeping every read and write chunk shares, for files and devices.
#include "qmgl/core/file/transfer_step.h"

#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {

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

}  // namespace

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
    transfer->viaMirror = handle->viaMirror;
    return true;
}

}  // namespace qmgl
