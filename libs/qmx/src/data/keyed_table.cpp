#include "qmx/data/keyed_table.h"

#include <cstring>

#include "table_bytes.h"

namespace qmx::data {
namespace {

using detail::InBlock;
using detail::ReadU32;

constexpr uint64_t kMagicOffset = 8;
constexpr uint64_t kEntryCountOffset = 16;
constexpr uint64_t kCellsPerRowOffset = 28;
constexpr uint64_t kEntryArrayOffset = 32;
constexpr uint64_t kCellAreaOffset = 36;
constexpr uint32_t kChainHeadBit = 0x80000000u;

// Type words GetValue treats specially.
constexpr uint32_t kCountMask = 0x00FFFFFFu;
constexpr uint32_t kTypeBool = 0x01000000u;
constexpr uint32_t kTypeInt = 0x02000000u;
constexpr uint32_t kTypeFloat = 0x04000000u;
constexpr uint32_t kTypeNameIndex = 0x16000000u;
constexpr uint32_t kTypeNameIndexResult = 0x80000000u;
constexpr uint32_t kTypeTable = 0x40000000u;
// Kinds with this bit count 4-byte elements; the others count bytes.
constexpr uint32_t kWordElementsBit = 0x10000000u;

uint64_t EntryKeyStart(const KeyedTable& table, const KeyedTable::Entry& entry)
{
    const uint64_t entryArray = static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(table.entries) - table.block);
    return entryArray + uint64_t{entry.keyOffset} * 4;
}

bool KeyMatches(const KeyedTable& table, const KeyedTable::Entry& entry, const KeyedTable::Key& key)
{
    const uint64_t start = EntryKeyStart(table, entry);
    const uint32_t first = key.words[0];
    if (first == 0)
        return InBlock(start, 4, table.size) && ReadU32(table.block + start) == 0;
    const uint64_t bytes = uint64_t{first >> 24} * 4;
    return InBlock(start, bytes, table.size) && detail::EqualBytes(table.block + start, key.words, bytes);
}

KeyedTable::Value ValueAt(const KeyedTable::RowView& row, uint32_t offset, uint64_t length, uint32_t type)
{
    if (!InBlock(offset, length, row.blockSize))
        return KeyedTable::Value{};
    return KeyedTable::Value{row.block + offset, type, row.blockSize - offset};
}

}  // namespace

KeyedTable KeyedTable::FromData(const void* block, uint64_t size)
{
    KeyedTable table;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (bytes == nullptr || size < kHeaderSize || reinterpret_cast<uintptr_t>(bytes) % 4 != 0)
        return table;
    const uint32_t magic = ReadU32(bytes + kMagicOffset);
    if (magic != kMagicSdp && magic != kMagicSpb)
        return table;
    const uint32_t count = ReadU32(bytes + kEntryCountOffset);
    const uint32_t entryArray = ReadU32(bytes + kEntryArrayOffset);
    const uint32_t cellArea = ReadU32(bytes + kCellAreaOffset);
    // Entries and cells are handed out as word pointers: both must be
    // aligned, and the entries must lie in the block.
    if (entryArray % 4 != 0 || cellArea % 4 != 0 || cellArea > size ||
        !InBlock(entryArray, uint64_t{count} * sizeof(Entry), size))
        return table;
    table.block = bytes;
    table.size = size;
    table.entries = reinterpret_cast<const Entry*>(bytes + entryArray);
    table.entryCount = count;
    table.cellsPerRow = ReadU32(bytes + kCellsPerRowOffset);
    table.cellAreaOffset = cellArea;
    // Every stored key must at least have its first word inside the block.
    for (uint32_t i = 0; i < count; ++i) {
        if (!InBlock(EntryKeyStart(table, table.entries[i]), 4, size))
            return KeyedTable{};
    }
    return table;
}

const KeyedTable::Entry* KeyedTable::FindEntry(const KeyedTable& table, const Key& key)
{
    const uint32_t n = table.entryCount;
    if (n == 0 || key.words == nullptr)
        return nullptr;
    const uint32_t home = key.hash % n;
    const uint32_t homeLink = table.entries[home].link;
    if ((homeLink & kChainHeadBit) == 0)
        return nullptr;
    if (KeyMatches(table, table.entries[home], key))
        return &table.entries[home];
    // Bounded by the entry count: a cycle in a malformed block ends the walk.
    uint32_t index = homeLink & ~kChainHeadBit;
    for (uint32_t steps = 0; index < n && steps < n; ++steps) {
        if (KeyMatches(table, table.entries[index], key))
            return &table.entries[index];
        index = table.entries[index].link;
    }
    return nullptr;
}

KeyedTable::EntryRef KeyedTable::MakeEntryRef(const Entry* entry)
{
    if (entry == nullptr)
        return EntryRef{};
    return EntryRef{entry->type, entry->cellIndex};
}

KeyedTable::RowView KeyedTable::GetRow(const KeyedTable& table, uint32_t row)
{
    const uint64_t rowBytes = uint64_t{table.cellsPerRow} * 4;
    const uint64_t start = table.cellAreaOffset + uint64_t{row} * rowBytes;
    if (table.block == nullptr || table.cellsPerRow == 0 || !InBlock(start, rowBytes, table.size))
        return RowView{};
    return RowView{reinterpret_cast<const uint32_t*>(table.block + start), table.cellsPerRow,
                   table.block, table.size};
}

KeyedTable::Value KeyedTable::GetValue(const RowView& row, const EntryRef& reference)
{
    const uint32_t t = reference.type;
    const uint32_t o = reference.cellIndex;
    if (row.cells == nullptr || (t == 0 && o == kNoCell) || o >= row.cellCount)
        return Value{};
    const uint32_t v = row.cells[o];
    if (v == 0)
        return Value{};
    // Values whose count sits in the type word.
    if ((t & kCountMask) != 0) {
        const uint64_t count = t & kCountMask;
        return ValueAt(row, v, (t & kWordElementsBit) != 0 ? count * 4 : count, t);
    }
    // The rest read the cell after v, which must be in the row.
    const bool hasNextCell = uint64_t{o} + 1 < row.cellCount;
    if (t == kTypeBool || t == kTypeInt || t == kTypeFloat) {
        // v only marks the value present; it is stored in the next cell.
        if (!hasNextCell)
            return Value{};
        const uint8_t* cell = reinterpret_cast<const uint8_t*>(row.cells + o + 1);
        return Value{cell, t, row.blockSize - static_cast<uint64_t>(cell - row.block)};
    }
    if (t == kTypeNameIndex)
        return ValueAt(row, v, NameIndexTable::kHeaderSize, kTypeNameIndexResult);
    if (t == kTypeTable)
        return ValueAt(row, v, kHeaderSize, kTypeTable);
    if (!hasNextCell)
        return Value{};
    const uint32_t c = row.cells[o + 1];
    if (c > kCountMask)
        return Value{};
    return ValueAt(row, v, c, t | ((t & kWordElementsBit) != 0 ? c >> 2 : c));
}

Name KeyedTable::GetName(const KeyedTable& table)
{
    if (table.block == nullptr)
        return Name{"", 0};
    return detail::BlockName(table.block);
}

bool BlockNamesEqual(const char* a, const char* b)
{
    return std::strncmp(a, b, detail::kBlockNameLength) == 0;
}

}  // namespace qmx::data
