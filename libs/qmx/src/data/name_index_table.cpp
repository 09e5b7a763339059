#include "qmx/data/name_index_table.h"

#include <cstring>

#include "qmx/math/murmur_hash.h"
#include "table_bytes.h"

namespace qmx::data {
namespace {

using detail::InBlock;
using detail::ReadU32;

constexpr uint64_t kIndexMagicOffset = 8;
constexpr uint64_t kSlotCountOffset = 16;
constexpr uint64_t kValuesFlagOffset = 20;
constexpr uint64_t kSlotSize = 8;
// On a home slot: the chain of this hash starts here.
constexpr uint32_t kIndexChainHeadBit = 0x80000000u;

// The answer of every lookup that finds nothing.
const uint32_t g_notFound = 0;

NameIndexTable::Result NotFound()
{
    return NameIndexTable::Result{0, &g_notFound, reinterpret_cast<const uint8_t*>(&g_notFound)};
}

uint32_t SlotEntry(const NameIndexTable& table, uint64_t slot)
{
    return ReadU32(table.block + NameIndexTable::kHeaderSize + slot * kSlotSize);
}

uint32_t SlotLink(const NameIndexTable& table, uint64_t slot)
{
    return ReadU32(table.block + NameIndexTable::kHeaderSize + slot * kSlotSize + 4);
}

NameIndexTable::Result Found(const NameIndexTable& table, uint64_t slot)
{
    const uint32_t entry = SlotEntry(table, slot);
    const uint8_t* afterSlots = table.block + NameIndexTable::kHeaderSize + table.slotCount * kSlotSize;
    const uint32_t* value = reinterpret_cast<const uint32_t*>(table.block + kValuesFlagOffset);
    if (table.hasValues) {
        // The value array has one word per slot: an entry beyond it is a
        // malformed block, answered as not found instead of read outside.
        if (entry >= table.slotCount)
            return NotFound();
        value = reinterpret_cast<const uint32_t*>(afterSlots) + entry;
    }
    return NameIndexTable::Result{entry, value, afterSlots};
}

// A length-prefixed piece of the string block, or false when it does not
// fit. A length byte of 0x80 or more is a negative length: no piece.
bool ReadPiece(const ByteRange& strings, uint32_t offset, const uint8_t** characters, uint32_t* length)
{
    if (!InBlock(offset, 1, strings.size))
        return false;
    const int8_t signedLength = static_cast<int8_t>(strings.data[offset]);
    if (signedLength < 0 || !InBlock(uint64_t{offset} + 1, static_cast<uint64_t>(signedLength), strings.size))
        return false;
    *characters = strings.data + offset + 1;
    *length = static_cast<uint32_t>(signedLength);
    return true;
}

}  // namespace

NameIndexTable NameIndexTable::FromData(const void* block, uint64_t size)
{
    NameIndexTable table;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (bytes == nullptr || size < kHeaderSize || reinterpret_cast<uintptr_t>(bytes) % 4 != 0)
        return table;
    if (ReadU32(bytes + kIndexMagicOffset) != kMagic)
        return table;
    const uint64_t slotCount = ReadU32(bytes + kSlotCountOffset);
    const bool hasValues = ReadU32(bytes + kValuesFlagOffset) != 0;
    const uint64_t perSlot = kSlotSize + (hasValues ? 4 : 0);
    if (!InBlock(kHeaderSize, slotCount * perSlot, size))
        return table;
    table.block = bytes;
    table.size = size;
    table.slotCount = static_cast<uint32_t>(slotCount);
    table.hasValues = hasValues;
    return table;
}

NameIndexTable::Result NameIndexTable::Find(const NameIndexTable& table, const Name& name,
                                            const Compare& compare)
{
    const uint32_t n = table.slotCount;
    if (n == 0 || compare.function == nullptr || (name.characters == nullptr && name.length != 0))
        return NotFound();
    const uint32_t hash = math::MurmurHash2Name(name.characters, name.length);
    const uint32_t home = hash % n;
    const uint32_t homeLink = SlotLink(table, home);
    if ((homeLink & kIndexChainHeadBit) == 0)
        return NotFound();
    if (compare.function(compare.context, SlotEntry(table, home), name))
        return Found(table, home);
    // A chain visits each slot at most once; more steps than slots means a
    // cycle in a malformed block, which ends the walk.
    uint32_t slot = homeLink & ~kIndexChainHeadBit;
    for (uint32_t steps = 0; slot < n && steps < n; ++steps) {
        if (compare.function(compare.context, SlotEntry(table, slot), name))
            return Found(table, slot);
        slot = SlotLink(table, slot);
    }
    return NotFound();
}

bool NameIndexTable::IsFound(const Result& result)
{
    return result.data != reinterpret_cast<const uint8_t*>(&g_notFound);
}

bool NameIndexTable::CompareEntry(const void* stringBlock, uint64_t entry, const Name& name)
{
    const ByteRange* strings = static_cast<const ByteRange*>(stringBlock);
    Name prefix;
    Name suffix;
    if (strings == nullptr || !GetEntryName(*strings, entry, &prefix, &suffix))
        return false;
    if (uint64_t{prefix.length} + suffix.length != name.length)
        return false;
    return detail::EqualBytes(name.characters + prefix.length, reinterpret_cast<const uint8_t*>(suffix.characters),
                              suffix.length) &&
           detail::EqualBytes(name.characters, reinterpret_cast<const uint8_t*>(prefix.characters), prefix.length);
}

bool NameIndexTable::GetEntryName(const ByteRange& strings, uint64_t entry, Name* prefix, Name* suffix)
{
    if (strings.data == nullptr || entry > UINT32_MAX || !InBlock(entry * 4, 4, strings.size))
        return false;
    const uint32_t word = ReadU32(strings.data + entry * 4);
    const uint8_t* first = nullptr;
    const uint8_t* second = nullptr;
    uint32_t firstLength = 0;
    uint32_t secondLength = 0;
    if (!ReadPiece(strings, word >> 16, &first, &firstLength) ||
        !ReadPiece(strings, word & 0xFFFFu, &second, &secondLength))
        return false;
    *prefix = Name{reinterpret_cast<const char*>(first), firstLength};
    *suffix = Name{reinterpret_cast<const char*>(second), secondLength};
    return true;
}

Name NameIndexTable::GetName(const NameIndexTable& table)
{
    if (table.block == nullptr)
        return Name{"", 0};
    return detail::BlockName(table.block);
}

ByteRange NameIndexTable::GetDataAfterSlots(const NameIndexTable& table)
{
    if (table.block == nullptr)
        return ByteRange{};
    const uint64_t offset = kHeaderSize + uint64_t{table.slotCount} * kSlotSize;
    return ByteRange{table.block + offset, table.size - offset};
}

}  // namespace qmx::data
