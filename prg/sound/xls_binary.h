// Sound::CXLSBinary: reads cells of an "XL" table (version 19) already in
// memory: a header {uint16 magic "XL", uint16 version, uint32, uint16 row
// count, uint16 row size, uint32 first-row offset, then one type byte per
// column}, then rows of typed cells without padding. A text cell is a
// uint32 offset from the start of the row area plus 4 unused bytes.
//
// The unsized SetTable trusts the caller to stay inside the table. The
// sized form also knows the block: a row past the count, a column whose
// type byte is not in front of the rows, a cell leaving the block or a text
// without its terminator inside the block answer null or the mismatch value.
//
// Thread rules: a plain reader; the table is never written or freed.
#pragma once
#include <cstdint>

namespace Sound {

// The magic word, the bytes "XL".
constexpr uint16_t kXlMagic = 0x4C58;
// The only version read.
constexpr uint16_t kXlVersion = 19;
// Bytes of the header in front of the column types.
constexpr uint32_t kXlHeaderBytes = 16;

class CXLSBinary {
public:
    CXLSBinary() = default;
    virtual ~CXLSBinary() = default;

    void Reset();
    // False for null data (nothing stored); otherwise stores the table and
    // answers whether its header is valid.
    bool SetTable(const void* data);
    bool SetTable(const void* data, uint64_t size);
    static bool IsValidHeader(const void* data);
    // Magic, version 19, everything else 0.
    static void MakeEmptyHeader(uint8_t header[kXlHeaderBytes]);

    uint32_t GetRowCount() const;
    uint32_t GetDataSize() const;
    int32_t GetColumnType(uint32_t column) const;
    uint32_t GetColumnSize(uint32_t column) const;
    const uint8_t* GetCell(uint32_t row, uint32_t column) const;

    const char* GetText(uint32_t row, uint32_t column) const;
    int32_t GetInt(uint32_t row, uint32_t column) const;
    int32_t GetShort(uint32_t row, uint32_t column) const;
    uint8_t GetChar(uint32_t row, uint32_t column) const;
    uint32_t GetUInt(uint32_t row, uint32_t column) const;
    uint16_t GetUShort(uint32_t row, uint32_t column) const;
    uint8_t GetUChar(uint32_t row, uint32_t column) const;
    float GetFloat(uint32_t row, uint32_t column) const;

private:
    uint32_t Word16(uint64_t at) const;
    uint32_t Word32(uint64_t at) const;
    // The cell of (row, column) when its column has type `type` and, for a
    // sized table, the cell lies inside the block.
    const uint8_t* TypedCell(uint32_t row, uint32_t column, int32_t type) const;

    const uint8_t* m_table = nullptr;
    bool m_sized = false;
    uint64_t m_size = 0;
};

}  // namespace Sound
