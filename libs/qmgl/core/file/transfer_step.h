// Shared by the drive-thread steps (file_steps.cpp, device_steps.cpp): the
// running request as one chunk sees it, the bookkeeping after a chunk, and
// the device steps. Internal to the file system.
#pragma once
#include <cstdint>

#include "qmgl/core/file/file_records.h"

namespace qmgl {

struct TransferState {
    CFileSystem::CFile* file = nullptr;
    int32_t kind = kHandleKindNone;
    uint8_t* buffer = nullptr;
    uint64_t remaining = 0;
    uint64_t offset = 0;  // in the file: base + requestPosition
    uint32_t mode = 0;
    bool viaMirror = false;
};

// A read step through the mirror cache that found no more cached bytes: the
// request goes on on the handle's own drive thread.
constexpr int64_t kStepMovesToOwnDrive = INT64_MIN;

// Reads the running request; false with `stop` (0 or -20) when it ends
// before a chunk: nothing left, or cancelled.
bool TakeTransfer(CFileSystem::CHandle* handle, TransferState* transfer, int64_t* stop);

// Counts `bytes` of a completed chunk: the request is done (0), stopped by a
// cancel (-20), or has bytes still to move (their number).
int64_t Advance(CFileSystem::CHandle* handle, uint64_t bytes, bool written);

// A short transfer still counts the bytes that did move, so the handle's
// position tells the caller how far it got.
void CountShort(CFileSystem::CHandle* handle, uint64_t bytes, bool written);

int32_t OpenDeviceStep(CFileSystem::CHandle* handle, CFileSystem::CFile* file);
int64_t ReadDeviceChunk(CFileSystem::CHandle* handle, const TransferState& transfer, uint64_t chunk);
int64_t WriteDeviceChunk(CFileSystem::CHandle* handle, const TransferState& transfer, uint64_t chunk);
int32_t FlushDeviceStep(CFileSystem::CFile* file);

}  // namespace qmgl
