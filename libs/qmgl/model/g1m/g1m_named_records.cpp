#include "qmgl/model/g1m/g1m_named_records.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

bool SameName(const S_G1M_NAMED_RECORD& a, const S_G1M_NAMED_RECORD& b)
{
    if (a.nameHash != b.nameHash)
        return false;
    if (a.name == nullptr || b.name == nullptr)
        return a.name == b.name;
    return std::strcmp(a.name, b.name) == 0;
}

}  // namespace

S_G1M_NAMED_RECORD_TABLE* MergeNamedRecords(const S_G1M_NAMED_RECORD_TABLE* table, IMemoryAllocator* allocator,
                                            uint32_t recordCount, const S_G1M_NAMED_RECORD* records)
{
    if (allocator == nullptr)
        return nullptr;
    const uint32_t existing = table != nullptr ? table->count : 0;
    if (records == nullptr || recordCount > kMaxMergedNamedRecords)
        recordCount = records == nullptr ? 0 : kMaxMergedNamedRecords;
    const uint64_t bytes = 8 + (uint64_t{existing} + recordCount) * sizeof(S_G1M_NAMED_RECORD);
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    auto* merged = static_cast<S_G1M_NAMED_RECORD_TABLE*>(allocator->AllocateAligned(bytes, 16, &tag));
    if (merged == nullptr)
        return nullptr;
    std::memset(merged, 0, 8);
    if (existing != 0)
        std::memcpy(merged->Items(), table->Items(), uint64_t{existing} * sizeof(S_G1M_NAMED_RECORD));
    merged->count = existing;
    for (uint32_t i = 0; i < recordCount; ++i) {
        bool present = false;
        // The table grows as records are added, so a name repeated in
        // `records` is taken once.
        for (uint32_t j = 0; j < merged->count && !present; ++j)
            present = SameName((*merged)[j], records[i]);
        if (!present)
            (*merged)[merged->count++] = records[i];
    }
    return merged;
}

}  // namespace qmgl
