#include "qmgl/movie/movie_byte_streams.h"

#include <cstring>

#include "host/media/work_queue.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/load_report.h"

namespace qmgl {

namespace {

using host::media::kFail;
using host::media::kInvalidArgument;
using host::media::kOk;
using host::media::Result;

constexpr uint32_t kReadableSeekable =
    host::media::kByteStreamReadable | host::media::kByteStreamSeekable;
// Open mode of a movie file: read.
constexpr uint32_t kMovieFileMode = 1;

CFileSystem* FileSystem()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetFileSystem() : nullptr;
}

// Completes a read at once through the caller's callback.
Result CompleteAtOnce(host::media::AsyncCallback* callback, void* state, Result status)
{
    if (callback == nullptr)
        return kInvalidArgument;
    host::media::AsyncResult result;
    result.status = status;
    result.state = state;
    callback->Invoke(&result);
    return kOk;
}

}  // namespace

// --- memory ------------------------------------------------------------------

CMovieMemoryByteStream::CMovieMemoryByteStream(const uint8_t* base, uint64_t size)
    : m_base(base), m_size(base != nullptr ? size : 0)
{
}

Result CMovieMemoryByteStream::GetCapabilities(uint32_t* capabilities)
{
    if (capabilities == nullptr)
        return kInvalidArgument;
    if (m_base != nullptr && m_size != 0)
        *capabilities = kReadableSeekable;
    return kOk;
}

Result CMovieMemoryByteStream::GetLength(uint64_t* length)
{
    if (length == nullptr)
        return kInvalidArgument;
    *length = m_size;
    return kOk;
}

Result CMovieMemoryByteStream::GetCurrentPosition(uint64_t* position)
{
    if (position == nullptr)
        return kInvalidArgument;
    *position = m_cursor;
    return kOk;
}

Result CMovieMemoryByteStream::SetCurrentPosition(uint64_t position)
{
    m_cursor = position < m_size ? position : m_size;
    return kOk;
}

Result CMovieMemoryByteStream::IsEndOfStream(bool* end)
{
    if (end == nullptr)
        return kInvalidArgument;
    *end = m_cursor == m_size;
    return kOk;
}

Result CMovieMemoryByteStream::Read(void* buffer, uint32_t count, uint32_t* read)
{
    uint32_t copied = 0;
    if (buffer != nullptr && count != 0) {
        const uint64_t left = m_size - m_cursor;
        copied = static_cast<uint32_t>(count < left ? count : left);
        if (copied != 0)
            std::memcpy(buffer, m_base + m_cursor, copied);
        m_cursor += copied;
    }
    if (read != nullptr)
        *read = copied;
    return kOk;
}

Result CMovieMemoryByteStream::BeginRead(void* buffer, uint32_t count,
                                         host::media::AsyncCallback* callback, void* state)
{
    const Result r = Read(buffer, count, &m_lastRead);
    if (!host::media::Succeeded(r))
        return r;
    return CompleteAtOnce(callback, state, kOk);
}

Result CMovieMemoryByteStream::EndRead(host::media::AsyncResult* result, uint32_t* read)
{
    if (result == nullptr)
        return kInvalidArgument;
    if (read != nullptr)
        *read = m_lastRead;
    m_lastRead = 0;
    return result->status;
}

Result CMovieMemoryByteStream::Seek(host::media::SeekOrigin origin, int64_t offset,
                                    uint64_t* newPosition)
{
    if (origin == host::media::SeekOrigin::kBegin) {
        const uint64_t wanted = offset > 0 ? static_cast<uint64_t>(offset) : 0;
        m_cursor = wanted < m_size ? wanted : m_size;
    } else if (origin == host::media::SeekOrigin::kCurrent) {
        // The move is clamped as a count before any address is formed.
        if (offset < 0) {
            const uint64_t back = offset == INT64_MIN ? uint64_t{1} << 63
                                                      : static_cast<uint64_t>(-offset);
            m_cursor = back > m_cursor ? 0 : m_cursor - back;
        } else {
            const uint64_t left = m_size - m_cursor;
            const uint64_t ahead = static_cast<uint64_t>(offset);
            m_cursor += ahead < left ? ahead : left;
        }
    } else {
        return kInvalidArgument;
    }
    if (newPosition != nullptr)
        *newPosition = m_cursor;
    return kOk;
}

// --- file --------------------------------------------------------------------

CMovieFileByteStream::~CMovieFileByteStream()
{
    Close();
}

bool CMovieFileByteStream::Open(const char16_t* path, uint64_t base, uint32_t /*openFlags*/,
                                int32_t openOption)
{
    Close();
    CFileSystem* files = FileSystem();
    if (files == nullptr || path == nullptr)
        return false;
    uint64_t handle = 0;
    if (files->Open(path, kMovieFileMode, openOption, &handle, nullptr, false) < 0 || handle == 0) {
        ReportLoadFailed(path, kLoadFailedNotFound);
        return false;
    }
    const uint64_t size = files->GetFileSize(handle);
    uint64_t position = 0;
    if (base > size ||
        files->Seek(handle, static_cast<int64_t>(base), kSeekBegin, &position, false) < 0) {
        files->Close(&handle, false);
        ReportLoadFailed(path, kLoadFailedShort);
        return false;
    }
    ReportStreamOpened(path, size - base);
    m_handle = handle;
    m_base = base;
    m_length = size - base;
    return true;
}

uint64_t CMovieFileByteStream::Position() const
{
    CFileSystem* files = FileSystem();
    const uint64_t position = files != nullptr ? files->GetPosition(m_handle) : m_base;
    return position > m_base ? position - m_base : 0;
}

