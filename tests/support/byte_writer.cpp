#include "support/byte_writer.h"

#include <cstring>

namespace testsupport {

ByteWriter& ByteWriter::U8(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value));
    return U8(static_cast<uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::U32(uint32_t value)
{
    U16(static_cast<uint16_t>(value));
    return U16(static_cast<uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::U64(uint64_t value)
{
    U32(static_cast<uint32_t>(value));
    return U32(static_cast<uint32_t>(value >> 32));
}

ByteWriter& ByteWriter::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

ByteWriter& ByteWriter::F64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return U64(bits);
}

ByteWriter& ByteWriter::Magic(std::string_view fourChars)
{
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i)
        word = (word << 8) | static_cast<uint8_t>(i < fourChars.size() ? fourChars[i] : 0);
    return U32(word);
}

ByteWriter& ByteWriter::Chars(std::string_view text)
{
    return Bytes(text.data(), text.size());
}

ByteWriter& ByteWriter::CString(std::string_view text)
{
    Chars(text);
    return U8(0);
}

ByteWriter& ByteWriter::Bytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value)
{
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
}

ByteWriter& ByteWriter::Align(size_t alignment, uint8_t value)
{
    while (alignment > 1 && m_bytes.size() % alignment != 0)
        m_bytes.push_back(value);
    return *this;
}

size_t ByteWriter::Placeholder32()
{
    const size_t position = m_bytes.size();
    U32(0);
    return position;
}

void ByteWriter::Patch32(size_t position, uint32_t value)
{
    Patch16(position, static_cast<uint16_t>(value));
    Patch16(position + 2, static_cast<uint16_t>(value >> 16));
}

void ByteWriter::Patch16(size_t position, uint16_t value)
{
    Patch8(position, static_cast<uint8_t>(value));
    Patch8(position + 1, static_cast<uint8_t>(value >> 8));
}

void ByteWriter::Patch8(size_t position, uint8_t value)
{
    if (position < m_bytes.size())
        m_bytes[position] = value;
}

}  // namespace testsupport
