// Fuzzes the name-index and keyed-table readers: the input is one block,
// read as both kinds; every lookup result and value is touched so that a
// read outside the block shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "fuzz_check.h"
#include "qmx/data/keyed_table.h"
#include "qmx/data/name_index_table.h"

namespace {

using qmx::data::ByteRange;
using qmx::data::KeyedTable;
using qmx::data::Name;
using qmx::data::NameIndexTable;

// Nested tables are followed this deep.
constexpr int kMaximumNesting = 4;
// Entries and rows touched per table, to keep each run short; every value
// handed out is read whole.
constexpr uint32_t kNameTableMaximumEntries = 256;
constexpr uint32_t kMaximumRows = 4;

volatile uint32_t g_nameTableSink;

void ReadNameIndex(const void* block, uint64_t size)
{
    const NameIndexTable table = NameIndexTable::FromData(block, size);
    const ByteRange strings = NameIndexTable::GetDataAfterSlots(table);
    const Name name = NameIndexTable::GetName(table);
    fuzz::ReadAll(name.characters, name.length);
    const char* names[] = {"", "a", "motion1", "Chara_001", "FRAGMENT"};
    for (const char* text : names) {
        const NameIndexTable::Result result = NameIndexTable::Find(
            table, Name{text, std::strlen(text)}, NameIndexTable::Compare{&NameIndexTable::CompareEntry, &strings});
        g_nameTableSink = *result.value;
        fuzz::ReadAll(result.data, 4);
    }
    for (uint32_t entry = 0; entry < table.slotCount && entry < kNameTableMaximumEntries; ++entry)
        g_nameTableSink = NameIndexTable::CompareEntry(&strings, entry, Name{"ab", 2});
}

void ReadKeyedTable(const void* block, uint64_t size, int nesting)
{
    const KeyedTable table = KeyedTable::FromData(block, size);
    const Name name = KeyedTable::GetName(table);
    fuzz::ReadAll(name.characters, name.length);
    // Lookup keys are the caller's constants: each as long as its count says.
    const uint32_t keys[][2] = {{0, 0}, {0x01000000u, 0}, {0x02000000u | 1, 5}, {0x02000000u, 7}};
    for (uint32_t hash = 0; hash < 8; ++hash) {
        for (const auto& key : keys) {
            if (const KeyedTable::Entry* entry = KeyedTable::FindEntry(table, KeyedTable::Key{key, hash}))
                g_nameTableSink = entry->type;
        }
    }
    for (uint32_t i = 0; i < table.entryCount && i < kNameTableMaximumEntries; ++i) {
        const KeyedTable::EntryRef reference = KeyedTable::MakeEntryRef(&table.entries[i]);
        for (uint32_t row = 0; row < kMaximumRows; ++row) {
            const KeyedTable::Value value = KeyedTable::GetValue(KeyedTable::GetRow(table, row), reference);
            if (value.pointer == nullptr)
                continue;
            fuzz::ReadAll(value.pointer, value.size);
            if (nesting < kMaximumNesting && value.type == 0x40000000u)
                ReadKeyedTable(value.pointer, value.size, nesting + 1);
            if (value.type == 0x80000000u)
                ReadNameIndex(value.pointer, value.size);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Blocks sit at word boundaries in their files: give the readers an
    // aligned copy of exactly `size` bytes, so that the sanitizer sees any
    // read past its end.
    const std::align_val_t alignment{16};
    uint8_t* aligned = static_cast<uint8_t*>(::operator new(size > 0 ? size : 1, alignment));
    if (size > 0)
        std::memcpy(aligned, data, size);
    ReadNameIndex(aligned, size);
    ReadKeyedTable(aligned, size, 0);
    ::operator delete(aligned, alignment);

    // At an odd address both readers refuse the block.
    std::vector<uint8_t> shifted(size + 1);
    if (size > 0)
        std::memcpy(shifted.data() + 1, data, size);
    ReadNameIndex(shifted.data() + 1, size);
    ReadKeyedTable(shifted.data() + 1, size, 0);
    return 0;
}
