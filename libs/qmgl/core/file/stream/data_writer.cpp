#include "qmgl/core/file/stream/data_writer.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {

bool CDataWriter::WriteOrdered(const void* value, uint32_t size)
{
    uint8_t bytes[4];
    std::memcpy(bytes, value, size);
    if (m_bigEndian != 0) {
        for (uint32_t i = 0; i < size / 2; ++i) {
            const uint8_t kept = bytes[i];
            bytes[i] = bytes[size - 1 - i];
            bytes[size - 1 - i] = kept;
        }
    }
    return Write(bytes, 0, size) == size;
}

bool CDataWriter::WriteU16(const uint16_t* value)
{
    return WriteOrdered(value, sizeof(*value));
}

bool CDataWriter::WriteI32(const int32_t* value)
{
    return WriteOrdered(value, sizeof(*value));
}

bool CDataWriter::WriteU32(const uint32_t* value)
{
    return WriteOrdered(value, sizeof(*value));
}

bool CDataWriter::WriteF32(const float* value)
{
    return WriteOrdered(value, sizeof(*value));
}

bool CDataWriter::WriteString(const std::string& text)
{
    return Write(text.data(), 0, text.size()) == text.size();
}

bool CDataWriter::WriteCString(const char* text)
{
    if (text == nullptr)
        return true;
    const uint64_t length = std::strlen(text);
    return Write(text, 0, length) == length;
}

void CDataWriter::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CDataWriter();
    if (allocator != nullptr)
        allocator->Free(this);
}

}  // namespace qmgl
