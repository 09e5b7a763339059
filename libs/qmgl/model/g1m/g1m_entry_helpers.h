// Helpers of the G1M entry readers: the counted entry form {kind word,
// entry size S, record count N, records}, arrays placed on either cursor,
// and fields of fixed-layout records. Internal to the loader.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/model/g1m/g1m_read_context.h"

namespace qmgl::g1m {

struct CountedEntry {
    uint64_t start = 0;  // stream position of the kind word
    uint32_t size = 0;   // S, counting from the kind word
    uint32_t count = 0;  // N
};

// Reads S and N after the kind word; false when S is shorter than those.
bool BeginCounted(G1MReadContext& context, CountedEntry* entry);
// Skips what is left of the entry: S - 4, or -1 when the records ran past it.
int64_t EndCounted(G1MReadContext& context, const CountedEntry& entry);
// A forward table {N, N records of `recordBytes`}, cleared; null when full.
uint8_t* TakeRecordTable(G1MReadContext& context, uint32_t count, uint64_t recordBytes);

// `count` elements of `bytes` read from the stream to the forward or the
// backward cursor, their address stored at `record` + `offset`; a count of 0
// stores null. False on a short read or a full block.
bool ReadArray(G1MReadContext& context, bool backward, uint8_t* record, uint32_t offset, uint64_t count,
               uint64_t bytes);
inline bool ReadArrayForward(G1MReadContext& context, uint8_t* record, uint32_t offset, uint64_t count, uint64_t bytes)
{
    return ReadArray(context, false, record, offset, count, bytes);
}
inline bool ReadArrayBackward(G1MReadContext& context, uint8_t* record, uint32_t offset, uint64_t count, uint64_t bytes)
{
    return ReadArray(context, true, record, offset, count, bytes);
}

// The counted entry form: a forward table {N, N records of `recordBytes`},
// each filled by `readRecord`(record) -> bool, stored in *table (null for
// N = 0); then the rest of the entry is skipped. S - 4, or -1 on failure.
template <typename ReadRecord>
int64_t ReadCountedRecords(G1MReadContext& context, uint64_t recordBytes, uint8_t** table, ReadRecord readRecord)
{
    CountedEntry entry;
    if (!BeginCounted(context, &entry))
        return -1;
    *table = nullptr;
    if (entry.count != 0) {
        *table = TakeRecordTable(context, entry.count, recordBytes);
        if (*table == nullptr)
            return -1;
        for (uint32_t i = 0; i < entry.count; ++i) {
            if (!readRecord(*table + 8 + uint64_t{i} * recordBytes))
                return -1;
        }
    }
    return EndCounted(context, entry);
}

// Items of 16 bytes on the backward cursor: 8 bytes read, whose 16-bit value
// at 6 is the item's total size t, then a pointer to the t - 8 bytes that
// follow in the file (forward).
bool ReadSizedItems(G1MReadContext& context, uint8_t* record, uint32_t offset, uint32_t count);

inline uint32_t Word(const uint8_t* record, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
}
inline void SetWord(uint8_t* record, uint32_t offset, uint32_t value) { std::memcpy(record + offset, &value, 4); }
inline float Float(const uint8_t* record, uint32_t offset)
{
    float value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
}
inline void SetFloat(uint8_t* record, uint32_t offset, float value) { std::memcpy(record + offset, &value, 4); }
inline void SetPointer(uint8_t* record, uint32_t offset, const void* pointer)
{
    std::memcpy(record + offset, &pointer, sizeof(pointer));
}

}  // namespace qmgl::g1m
