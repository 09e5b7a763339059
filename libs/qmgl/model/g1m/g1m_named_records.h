// Merging tables of named 32-byte records: a value, the name's hash and the
// name. Used where one table gathers the records of several models without
// repeating a name.
#pragma once
#include <cstdint>

#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class IMemoryAllocator;

struct S_G1M_NAMED_RECORD {
    uint32_t value;
    uint32_t nameHash;
    uint8_t reserved0[8];
    const char* name;  // NUL-terminated, or null
    uint8_t reserved1[8];
};
static_assert(sizeof(S_G1M_NAMED_RECORD) == 32);

using S_G1M_NAMED_RECORD_TABLE = S_G1M_ARRAY<S_G1M_NAMED_RECORD>;

// The most records one merge takes from `records`; any further ones are not
// merged.
constexpr uint32_t kMaxMergedNamedRecords = 32;

// A new table (category 7) holding the records of `table` (null: none)
// followed by those of `records` whose hash and name are not yet in it, each
// name once. Null when the allocation fails.
S_G1M_NAMED_RECORD_TABLE* MergeNamedRecords(const S_G1M_NAMED_RECORD_TABLE* table, IMemoryAllocator* allocator,
                                            uint32_t recordCount, const S_G1M_NAMED_RECORD* records);

}  // namespace qmgl
