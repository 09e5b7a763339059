#include "qmgl/model/g1m/g1m_entry_helpers.h"

namespace qmgl::g1m {

bool BeginCounted(G1MReadContext& context, CountedEntry* entry)
{
    entry->start = context.position - 4;
    uint32_t head[2] = {};
    if (!context.Read(head, sizeof(head)))
        return false;
    entry->size = head[0];
    entry->count = head[1];
    // An entry shorter than its own fields would move the stream backwards.
    return entry->size >= 12;
}

int64_t EndCounted(G1MReadContext& context, const CountedEntry& entry)
{
    if (!context.SkipTo(entry.start + entry.size))
        return -1;
    return static_cast<int64_t>(entry.size) - 4;
}

uint8_t* TakeRecordTable(G1MReadContext& context, uint32_t count, uint64_t recordBytes)
{
    uint8_t* table = context.TakeForward(8 + uint64_t{count} * recordBytes);
    if (table != nullptr)
        SetWord(table, 0, count);
    return table;
}

bool ReadArray(G1MReadContext& context, bool backward, uint8_t* record, uint32_t offset, uint64_t count,
               uint64_t bytes)
{
    uint8_t* array = nullptr;
    if (count != 0) {
        array = backward ? context.TakeBackward(count * bytes) : context.TakeForward(count * bytes);
        if (array == nullptr || !context.Read(array, count * bytes))
            return false;
    }
    SetPointer(record, offset, array);
    return true;
}

bool ReadSizedItems(G1MReadContext& context, uint8_t* record, uint32_t offset, uint32_t count)
{
    uint8_t* items = nullptr;
    if (count != 0) {
        items = context.TakeBackward(uint64_t{count} * 16);
        if (items == nullptr)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* item = items + uint64_t{i} * 16;
            if (!context.Read(item, 8))
                return false;
            uint16_t total = 0;
            std::memcpy(&total, item + 6, 2);
            // The total counts the 8 bytes just read.
            if (total < 8 || !ReadArrayForward(context, item, 8, total - 8u, 1))
                return false;
        }
    }
    SetPointer(record, offset, items);
    return true;
}

}  // namespace qmgl::g1m
