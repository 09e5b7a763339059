#include "character/act/act_name_list.h"

#include <algorithm>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace Character {

void ActNameList::Clear()
{
    if (m_allocator != nullptr) {
        m_allocator->Free(m_ids);
        m_allocator->Free(m_order);
    }
    m_ids = nullptr;
    m_order = nullptr;
    m_count = 0;
}

void ActNameList::Build(const ActNameView* first, const ActNameView* end, qmgl::IMemoryAllocator* allocator,
                        FindIdFunction findId)
{
    Clear();
    if (first == nullptr || end <= first || allocator == nullptr)
        return;
    const uint64_t count = static_cast<uint64_t>(end - first);
    m_allocator = allocator;
    m_ids = static_cast<int32_t*>(allocator->Allocate(sizeof(int32_t) * count, &qmgl::kDefaultTag));
    if (m_ids == nullptr)
        return;
    m_order = static_cast<int32_t*>(allocator->Allocate(sizeof(int32_t) * count, &qmgl::kDefaultTag));
    if (m_order == nullptr) {
        allocator->Free(m_ids);
        m_ids = nullptr;
        return;
    }
    m_count = count;
    for (uint64_t i = 0; i < count; ++i) {
        m_ids[i] = findId(first[i]);
        m_order[i] = static_cast<int32_t>(i);
    }
    const int32_t* ids = m_ids;
    std::sort(m_order, m_order + count, [ids](int32_t a, int32_t b) { return ids[a] < ids[b]; });
}

int32_t ActNameList::ToLocal(const ActNameList& list, int32_t id)
{
    const int32_t* ids = list.m_ids;
    const int32_t* end = list.m_order + list.m_count;
    const int32_t* begin = list.m_order;
    const int32_t* found = std::lower_bound(begin, end, id, [ids](int32_t index, int32_t value) {
        return ids[index] < value;
    });
    if (list.m_count != 0 && found != end && ids[*found] == id)
        return id == -1 ? -1 : *found;
    // -id - 2 in 64 bits: the most negative id has no 32-bit negation.
    return static_cast<int32_t>(-static_cast<int64_t>(id) - 2);
}

int32_t ActNameList::ToGlobal(const ActNameList& list, int32_t index)
{
    if (index < 0)
        return static_cast<int32_t>(-static_cast<int64_t>(index) - 2);
    if (static_cast<uint64_t>(index) < list.m_count)
        return list.m_ids[index];
    return -1;
}

}  // namespace Character
