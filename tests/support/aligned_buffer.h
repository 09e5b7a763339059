// A heap buffer with a chosen alignment of its first byte, so that tests of
// allocators can predict where blocks and gaps fall.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace testsupport {

class AlignedBuffer {
public:
    // `alignment` is a power of two, at least sizeof(void*). The bytes are
    // filled with `fill`, so that tests see what an allocator leaves untouched.
    explicit AlignedBuffer(size_t size, size_t alignment = 4096, unsigned char fill = 0xCD)
        : m_size(size)
    {
        const size_t rounded = (size + alignment - 1) / alignment * alignment;
        m_bytes = static_cast<unsigned char*>(std::aligned_alloc(alignment, rounded));
        if (m_bytes != nullptr)
            std::memset(m_bytes, fill, rounded);
    }
    ~AlignedBuffer() { std::free(m_bytes); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    unsigned char* data() const { return m_bytes; }
    size_t size() const { return m_size; }

private:
    unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
};

}  // namespace testsupport
