// A byte sink with a chosen byte order: the typed writes of 16- and 32-bit
// values and floats go out little-endian, or most significant byte first
// with the big-endian flag; strings go out as their characters only (no
// terminator, no length). Every write ends in the stream's Write, which the
// concrete writer implements (or its WriteByte, through the base Write).
//
// A writer is made in a block of the allocator it is handed and goes back to
// it through Destroy. Thread rules: one thread at a time, like any stream.
#pragma once
#include <cstdint>
#include <string>

#include "qmgl/core/file/stream/output_stream.h"

namespace qmgl {

class IMemoryAllocator;

class CDataWriter : public COutputStream {
public:
    explicit CDataWriter(IMemoryAllocator* allocator) : m_allocator(allocator) {}

    // Each answers whether every byte went out.
    bool WriteByte(uint8_t byte) override = 0;
    bool WriteCount1(const void* data) { return Write(data, 0, 1) == 1; }
    bool WriteU16(const uint16_t* value);
    bool WriteI32(const int32_t* value);
    bool WriteU32(const uint32_t* value);
    bool WriteF32(const float* value);
    bool WriteString(const std::string& text);
    // Nothing for null; otherwise the characters before the terminator.
    bool WriteCString(const char* text);

    bool IsBigEndian() const { return m_bigEndian != 0; }
    void SetBigEndian(bool on) { m_bigEndian = on ? 1 : 0; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Runs the destructor and gives the block back to the allocator.
    void Destroy();

private:
    // `size` bytes of `value` in the chosen order.
    bool WriteOrdered(const void* value, uint32_t size);

    IMemoryAllocator* m_allocator = nullptr;
    uint8_t m_bigEndian = 0;
};

}  // namespace qmgl
