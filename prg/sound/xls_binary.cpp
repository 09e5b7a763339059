#include "sound/xls_binary.h"

#include <cstring>

namespace Sound {

namespace {

// Header fields.
constexpr uint32_t kXlRowCountByte = 8;
constexpr uint32_t kXlRowSizeByte = 10;
constexpr uint32_t kXlFirstRowByte = 12;
// Cell bytes of the type codes 0-7; other codes take none.
constexpr uint32_t kXlCellBytes[8] = {8, 4, 2, 1, 4, 2, 1, 4};

uint32_t CellBytes(uint32_t type)
{
    return type < 8 ? kXlCellBytes[type] : 0;
}

}  // namespace

void CXLSBinary::Reset()
{
    m_table = nullptr;
    m_sized = false;
    m_size = 0;
}

bool CXLSBinary::IsValidHeader(const void* data)
{
    if (data == nullptr)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return (uint32_t{p[0]} | (uint32_t{p[1]} << 8)) == kXlMagic &&
           (uint32_t{p[2]} | (uint32_t{p[3]} << 8)) == kXlVersion;
}

bool CXLSBinary::SetTable(const void* data)
{
    if (data == nullptr)
        return false;
    m_table = static_cast<const uint8_t*>(data);
    m_sized = false;
    m_size = 0;
    return IsValidHeader(data);
}

bool CXLSBinary::SetTable(const void* data, uint64_t size)
{
    if (data == nullptr)
        return false;
    m_table = static_cast<const uint8_t*>(data);
    m_sized = true;
    m_size = size;
    return size >= kXlHeaderBytes && IsValidHeader(data);
}

void CXLSBinary::MakeEmptyHeader(uint8_t header[kXlHeaderBytes])
{
    std::memset(header, 0, kXlHeaderBytes);
    header[0] = uint8_t(kXlMagic & 0xFF);
    header[1] = uint8_t(kXlMagic >> 8);
    header[2] = uint8_t(kXlVersion);
}

uint32_t CXLSBinary::Word16(uint64_t at) const
{
    if (m_table == nullptr || (m_sized && at + 2 > m_size))
        return 0;
    return uint32_t{m_table[at]} | (uint32_t{m_table[at + 1]} << 8);
}

uint32_t CXLSBinary::Word32(uint64_t at) const
{
    if (m_table == nullptr || (m_sized && at + 4 > m_size))
        return 0;
    return Word16(at) | (Word16(at + 2) << 16);
}

uint32_t CXLSBinary::GetRowCount() const
{
    return Word16(kXlRowCountByte);
}

uint32_t CXLSBinary::GetDataSize() const
{
    return Word16(kXlRowCountByte) * Word16(kXlRowSizeByte);
}

int32_t CXLSBinary::GetColumnType(uint32_t column) const
{
    if (m_table == nullptr)
        return -1;
    const uint64_t at = uint64_t{kXlHeaderBytes} + column;
    // A sized table's column types end where the rows begin.
    if (m_sized && (at >= m_size || at >= Word32(kXlFirstRowByte)))
        return -1;
    return m_table[at];
}

uint32_t CXLSBinary::GetColumnSize(uint32_t column) const
{
    const int32_t type = GetColumnType(column);
    return type < 0 ? 0 : CellBytes(uint32_t(type));
}

const uint8_t* CXLSBinary::GetCell(uint32_t row, uint32_t column) const
{
    if (m_table == nullptr)
        return nullptr;
    if (m_sized && (row >= GetRowCount() || GetColumnType(column) < 0))
        return nullptr;
    uint64_t within = 0;
    for (uint32_t c = 0; c < column; ++c)
        within += CellBytes(m_table[kXlHeaderBytes + c]);
    const uint64_t at = uint64_t{Word32(kXlFirstRowByte)} + uint64_t{row} * Word16(kXlRowSizeByte) + within;
    if (m_sized && at + CellBytes(m_table[kXlHeaderBytes + column]) > m_size)
        return nullptr;
    return m_table + at;
}

const uint8_t* CXLSBinary::TypedCell(uint32_t row, uint32_t column, int32_t type) const
{
    if (GetColumnType(column) != type)
        return nullptr;
    return GetCell(row, column);
}

const char* CXLSBinary::GetText(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 0);
    if (cell == nullptr)
        return nullptr;
    uint32_t offset = 0;
    std::memcpy(&offset, cell, sizeof(offset));
    const uint64_t at = uint64_t{Word32(kXlFirstRowByte)} + offset;
    // A sized table's text must end inside the block.
    if (m_sized && (at >= m_size || std::memchr(m_table + at, 0, m_size - at) == nullptr))
        return nullptr;
    return reinterpret_cast<const char*>(m_table + at);
}

int32_t CXLSBinary::GetInt(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 1);
    int32_t value = -1;
    if (cell != nullptr)
        std::memcpy(&value, cell, sizeof(value));
    return value;
}

int32_t CXLSBinary::GetShort(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 2);
    return cell != nullptr ? int32_t(uint32_t{cell[0]} | (uint32_t{cell[1]} << 8)) : -1;
}

uint8_t CXLSBinary::GetChar(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 3);
    return cell != nullptr ? cell[0] : 0xFF;
}

uint32_t CXLSBinary::GetUInt(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 4);
    uint32_t value = 0xFFFFFFFFu;
    if (cell != nullptr)
        std::memcpy(&value, cell, sizeof(value));
    return value;
}

uint16_t CXLSBinary::GetUShort(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 5);
    return cell != nullptr ? uint16_t(cell[0] | (cell[1] << 8)) : uint16_t{0xFFFF};
}

uint8_t CXLSBinary::GetUChar(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 6);
    return cell != nullptr ? cell[0] : 0xFF;
}

float CXLSBinary::GetFloat(uint32_t row, uint32_t column) const
{
    const uint8_t* cell = TypedCell(row, column, 7);
    float value = 0.0f;
    if (cell != nullptr)
        std::memcpy(&value, cell, sizeof(value));
    return value;
}

}  // namespace Sound
