#include "qmgl/core/file/stream/byte_array_input_stream.h"

#include <cstring>

namespace qmgl {

void CByteArrayInputStream::Close()
{
    m_data = nullptr;
    m_size = 0;
    m_position = 0;
    m_failed = false;
}

bool CByteArrayInputStream::Open(const void* base, uint64_t offset, uint64_t size)
{
    if (base == nullptr)
        return false;
    m_data = static_cast<const uint8_t*>(base) + offset;
    m_size = size;
    m_position = 0;
    m_failed = false;
    return true;
}

uint64_t CByteArrayInputStream::Skip(uint64_t count)
{
    if (m_failed)
        return 0;
    const uint64_t left = m_size - m_position;
    const uint64_t skipped = count < left ? count : left;
    m_position += skipped;
    if (skipped < count)
        m_failed = true;
    return skipped;
}

bool CByteArrayInputStream::ReadByte(uint8_t* byte)
{
    if (m_failed || m_position >= m_size) {
        m_failed = true;
        return false;
    }
    *byte = m_data[m_position++];
    return true;
}

uint64_t CByteArrayInputStream::Read(void* buffer, uint64_t offset, uint64_t count)
{
    if (m_failed)
        return 0;
    const uint64_t left = m_size - m_position;
    const uint64_t copied = count < left ? count : left;
    if (copied != 0) {
        std::memcpy(static_cast<uint8_t*>(buffer) + offset, m_data + m_position,
                    static_cast<size_t>(copied));
        m_position += copied;
    }
    if (copied < count)
        m_failed = true;
    return copied;
}

uint64_t CByteArrayInputStream::Seek(uint64_t position)
{
    if (position > m_size) {
        m_failed = true;
        position = m_size;
    }
    m_position = position;
    return position;
}

const uint8_t* CByteArrayInputStream::ReadBytes(uint64_t count)
{
    if (m_failed || count > m_size - m_position) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* bytes = m_data + m_position;
    m_position += count;
    return bytes;
}

uint64_t CByteArrayInputStream::ReadLittleEndian(uint32_t size)
{
    const uint8_t* bytes = ReadBytes(size);
    if (bytes == nullptr)
        return 0;
    uint64_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

uint8_t CByteArrayInputStream::ReadU8()
{
    return static_cast<uint8_t>(ReadLittleEndian(1));
}

uint16_t CByteArrayInputStream::ReadU16()
{
    return static_cast<uint16_t>(ReadLittleEndian(2));
}

uint32_t CByteArrayInputStream::ReadU32()
{
    return static_cast<uint32_t>(ReadLittleEndian(4));
}

uint64_t CByteArrayInputStream::ReadU64()
{
    return ReadLittleEndian(8);
}

float CByteArrayInputStream::ReadF32()
{
    const uint32_t bits = ReadU32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double CByteArrayInputStream::ReadF64()
{
    const uint64_t bits = ReadU64();
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace qmgl
