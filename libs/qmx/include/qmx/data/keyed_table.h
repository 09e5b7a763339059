// qmx::data::KeyedTable: a read-only schema-and-rows table embedded as a
// block in data files and read in place. Its entries are named, typed
// columns found by hashed keys; its cell area holds rows of 32-bit cells.
//
// Block layout (little-endian, offsets from the block start):
//    0  8  block name, NUL-padded
//    8  4  magic: 0x53445031 (bytes "1PDS"; tools call it "SDP1") or
//          0x31425053 ("SPB1"); both read the same way
//   12  4  not read here (readers locate further data of their file by it)
//   16  4  entry count n
//   20  8  not read here
//   28  4  cells per row w
//   32  4  offset of the entry array (n entries of 16 bytes)
//   36  4  offset of the cell area; row r starts at cell area + r * w * 4
// Entry: {uint32 type, uint32 cell index within a row, uint32 key offset in
// words from the entry array, uint32 link (chains as in NameIndexTable)}.
// Key: 32-bit words, the first word's high byte the word count; a first
// word of 0 is the empty key. Lookup keys carry their hash, computed when
// the data was built; the table takes it modulo n.
// Type word: high byte the kind, low 24 bits a count or size. Consumers test
// 0x02 (int32), 0x12 (int32 array), 0x40 (nested keyed table), 0x80 (a
// name-index block, or top byte 0x81 and above a blob).
//
// Blocks come from files: FromData checks the header and every entry's key
// against the block size, lookups and values stay inside the block, and a
// missing, foreign or malformed block behaves as an empty table (every
// lookup fails, every value is null). Any thread may read.
#pragma once
#include <cstdint>

#include "qmx/data/name_index_table.h"

namespace qmx::data {

struct KeyedTable {
    static constexpr uint32_t kMagicSdp = 0x53445031u;  // "1PDS" in memory
    static constexpr uint32_t kMagicSpb = 0x31425053u;  // "SPB1" in memory
    static constexpr uint64_t kHeaderSize = 40;

    // An entry as stored in the block.
    struct Entry {
        uint32_t type;
        uint32_t cellIndex;
        uint32_t keyOffset;
        uint32_t link;
    };
    static_assert(sizeof(Entry) == 16, "entries are 16 bytes in the block");

    // A lookup key: its words (first word's high byte = word count) and the
    // hash stored with it.
    struct Key {
        const uint32_t* words = nullptr;
        uint32_t hash = 0;
    };

    // What GetValue needs of an entry; {0, kNoCell} for a missing entry.
    static constexpr uint32_t kNoCell = 0xFFFFFFFFu;
    struct EntryRef {
        uint32_t type = 0;
        uint32_t cellIndex = kNoCell;
    };

    // One row's cells and the block its value offsets point into.
    struct RowView {
        const uint32_t* cells = nullptr;  // null: no row
        uint32_t cellCount = 0;
        const uint8_t* block = nullptr;
        uint64_t blockSize = 0;
    };

    // A value and its type word ({null, 0} when absent); `size` is the
    // number of bytes from `pointer` to the end of the block, so that a
    // nested table or name index can be opened with FromData(pointer, size).
    struct Value {
        const void* pointer = nullptr;
        uint32_t type = 0;
        uint64_t size = 0;
    };

    static KeyedTable FromData(const void* block, uint64_t size);
    static const Entry* FindEntry(const KeyedTable& table, const Key& key);
    static EntryRef MakeEntryRef(const Entry* entry);
    // Row `row` of the cell area; no row when it does not fit in the block.
    static RowView GetRow(const KeyedTable& table, uint32_t row);
    static Value GetValue(const RowView& row, const EntryRef& reference);
    static Name GetName(const KeyedTable& table);

    const uint8_t* block = nullptr;  // null: the empty table
    uint64_t size = 0;
    const Entry* entries = nullptr;
    uint32_t entryCount = 0;
    uint32_t cellsPerRow = 0;
    uint32_t cellAreaOffset = 0;
};

// Equality of two 8-character block names (at most 8 characters compared).
bool BlockNamesEqual(const char* a, const char* b);

}  // namespace qmx::data
