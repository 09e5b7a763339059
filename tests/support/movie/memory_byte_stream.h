// A ByteStream over bytes the test holds, for source readers tested without
// the engine's file system. It can be told to fail every read from some
// offset on, as a damaged disk would.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/media/byte_stream.h"

namespace testsupport {

class MemoryByteStream final : public host::media::ByteStream {
public:
    explicit MemoryByteStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    // Reads that reach `offset` fail from now on.
    void FailReadsFrom(uint64_t offset) { m_failFrom = offset; }

    host::media::Result GetCapabilities(uint32_t* capabilities) override
    {
        *capabilities = host::media::kByteStreamReadable | host::media::kByteStreamSeekable;
        return host::media::kOk;
    }
    host::media::Result GetLength(uint64_t* length) override
    {
        *length = m_bytes.size();
        return host::media::kOk;
    }
    host::media::Result SetLength(uint64_t) override { return host::media::kNotImplemented; }
    host::media::Result GetCurrentPosition(uint64_t* position) override
    {
        *position = m_position;
        return host::media::kOk;
    }
    host::media::Result SetCurrentPosition(uint64_t position) override
    {
        if (position > m_bytes.size())
            return host::media::kInvalidArgument;
        m_position = position;
        return host::media::kOk;
    }
    host::media::Result IsEndOfStream(bool* end) override
    {
        *end = m_position >= m_bytes.size();
        return host::media::kOk;
    }
    host::media::Result Read(void* buffer, uint32_t count, uint32_t* read) override
    {
        const uint64_t left = m_bytes.size() - m_position;
        const uint64_t n = count < left ? count : left;
        if (n > 0 && m_position + n > m_failFrom) {
            *read = 0;
            return host::media::kFail;
        }
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        *read = static_cast<uint32_t>(n);
        return host::media::kOk;
    }
    host::media::Result BeginRead(void*, uint32_t, host::media::AsyncCallback*, void*) override
    {
        return host::media::kNotImplemented;
    }
    host::media::Result EndRead(host::media::AsyncResult*, uint32_t*) override { return host::media::kNotImplemented; }
    host::media::Result Write(const void*, uint32_t, uint32_t*) override { return host::media::kNotImplemented; }
    host::media::Result Seek(host::media::SeekOrigin, int64_t, uint64_t*) override
    {
        return host::media::kNotImplemented;
    }
    host::media::Result Close() override { return host::media::kOk; }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
    uint64_t m_failFrom = UINT64_MAX;
};

}  // namespace testsupport
