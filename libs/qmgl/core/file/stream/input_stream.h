// The base of every input stream of the engine. Its default operations work
// byte by byte through ReadByte; streams over memory or files override them.
// A stream belongs to one thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

class CInputStream {
public:
    CInputStream() = default;
    CInputStream(const CInputStream&) = delete;
    CInputStream& operator=(const CInputStream&) = delete;
    virtual ~CInputStream() = default;

    virtual void Close() {}

    // Reads and drops up to `count` bytes; the number dropped.
    virtual uint64_t Skip(uint64_t count);

    // The next byte; false at the end or on failure.
    virtual bool ReadByte(uint8_t* byte) = 0;

    // Reads up to `count` bytes to buffer + offset; the number read.
    virtual uint64_t Read(void* buffer, uint64_t offset, uint64_t count);

    // Answered by a stream that cannot tell how many bytes it has left.
    static constexpr uint64_t kUnknownRemaining = ~uint64_t{0};
    // At most how many bytes the stream can still deliver, so that a reader
    // can refuse a declared size before it allocates for it.
    virtual uint64_t GetRemaining() const { return kUnknownRemaining; }
};

}  // namespace qmgl
