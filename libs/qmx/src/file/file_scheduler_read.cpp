// Chunked reads and writes of the scheduler thread. Each pass moves one
// chunk; a pass that leaves bytes to move returns true, so that the thread
// looks at the head of the ring again before the next chunk.
#include <algorithm>
#include <cstring>
#include <utility>

#include "async_request.h"
#include "qmx/file/block_stream.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"

namespace qmx::file {

bool CAsyncScheduler::RunPlainRead(S_ASYNC_REQUEST* request)
{
    CFileHandle* handle = request->handle;
    if (request->remaining == 0 || handle->GetState() == kHandleStateFailed)
        return false;
    uint64_t count = std::min<uint64_t>(request->remaining, static_cast<uint64_t>(m_bufferSize));
    // Bytes that need no descrambling land in place: staging them would only
    // add a copy. Scrambled bytes are staged, so the destination never holds
    // them.
    S_DESCRAMBLE_STAGE* descramble = handle->GetDescrambleStage();
    const bool staged = DescrambleActive(descramble);
    uint8_t* target = staged ? m_stagingB : request->data;
    if (!handle->ReadAndWait(target, &count) || count == 0)
        return false;
    RunDescramble(descramble, target, target, count, request->filePosition);
    RunChecksum(handle->GetChecksumStage(), target, count, request->filePosition);
    if (staged) {
        std::memcpy(request->data, m_stagingB, count);
        std::swap(m_stagingA, m_stagingB);
    }
    request->data += count;
    request->filePosition += count;
    request->remaining -= count;
    return request->remaining != 0;
}

bool CAsyncScheduler::RunWrite(S_ASYNC_REQUEST* request)
{
    CFileHandle* handle = request->handle;
    if (request->remaining == 0 || handle->GetState() == kHandleStateFailed)
        return false;
    // Straight from the source: nothing is staged on the way out.
    uint64_t count = std::min<uint64_t>(request->remaining, static_cast<uint64_t>(m_bufferSize));
    if (!handle->Write(request->data, &count) || !handle->WaitIdle() || count == 0)
        return false;
    request->data += count;
    request->remaining -= count;
    return request->remaining != 0;
}

// A staging buffer holds the carried tail of an unfinished block in its
// first kBlockSpanMaximum bytes and the chunk read behind it. The next chunk
// is read into buffer B while the one before is decoded from A.
bool CAsyncScheduler::RunBlockRead(S_ASYNC_REQUEST* request)
{
    CFileHandle* handle = request->handle;
    const auto bufferSize = static_cast<uint64_t>(m_bufferSize);
    if (bufferSize <= kBlockSpanMaximum) {
        handle->SetReadFault(kReadFaultBufferTooSmall);
        return false;
    }
    uint64_t arrived = 0;
    bool endOfStream = false;
    if (request->chunkInFlight) {
        request->chunkInFlight = false;
        if (!handle->WaitIdle())
            return false;
        arrived = request->chunkLength;
        // The engine cuts a read at the end of the file.
        endOfStream = arrived < request->chunkAsked;
        std::swap(m_stagingA, m_stagingB);
    } else if (request->remaining == 0 || handle->GetState() == kHandleStateFailed) {
        return false;
    }

    if (!endOfStream && request->remaining != 0) {
        // At least one whole block per chunk, so that every pass progresses.
        const uint64_t wanted = std::max<uint64_t>(request->remaining, kBlockSpanMaximum);
        uint64_t count = std::min<uint64_t>(wanted, bufferSize - kBlockSpanMaximum);
        request->chunkAsked = count;
        if (!handle->Read(m_stagingB + kBlockSpanMaximum, &count)) {
            // Nothing more can come: what is carried is decoded as the end.
            endOfStream = true;
        } else {
            request->chunkLength = count;
            request->chunkInFlight = true;
        }
    }
    if (arrived == 0 && !endOfStream)
        return true;  // the first chunk is only being read

    uint8_t* chunk = m_stagingA + kBlockSpanMaximum;
    RunDescramble(handle->GetDescrambleStage(), chunk, chunk, arrived, request->filePosition);
    request->filePosition += arrived;
    S_BLOCK_DECODE_STATE state;
    state.destination = request->data;
    state.remaining = request->remaining;
    state.tailLength = request->tailLength;
    const uint64_t produced = DecodeBlockChunk(chunk, arrived, endOfStream, &state);
    RunChecksum(handle->GetChecksumStage(), request->data, produced, request->decodedPosition);
    request->data = state.destination;
    request->remaining = state.remaining;
    request->decodedPosition += produced;
    request->tailLength = state.tailLength;

    const bool more = state.fault == kReadFaultNone && !endOfStream && request->remaining != 0;
    if (!more) {
        if (state.fault != kReadFaultNone)
            handle->SetReadFault(state.fault);
        // The chunk still reading must not land in a buffer after it is reused.
        if (request->chunkInFlight) {
            request->chunkInFlight = false;
            handle->WaitIdle();
        }
        return false;
    }
    // The unfinished block goes in front of the chunk now reading into B.
    const uint64_t tail = request->tailLength;
    if (tail != 0)
        std::memcpy(m_stagingB + kBlockSpanMaximum - tail, chunk + arrived - tail, tail);
    return true;
}

}  // namespace qmx::file
