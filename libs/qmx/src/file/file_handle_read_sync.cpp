// A handle's chunked read on the calling thread: the scheduler's plain and
// block reads (file_scheduler_read.cpp) one chunk at a time, each waited for
// before the next is asked.
#include <algorithm>
#include <cstring>
#include <utility>

#include "qmx/file/block_stream.h"
#include "qmx/file/file_handle.h"

namespace qmx::file {
namespace {

bool ReadPlainSync(CFileHandle* handle, uint8_t* destination, uint64_t size, uint8_t* staging, uint64_t bufferSize)
{
    S_DESCRAMBLE_STAGE* descramble = handle->GetDescrambleStage();
    uint64_t position = handle->GetPosition();
    while (size != 0) {
        uint64_t count = std::min(size, bufferSize);
        // Scrambled bytes are staged, so the destination never holds them.
        const bool staged = DescrambleActive(descramble);
        uint8_t* target = staged ? staging : destination;
        if (!handle->ReadAndWait(target, &count) || count == 0)
            return false;
        RunDescramble(descramble, target, target, count, position);
        RunChecksum(handle->GetChecksumStage(), target, count, position);
        if (staged)
            std::memcpy(destination, staging, count);
        destination += count;
        position += count;
        size -= count;
    }
    return true;
}

// Each staging buffer holds the carried tail of an unfinished block in its
// first kBlockSpanMaximum bytes and the chunk read behind it; the tail moves
// to the other buffer, in front of the next chunk.
bool ReadBlocksSync(CFileHandle* handle, uint8_t* destination, uint64_t size, uint8_t* current, uint8_t* next,
                    uint64_t bufferSize)
{
    if (bufferSize <= kBlockSpanMaximum) {
        handle->SetReadFault(kReadFaultBufferTooSmall);
        return false;
    }
    S_BLOCK_DECODE_STATE state;
    state.destination = destination;
    state.remaining = size;
    uint64_t filePosition = handle->GetPosition();
    uint64_t decodedPosition = 0;
    while (state.remaining != 0) {
        // At least one whole block per chunk, so that every pass progresses.
        const uint64_t asked =
            std::min<uint64_t>(std::max<uint64_t>(state.remaining, kBlockSpanMaximum), bufferSize - kBlockSpanMaximum);
        uint64_t arrived = asked;
        uint8_t* chunk = current + kBlockSpanMaximum;
        if (!handle->ReadAndWait(chunk, &arrived))
            arrived = 0;
        // The engine cuts a read at the end of the file.
        const bool endOfStream = arrived < asked;
        RunDescramble(handle->GetDescrambleStage(), chunk, chunk, arrived, filePosition);
        filePosition += arrived;
        uint8_t* before = state.destination;
        const uint64_t produced = DecodeBlockChunk(chunk, arrived, endOfStream, &state);
        RunChecksum(handle->GetChecksumStage(), before, produced, decodedPosition);
        decodedPosition += produced;
        if (state.fault != kReadFaultNone) {
            handle->SetReadFault(state.fault);
            return false;
        }
        if (endOfStream)
            break;
        if (state.tailLength != 0)
            std::memcpy(next + kBlockSpanMaximum - state.tailLength, chunk + arrived - state.tailLength,
                        state.tailLength);
        std::swap(current, next);
    }
    return state.remaining == 0;
}

}  // namespace

bool CFileHandle::ReadSync(void* destination, uint64_t size, uint8_t* stagingA, uint8_t* stagingB,
                           uint64_t bufferSize, uint8_t* /*blockBuffer*/, qmx::task::CManager* /*taskManager*/)
{
    if (m_engineHandle == 0 || GetState() == kHandleStateFailed || stagingA == nullptr || stagingB == nullptr ||
        bufferSize == 0)
        return false;
    auto* out = static_cast<uint8_t*>(destination);
    if (m_openModeIndex == kOpenModeBlockCompressed)
        return ReadBlocksSync(this, out, size, stagingA, stagingB, bufferSize);
    return ReadPlainSync(this, out, size, stagingA, bufferSize);
}

}  // namespace qmx::file
