// The two byte streams a movie's source reader reads from. Both are
// read-only and seekable.
//
// CMovieMemoryByteStream reads a range of memory that its owner keeps
// alive. CMovieFileByteStream reads a file through the engine file system
// from a base offset to the file's end, so a movie may sit anywhere inside
// a larger file; its position is the file handle's, moved by reads and
// seeks alike.
//
// Thread rules: the source reader calls a stream from one thread at a time
// and waits for an asynchronous read's callback before it reads or seeks
// again. The memory stream's asynchronous read calls back before BeginRead
// returns; the file stream's reads and calls back on a worker of the media
// work queue, and its Close and destructor wait for reads still under way.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/media/byte_stream.h"

namespace qmgl {

class CMovieMemoryByteStream final : public host::media::ByteStream {
public:
    CMovieMemoryByteStream(const uint8_t* base, uint64_t size);

    host::media::Result GetCapabilities(uint32_t* capabilities) override;
    host::media::Result GetLength(uint64_t* length) override;
    host::media::Result SetLength(uint64_t) override { return host::media::kNotImplemented; }
    host::media::Result GetCurrentPosition(uint64_t* position) override;
    host::media::Result SetCurrentPosition(uint64_t position) override;
    host::media::Result IsEndOfStream(bool* end) override;
    host::media::Result Read(void* buffer, uint32_t count, uint32_t* read) override;
    host::media::Result BeginRead(void* buffer, uint32_t count,
                                  host::media::AsyncCallback* callback, void* state) override;
    host::media::Result EndRead(host::media::AsyncResult* result, uint32_t* read) override;
    host::media::Result Write(const void*, uint32_t, uint32_t*) override
    {
        return host::media::kNotImplemented;
    }
    host::media::Result Seek(host::media::SeekOrigin origin, int64_t offset,
                             uint64_t* newPosition) override;
    host::media::Result Close() override { return host::media::kOk; }

private:
    const uint8_t* m_base;
    uint64_t m_size;
    uint64_t m_cursor = 0;      // offset from the base, 0 to m_size
    uint32_t m_lastRead = 0;    // bytes of the last asynchronous read
};

class CMovieFileByteStream final : public host::media::ByteStream {
public:
    CMovieFileByteStream() = default;
    ~CMovieFileByteStream() override;

    // Opens `path` through the engine file system (mode 1, `openOption`)
    // and stands at `base`; false when the file cannot be opened (the
    // stream then stays closed). `openFlags` is kept for the reader.
    bool Open(const char16_t* path, uint64_t base, uint32_t openFlags, int32_t openOption);

    host::media::Result GetCapabilities(uint32_t* capabilities) override;
    host::media::Result GetLength(uint64_t* length) override;
    host::media::Result SetLength(uint64_t) override { return host::media::kNotImplemented; }
    host::media::Result GetCurrentPosition(uint64_t* position) override;
    host::media::Result SetCurrentPosition(uint64_t position) override;
    host::media::Result IsEndOfStream(bool* end) override;
    host::media::Result Read(void* buffer, uint32_t count, uint32_t* read) override;
    host::media::Result BeginRead(void* buffer, uint32_t count,
                                  host::media::AsyncCallback* callback, void* state) override;
    host::media::Result EndRead(host::media::AsyncResult* result, uint32_t* read) override;
    host::media::Result Write(const void*, uint32_t, uint32_t*) override
    {
        return host::media::kNotImplemented;
    }
    host::media::Result Seek(host::media::SeekOrigin origin, int64_t offset,
                             uint64_t* newPosition) override;
    host::media::Result Close() override;

    bool IsOpen() const { return m_handle != 0; }

private:
    friend class CMovieReadRequest;

    uint64_t Position() const;
    // A request's last act, after its callback returned.
    void FinishRead();
    void WaitForReads();

    std::mutex m_readLock;
    std::condition_variable m_readsDone;
    int32_t m_pendingReads = 0;  // guarded by m_readLock
    uint64_t m_handle = 0;  // engine file handle, 0 when closed
    uint64_t m_base = 0;
    uint64_t m_length = 0;
};

}  // namespace qmgl
