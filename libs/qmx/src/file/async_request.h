// One entry of a file scheduler's request ring. The meaning of the words
// depends on the kind; the progress words of a read or write belong to the
// scheduler thread while it works on the entry.
#pragma once
#include <cstdint>

#include "qmx/file/file_scheduler.h"

namespace qmx::file {

// Request kinds.
constexpr int32_t kRequestCall = 0;
constexpr int32_t kRequestCancelled = 1;
constexpr int32_t kRequestClose = 2;
constexpr int32_t kRequestHandleOperation = 3;
constexpr int32_t kRequestMarker = 4;
constexpr int32_t kRequestOpen = 5;
constexpr int32_t kRequestRead = 6;
constexpr int32_t kRequestWrite = 7;
constexpr int32_t kRequestDone = 8;

struct S_ASYNC_REQUEST {
    int32_t kind = kRequestDone;
    CFileHandle* handle = nullptr;  // null for callbacks and markers
    void* owner = nullptr;          // compared by CancelRequests

    // Call.
    AsyncCallback function = nullptr;
    void* argument = nullptr;
    bool waitsForNoPoster = false;  // posted by PostShortCallback
    // Open.
    const char* path = nullptr;
    int32_t openModeIndex = 0;
    int32_t priorityIndex = 0;
    uint64_t value = 0;  // carried along, not used
    // Marker: the ticket Flush waits for.
    uint64_t ticket = 0;
    // Read and write progress.
    uint8_t* data = nullptr;       // destination of a read, source of a write
    uint64_t remaining = 0;        // bytes still to move (decoded bytes in block mode)
    uint64_t filePosition = 0;     // stream position of the next chunk, from 0
    // Block-compressed reads.
    uint64_t decodedPosition = 0;  // position of the next decoded byte, from 0
    uint64_t chunkAsked = 0;       // bytes asked of the read in flight
    uint64_t chunkLength = 0;      // bytes the read in flight moves
    uint64_t tailLength = 0;       // unfinished block carried in front of the chunk
    bool chunkInFlight = false;
};

}  // namespace qmx::file
