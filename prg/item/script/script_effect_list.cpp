#include "item/script/script_effect_list.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {
namespace {

// Byte-wise order; a proper prefix sorts first.
int CompareEffectNames(const char* a, uint64_t aLength, const char* b, uint64_t bLength)
{
    const uint64_t common = aLength < bLength ? aLength : bLength;
    const int order = common != 0 ? std::memcmp(a, b, common) : 0;
    if (order != 0)
        return order;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

}  // namespace

bool ScriptEffectList::Insert(const ScriptEffectEntry& entry)
{
    if (m_count + 1 > m_capacity) {
        if (m_allocator == nullptr)
            return false;
        // The missing count, rounded up to whole blocks.
        const uint64_t missing = m_count + 1 - m_capacity;
        const uint64_t capacity = m_capacity + (missing + kGrowthBlock - 1) / kGrowthBlock * kGrowthBlock;
        auto* grown = static_cast<ScriptEffectEntry*>(
            m_allocator->Allocate(capacity * sizeof(ScriptEffectEntry), &qmgl::kDefaultTag));
        if (grown == nullptr)
            return false;
        if (m_count != 0)
            std::memcpy(static_cast<void*>(grown), m_entries, m_count * sizeof(ScriptEffectEntry));
        if (m_entries != nullptr)
            m_allocator->Free(m_entries);
        m_entries = grown;
        m_capacity = capacity;
    }
    // Appended, then moved back past every greater name.
    uint64_t place = m_count;
    while (place > 0 &&
           CompareEffectNames(m_entries[place - 1].name, m_entries[place - 1].length, entry.name, entry.length) > 0) {
        m_entries[place] = m_entries[place - 1];
        --place;
    }
    m_entries[place] = entry;
    ++m_count;
    return true;
}

int64_t ScriptEffectList::FindFirst(const char* name, uint64_t length) const
{
    // The first entry whose name is not less than the one asked for.
    uint64_t low = 0;
    uint64_t high = m_count;
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (CompareEffectNames(m_entries[middle].name, m_entries[middle].length, name, length) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_count && CompareEffectNames(m_entries[low].name, m_entries[low].length, name, length) == 0)
        return static_cast<int64_t>(low);
    return -1;
}

void ScriptEffectList::RemoveAt(uint64_t index)
{
    if (index >= m_count)
        return;
    for (uint64_t i = index + 1; i < m_count; ++i)
        m_entries[i - 1] = m_entries[i];
    --m_count;
}

void ScriptEffectList::FreeStorage()
{
    if (m_entries != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

}  // namespace Item
