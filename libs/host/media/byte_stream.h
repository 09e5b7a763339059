// host::media::ByteStream: what a source reader reads a movie from. A
// read-only, seekable stream; the asynchronous read completes through a
// callback, on a worker thread or at once, with the bytes read kept for
// EndRead.
#pragma once
#include <cstdint>

#include "host/media/media_types.h"

namespace host::media {

// Capability bits.
constexpr uint32_t kByteStreamReadable = 1;
constexpr uint32_t kByteStreamSeekable = 4;

enum class SeekOrigin : int32_t { kBegin = 0, kCurrent = 1 };

class AsyncResult;

// Receives the completion of an asynchronous read.
class AsyncCallback {
public:
    virtual ~AsyncCallback() = default;
    virtual void Invoke(AsyncResult* result) = 0;
};

// The completion of one asynchronous read: its status, the stream's own
// record of it, and the caller's state.
class AsyncResult {
public:
    Result status = kOk;
    void* object = nullptr;  // the stream's request, or null
    void* state = nullptr;   // the caller's
};

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Writes the capability bits; nothing is written when the stream is not
    // set up.
    virtual Result GetCapabilities(uint32_t* capabilities) = 0;
    virtual Result GetLength(uint64_t* length) = 0;
    virtual Result SetLength(uint64_t length) = 0;
    virtual Result GetCurrentPosition(uint64_t* position) = 0;
    virtual Result SetCurrentPosition(uint64_t position) = 0;
    virtual Result IsEndOfStream(bool* end) = 0;
    virtual Result Read(void* buffer, uint32_t count, uint32_t* read) = 0;
    virtual Result BeginRead(void* buffer, uint32_t count, AsyncCallback* callback,
                             void* state) = 0;
    virtual Result EndRead(AsyncResult* result, uint32_t* read) = 0;
    virtual Result Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
    virtual Result Seek(SeekOrigin origin, int64_t offset, uint64_t* newPosition) = 0;
    virtual Result Close() = 0;
};

}  // namespace host::media