Result CMovieFileByteStream::GetCapabilities(uint32_t* capabilities)
{
    if (capabilities == nullptr)
        return kInvalidArgument;
    if (m_handle != 0)
        *capabilities = kReadableSeekable;
    return kOk;
}

Result CMovieFileByteStream::GetLength(uint64_t* length)
{
    if (length == nullptr)
        return kInvalidArgument;
    *length = m_length;
    return kOk;
}

Result CMovieFileByteStream::GetCurrentPosition(uint64_t* position)
{
    if (position == nullptr)
        return kInvalidArgument;
    *position = m_handle != 0 ? Position() : 0;
    return kOk;
}

Result CMovieFileByteStream::SetCurrentPosition(uint64_t position)
{
    CFileSystem* files = FileSystem();
    uint64_t at = 0;
    if (m_handle == 0 || files == nullptr || position > INT64_MAX - m_base ||
        files->Seek(m_handle, static_cast<int64_t>(m_base + position), kSeekBegin, &at, false) < 0)
        return kFail;
    return kOk;
}

Result CMovieFileByteStream::IsEndOfStream(bool* end)
{
    if (end == nullptr)
        return kInvalidArgument;
    *end = m_handle == 0 || Position() >= m_length;
    return kOk;
}

Result CMovieFileByteStream::Read(void* buffer, uint32_t count, uint32_t* read)
{
    uint64_t got = 0;
    if (buffer != nullptr && count != 0) {
        CFileSystem* files = FileSystem();
        if (m_handle == 0 || files == nullptr ||
            files->Read(m_handle, buffer, count, &got, false) < 0) {
            if (read != nullptr)
                *read = 0;
            return kFail;
        }
    }
    if (read != nullptr)
        *read = static_cast<uint32_t>(got);
    return kOk;
}

// One asynchronous read of a file stream: reads on a worker, then calls
// the caller back with the count. A failed read still completes, with no
// bytes.
class CMovieReadRequest final : public host::media::WorkItem {
public:
    CMovieReadRequest(CMovieFileByteStream* stream, void* buffer, uint32_t count,
                      host::media::AsyncCallback* callback, void* state)
        : m_stream(stream), m_buffer(buffer), m_count(count), m_callback(callback), m_state(state)
    {
    }

    void Run() override
    {
        uint32_t got = 0;
        if (!host::media::Succeeded(m_stream->Read(m_buffer, m_count, &got)))
            got = 0;
        host::media::AsyncResult result;
        result.status = kOk;
        result.object = reinterpret_cast<void*>(static_cast<uintptr_t>(got));
        result.state = m_state;
        m_callback->Invoke(&result);
        CMovieFileByteStream* stream = m_stream;
        delete this;
        stream->FinishRead();
    }

private:
    CMovieFileByteStream* m_stream;
    void* m_buffer;
    uint32_t m_count;
    host::media::AsyncCallback* m_callback;
    void* m_state;
};

Result CMovieFileByteStream::BeginRead(void* buffer, uint32_t count,
                                       host::media::AsyncCallback* callback, void* state)
{
    if (callback == nullptr)
        return kInvalidArgument;
    {
        std::lock_guard<std::mutex> hold(m_readLock);
        ++m_pendingReads;
    }
    auto* request = new CMovieReadRequest(this, buffer, count, callback, state);
    // Without a worker the read still completes, here.
    if (!host::media::PutWorkItem(request))
        request->Run();
    return kOk;
}

void CMovieFileByteStream::FinishRead()
{
    // Notified under the lock: the waiter may destroy the stream as soon as
    // the lock is free.
    std::lock_guard<std::mutex> hold(m_readLock);
    --m_pendingReads;
    m_readsDone.notify_all();
}

void CMovieFileByteStream::WaitForReads()
{
    std::unique_lock<std::mutex> hold(m_readLock);
    m_readsDone.wait(hold, [&] { return m_pendingReads == 0; });
}

Result CMovieFileByteStream::EndRead(host::media::AsyncResult* result, uint32_t* read)
{
    if (result == nullptr)
        return kInvalidArgument;
    if (read != nullptr)
        *read = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result->object));
    return result->status;
}

Result CMovieFileByteStream::Seek(host::media::SeekOrigin origin, int64_t offset,
                                  uint64_t* newPosition)
{
    CFileSystem* files = FileSystem();
    if (m_handle == 0 || files == nullptr)
        return kFail;
    uint64_t at = 0;
    int32_t r;
    if (origin == host::media::SeekOrigin::kBegin) {
        if (offset < 0 || static_cast<uint64_t>(offset) > INT64_MAX - m_base)
            return kFail;
        r = files->Seek(m_handle, static_cast<int64_t>(m_base) + offset, kSeekBegin, &at, false);
    } else if (origin == host::media::SeekOrigin::kCurrent) {
        r = files->Seek(m_handle, offset, kSeekCurrent, &at, false);
    } else {
        return kInvalidArgument;
    }
    if (r < 0)
        return kFail;
    if (newPosition != nullptr)
        *newPosition = at > m_base ? at - m_base : 0;
    return kOk;
}

Result CMovieFileByteStream::Close()
{
    // A read under way keeps using the handle until its callback returned.
    WaitForReads();
    if (m_handle == 0)
        return kOk;
    CFileSystem* files = FileSystem();
    if (files == nullptr)
        return kFail;
    int32_t r;
    // A handle with a request still pending is closed once that ends: the
    // wait blocks until it has.
    while ((r = files->Close(&m_handle, false)) == kFileBusy)
        files->Wait(m_handle, nullptr);
    if (r < 0)
        return kFail;
    m_handle = 0;
    m_base = 0;
    m_length = 0;
    return kOk;
}

}  // namespace qmgl
