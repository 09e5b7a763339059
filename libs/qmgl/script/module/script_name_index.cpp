#include "qmgl/script/module/script_name_index.h"

#include <algorithm>

namespace qmgl {
namespace {

CScriptTextView NameOf(const S_SCRIPT_SYMBOL& symbol, const S_SCRIPT_NAME* names)
{
    const S_SCRIPT_NAME& name = names[symbol.nameIndex];
    return CScriptTextView(name.text, name.length);
}

}  // namespace

void CScriptNameIndex::Release()
{
    m_buckets.Release();
    m_mask = 0;
}

bool CScriptNameIndex::Build(S_SCRIPT_SYMBOL* symbols, uint64_t symbolCount,
                             const S_SCRIPT_NAME* names, uint64_t nameCount)
{
    Release();
    for (uint64_t i = 0; i < symbolCount; ++i) {
        if (symbols[i].nameIndex >= nameCount)
            return false;
    }
    // The smallest power of two at least the symbol count, less one.
    uint32_t mask = 0;
    while (symbolCount > 1 && uint64_t{mask} + 1 < symbolCount)
        mask = mask * 2 + 1;

    // One sort gives both orders: bucket ascending, then name descending.
    std::sort(symbols, symbols + symbolCount, [&](const S_SCRIPT_SYMBOL& a, const S_SCRIPT_SYMBOL& b) {
        const uint32_t bucketA = names[a.nameIndex].hash & mask;
        const uint32_t bucketB = names[b.nameIndex].hash & mask;
        if (bucketA != bucketB)
            return bucketA < bucketB;
        return NameOf(a, names).Greater(NameOf(b, names));
    });

    if (!m_buckets.Reserve(uint64_t{mask} + 2))
        return false;
    uint64_t position = 0;
    for (uint64_t bucket = 0; bucket <= mask; ++bucket) {
        while (position < symbolCount && (names[symbols[position].nameIndex].hash & mask) < bucket)
            ++position;
        m_buckets.PushBack(symbols + position);
    }
    m_buckets.PushBack(symbols + symbolCount);
    m_mask = mask;
    return true;
}

const S_SCRIPT_SYMBOL* CScriptNameIndex::Find(uint32_t hash, CScriptTextView name,
                                              const S_SCRIPT_NAME* names) const
{
    if (m_buckets.Empty())
        return nullptr;
    const uint64_t bucket = hash & m_mask;
    if (bucket + 1 >= m_buckets.Size())
        return End();
    const S_SCRIPT_SYMBOL* first = m_buckets[bucket];
    const S_SCRIPT_SYMBOL* last = m_buckets[bucket + 1];
    // The first record whose name is not greater than the query.
    const S_SCRIPT_SYMBOL* found = std::partition_point(
        first, last, [&](const S_SCRIPT_SYMBOL& symbol) { return NameOf(symbol, names).Greater(name); });
    if (found != last && !name.Greater(NameOf(*found, names)))
        return found;
    return End();
}

}  // namespace qmgl
