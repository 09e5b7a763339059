#include "qmgl/scl/animation/animation_data.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_text.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/pane_group.h"

namespace qmgl::scl {

namespace {

constexpr uint64_t kRecordAlignment = 16;

}  // namespace

CAnimationData* CAnimationData::Create(LayoutArena* arena, CLayout* owner, bool ownStorage)
{
    if (arena == nullptr)
        return nullptr;
    void* memory = arena->AllocateAligned(sizeof(CAnimationData), kRecordAlignment, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* data = new (memory) CAnimationData();
    data->m_arena = *arena;
    data->m_hasArena = true;
    data->m_source = arena->mode;
    if (ownStorage)
        data->m_optionBits |= kOptionOwnStorage;
    else
        data->m_optionBits &= ~kOptionOwnStorage;
    data->m_owner = owner;
    if (owner != nullptr)
        owner->AddDependent();
    data->SetReferenceCount(1);
    return data;
}

CAnimationData* CAnimationData::Create(LayoutArena* arena, CAllocatorHolder* holder, const char* name,
                                       int32_t index, int32_t argument)
{
    CAnimationData* data = Create(arena, static_cast<CLayout*>(nullptr), true);
    if (data == nullptr)
        return nullptr;
    data->m_index = index;
    data->m_argument = argument;
    data->m_name.SetAllocator(holder);
    data->m_groups.SetAllocator(holder);
    data->m_events.SetAllocator(holder);
    data->m_tracks.SetAllocator(holder);
    data->m_groups.Reserve(0);
    data->m_events.Reserve(0);
    data->m_tracks.Reserve(0);
    data->SetName(name);
    return data;
}

uint64_t CAnimationData::GetSize()
{
    return sizeof(CAnimationData);
}

CAnimationData::~CAnimationData()
{
    Reset();
    m_tracks.Release();
}

void CAnimationData::Destroy()
{
    const bool hasArena = m_hasArena;
    LayoutArena arena = m_arena;
    const int32_t source = m_source;
    this->~CAnimationData();
    if (hasArena)
        arena.Free(this, source);
}

bool CAnimationData::ReserveArrays(CAllocatorHolder* holder, uint32_t groupCount, uint32_t eventCount)
{
    if (HasOwnStorage()) {
        m_groups.SetAllocator(holder);
        m_events.SetAllocator(holder);
        m_name.SetAllocator(holder);
        m_groups.Reserve(groupCount);
        m_events.Reserve(eventCount);
        return m_groups.GetCapacity() >= groupCount && m_events.GetCapacity() >= eventCount;
    }
    if (m_block != nullptr)
        return false;  // attached storage is reserved once
    const uint64_t groupBytes = uint64_t{groupCount} * sizeof(CPaneGroup*);
    const uint64_t eventBytes = uint64_t{eventCount} * sizeof(S_ANIMATION_EVENT);
    const uint64_t size = groupBytes + eventBytes + kAttachedNameCapacity;
    CAllocatorHolder* chosen = ChooseAllocatorHolder(holder, GetGlobalAllocator(), size);
    if (chosen == nullptr)
        return false;
    m_groups.SetAllocator(chosen);
    auto* block = static_cast<unsigned char*>(chosen->GetAllocator()->AllocateCleared(size, &kLayoutTag));
    if (block == nullptr)
        return false;
    CAllocatorHolder::Retain(chosen);
    m_block = block;
    m_blockHolder = chosen;
    m_groups.Attach(reinterpret_cast<CPaneGroup**>(block), groupCount);
    m_events.Attach(reinterpret_cast<S_ANIMATION_EVENT*>(block + groupBytes), eventCount);
    m_name.Attach(reinterpret_cast<char*>(block + groupBytes + eventBytes), kAttachedNameCapacity);
    return true;
}

uint16_t CAnimationData::SetName(const char* name)
{
    AssignString(&m_name, name, 0, !HasOwnStorage());
    const uint32_t count = m_name.GetCount();
    m_nameLength = static_cast<uint16_t>(count > 0 ? count - 1 : 0);
    return m_nameLength;
}

const char* CAnimationData::GetName() const
{
    return m_name.GetCount() > 0 ? m_name.At(0) : "";
}

bool CAnimationData::HasName(const char* name) const
{
    return name != nullptr && std::strcmp(GetName(), name) == 0;
}

void CAnimationData::SetFlagWord(int32_t index, uint32_t word)
{
    if ((index & 1) == 0)
        m_optionBits = word;
    else
        m_subTrackBits = word;
}

bool CAnimationData::AddGroup(CPaneGroup* group)
{
    if (group == nullptr || !m_groups.Add(group))
        return false;
    group->AddReference();
    return true;
}

void CAnimationData::ReleaseGroups()
{
    CPaneGroup* group = nullptr;
    while (m_groups.RemoveLast(&group)) {
        if (group != nullptr)
            group->ReleaseReference();
    }
}

bool CAnimationData::AddTrack(const S_ANIMATION_TRACK_RECORD& track)
{
    if (m_tracks.GetCount() >= m_tracks.GetCapacity())
        m_tracks.Grow(m_tracks.GetCapacity() < 4 ? 4 : m_tracks.GetCapacity());
    return m_tracks.Add(track);
}

void CAnimationData::Clear()
{
    m_optionBits |= kOptionTrackBits;
    m_firstFrame = 0;
    m_lastFrame = 0;
    m_firstItem = 0;
    m_lastItem = kDefaultLastItem;
    m_value = 1;
    ReleaseGroups();
    m_name.Clear();
    m_events.Clear();
    m_nameLength = 0;
}

void CAnimationData::ReleaseStorage()
{
    m_groups.Release();
    m_name.Release();
    m_events.Release();
    if (m_block != nullptr) {
        m_blockHolder->GetAllocator()->Free(m_block);
        CAllocatorHolder::Drop(m_blockHolder);
        m_block = nullptr;
        m_blockHolder = nullptr;
    }
}

void CAnimationData::Reset()
{
    Clear();
    ReleaseStorage();
    CLayout* owner = m_owner;
    m_owner = nullptr;
    m_optionBits |= kOptionOwnStorage;
    if (owner != nullptr)
        owner->ReleaseDependent();
}

}  // namespace qmgl::scl
