// The bound item data block: each kind's record index, found by name.
#include <cstring>

#include "item/item_kinds.h"
#include "qmx/data/name_index_table.h"

namespace Item {
namespace {

// The header word that holds the record array's offset.
constexpr uint64_t kRecordArrayOffsetField = 12;

struct BoundItemData {
    const uint8_t* records = nullptr;  // null: nothing bound
    int64_t indices[kItemKindCount];
};

BoundItemData g_itemData = [] {
    BoundItemData data;
    for (int64_t& index : data.indices)
        index = -1;
    return data;
}();

uint32_t ReadBlockWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool BindItemKindData(const void* block, uint64_t size)
{
    g_itemData.records = nullptr;
    for (int64_t& index : g_itemData.indices)
        index = -1;
    const qmx::data::NameIndexTable table = qmx::data::NameIndexTable::FromData(block, size);
    if (table.block == nullptr || table.slotCount == 0)
        return false;
    // The record array must start inside the block; a kind whose record
    // would end past the block keeps no record.
    const uint64_t recordsAt = ReadBlockWord(table.block + kRecordArrayOffsetField);
    if (recordsAt > table.size)
        return false;
    const uint64_t recordCount = (table.size - recordsAt) / kItemKindDataRecordSize;
    const uint64_t stringsAt =
        qmx::data::NameIndexTable::kHeaderSize + uint64_t{table.slotCount} * (table.hasValues ? 12 : 8);
    const qmx::data::ByteRange strings{table.block + stringsAt, table.size - stringsAt};
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &strings};
    for (int32_t kind = 0; kind < kItemKindCount; ++kind) {
        const ItemKindName name = GetItemKindName(kind);
        const qmx::data::NameIndexTable::Result found =
            qmx::data::NameIndexTable::Find(table, qmx::data::Name{name.name, name.length}, compare);
        if (qmx::data::NameIndexTable::IsFound(found) && found.entry < recordCount)
            g_itemData.indices[kind] = static_cast<int64_t>(found.entry);
    }
    g_itemData.records = table.block + recordsAt;
    return true;
}

int64_t GetItemKindDataIndex(int32_t kind)
{
    return static_cast<uint32_t>(kind) < kItemKindCount ? g_itemData.indices[kind] : -1;
}

const uint8_t* GetItemKindData(int32_t kind)
{
    const int64_t index = GetItemKindDataIndex(kind);
    if (g_itemData.records == nullptr || index < 0)
        return nullptr;
    return g_itemData.records + static_cast<uint64_t>(index) * kItemKindDataRecordSize;
}

}  // namespace Item
