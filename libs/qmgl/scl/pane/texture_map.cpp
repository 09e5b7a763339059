#include "qmgl/scl/pane/texture_map.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/resource_value.h"

namespace qmgl::scl {

namespace {

constexpr uint32_t kMaxTextureMaps = 3;
constexpr uint64_t kTextureMapAlignment = 16;
constexpr uint32_t kSamplerOffset = 8;
constexpr uint32_t kSamplerZeroBytes = 8;

// The pane's side of a slot's notice.
void NotifyPane(CPane* owner, const char* name, S_TEXTURE_HANDLE_NOTICE* notice, int32_t /*argument*/)
{
    owner->OnParameterChanged(name, notice);
}

void WireMap(S_TEXTURE_MAP_SET* set, S_TEXTURE_MAP* map, uint32_t index)
{
    set->maps[index] = map;
    map->slot->Wire(set->owner, &NotifyPane, static_cast<int32_t>(index), 0);
}

}  // namespace

void ITextureSlot::GetSamplerSettings(uint8_t* out) const
{
    std::memset(out, 0, kSamplerZeroBytes);
    out[kSamplerOffset] = 4;
    out[kSamplerOffset + 1] = 0;
    out[kSamplerOffset + 2] = 0;
}

CTextureSlot::CTextureSlot(S_TEXTURE_MAP* map, CAllocatorHolder* holder) : m_map(map)
{
    m_patterns.SetAllocator(holder);
}

CTextureSlot::~CTextureSlot()
{
    m_patterns.Release();
}

S_RESOURCE_VALUE* CTextureSlot::GetPattern(uint32_t index) const
{
    // A pattern index comes from curve values: one past the list names nothing.
    return index < m_patterns.GetCount() ? *m_patterns.At(index) : nullptr;
}

void CTextureSlot::Wire(CPane* owner, Notify notify, int32_t textureIndex, int32_t materialIndex)
{
    m_owner = owner;
    m_notify = notify;
    m_ownerAdjust = 0;
    m_textureIndex = textureIndex;
    m_materialIndex = materialIndex;
}

void CTextureSlot::SetTextureHandle(S_RESOURCE_VALUE* handle, int32_t /*unused*/, int32_t argument)
{
    S_RESOURCE_VALUE* old = m_current;
    m_current = handle;
    if (m_owner != nullptr && m_notify != nullptr) {
        S_TEXTURE_HANDLE_NOTICE notice{m_textureIndex, m_materialIndex, &old, &m_current};
        m_notify(m_owner, kTextureHandleNotice, &notice, argument);
    }
}

void CTextureSlot::SetTextureHandleById(int32_t id, int32_t /*unused*/, int32_t argument)
{
    int32_t oldId = m_current != nullptr ? m_current->index : -1;
    int32_t newId = id;
    m_current = nullptr;
    if (m_owner != nullptr && m_notify != nullptr) {
        S_TEXTURE_HANDLE_NOTICE notice{m_textureIndex, m_materialIndex, &oldId, &newId};
        m_notify(m_owner, kTextureHandleByIdNotice, &notice, argument);
    }
}

bool CTextureSlot::AddPattern(S_RESOURCE_VALUE* handle)
{
    if (m_patterns.GetCount() >= m_patterns.GetCapacity())
        m_patterns.Grow(m_patterns.GetCapacity() < 4 ? 4 : m_patterns.GetCapacity());
    return m_patterns.Add(handle);
}

void CTextureSlot::SetAllocator(CAllocatorHolder* holder)
{
    m_patterns.SetAllocator(holder);
}

CAllocatorHolder* CTextureSlot::GetAllocator() const
{
    return m_patterns.GetAllocatorHolder();
}

void CTextureSlot::ReservePatterns(uint32_t count)
{
    m_patterns.Grow(count);
}

void CTextureSlot::GetSamplerSettings(uint8_t* out) const
{
    std::memset(out, 0, kSamplerZeroBytes);
    std::memcpy(out + kSamplerOffset, m_samplerBytes, sizeof(m_samplerBytes));
}

uint64_t GetTextureMapSize()
{
    return (sizeof(S_TEXTURE_MAP) + kTextureMapAlignment - 1) & ~(kTextureMapAlignment - 1);
}

S_TEXTURE_MAP* InitTextureMap(void* memory, IMemoryAllocator* allocator, CAllocatorHolder* holder)
{
    auto* map = static_cast<S_TEXTURE_MAP*>(memory);
    GetDefaultTextureQuad(&map->texCoords[0], &map->texCoords[1], &map->texCoords[2], &map->texCoords[3]);
    map->reserved[0] = 0.0f;
    map->reserved[1] = 0.0f;
    map->translate[0] = 0.0f;
    map->translate[1] = 0.0f;
    map->translate[2] = 0.0f;
    map->translate[3] = 1.0f;
    for (float& r : map->rotate)
        r = 0.0f;
    map->scale[0] = 1.0f;
    map->scale[1] = 1.0f;
    map->allocator = allocator;
    map->slot = new (map->slotStorage) CTextureSlot(map, holder);
    return map;
}

void InitTextureMapSet(S_TEXTURE_MAP_SET* set, CPane* owner)
{
    *set = S_TEXTURE_MAP_SET{};
    set->owner = owner;
}

void ReleaseTextureMap(S_TEXTURE_MAP* map)
{
    if (map == nullptr)
        return;
    if (map->slot != nullptr)
        map->slot->~CTextureSlot();
    map->slot = nullptr;
    if (map->allocator != nullptr)
        map->allocator->Free(map);
}

void ReleaseTextureMaps(S_TEXTURE_MAP_SET* set)
{
    if (set == nullptr || set->owner == nullptr)
        return;
    for (S_TEXTURE_MAP*& map : set->maps) {
        ReleaseTextureMap(map);
        map = nullptr;
    }
    *set = S_TEXTURE_MAP_SET{};
}

CAllocatorHolder* SelectTextureMapHolder(const CPane* pane, uint64_t size, CAllocatorHolder* preferred)
{
    CAllocatorHolder* layoutHolder =
        pane != nullptr && pane->GetLayout() != nullptr ? pane->GetLayout()->GetStorageHolder() : nullptr;
    if (CAllocatorHolder* chosen = ChooseAllocatorHolder(preferred, layoutHolder, size))
        return chosen;
    return ChooseAllocatorHolder(GetGlobalAllocator(), nullptr, size);
}

S_TEXTURE_MAP* CreateTextureMap(S_TEXTURE_MAP_SET* set, CAllocatorHolder* preferred)
{
    const uint64_t size = GetTextureMapSize();
    CAllocatorHolder* holder = SelectTextureMapHolder(set->owner, size, preferred);
    if (holder == nullptr)
        return nullptr;
    IMemoryAllocator* allocator = holder->GetAllocator();
    void* memory = allocator->AllocateAlignedCleared(size, kTextureMapAlignment, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return InitTextureMap(memory, allocator, preferred);
}

bool CreateTextureMaps(S_TEXTURE_MAP_SET* set, int32_t count, CAllocatorHolder* preferred)
{
    const int32_t wanted = count > set->requestedCount ? count : set->requestedCount;
    const uint32_t n = wanted < 0 ? 0 : wanted > static_cast<int32_t>(kMaxTextureMaps) ? kMaxTextureMaps
                                                                                          : static_cast<uint32_t>(wanted);
    for (uint32_t i = set->createdCount; i < n; ++i) {
        S_TEXTURE_MAP* map = CreateTextureMap(set, preferred);
        if (map == nullptr)
            return false;
        WireMap(set, map, i);
        ++set->activeCount;
        ++set->createdCount;
    }
    set->initialized = 1;
    return true;
}

namespace {

uint32_t InPlaceMapCount(const S_TEXTURE_MAP_SET* set, int32_t count)
{
    const int32_t wanted = count > set->requestedCount ? count : set->requestedCount;
    return wanted < 0 ? 0 : wanted > static_cast<int32_t>(kMaxTextureMaps) ? kMaxTextureMaps
                                                                             : static_cast<uint32_t>(wanted);
}

}  // namespace

uint64_t GetTextureMapsInPlaceSize(const S_TEXTURE_MAP_SET* set, int32_t count)
{
    return GetTextureMapSize() * InPlaceMapCount(set, count);
}

bool PrepareMaterialStorage(CPane* pane, S_TEXTURE_MAP_SET* set, uint32_t childCount, uint32_t trackCount,
                            CAllocatorHolder* holder, uint64_t extraBytes, unsigned char** extra)
{
    *extra = nullptr;
    const uint64_t mapBytes = GetTextureMapsInPlaceSize(set, 1);
    unsigned char* block = nullptr;
    if (!pane->PrepareStorageWithExtra(childCount, trackCount, holder, mapBytes + extraBytes, &block))
        return false;
    const bool made = block != nullptr ? CreateTextureMapsInPlace(set, block, mapBytes, 1, holder)
                                       : CreateTextureMaps(set, 1, holder);
    if (!made) {
        ReleaseTextureMaps(set);
        InitTextureMapSet(set, pane);
        return false;
    }
    if (block != nullptr && extraBytes != 0)
        *extra = block + mapBytes;
    return true;
}

bool CreateTextureMapsInPlace(S_TEXTURE_MAP_SET* set, void* memory, uint64_t size, int32_t count,
                              CAllocatorHolder* preferred)
{
    const uint32_t n = InPlaceMapCount(set, count);
    const uint64_t entry = GetTextureMapSize();
    if (memory == nullptr || size < entry * n)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        S_TEXTURE_MAP* map = InitTextureMap(static_cast<unsigned char*>(memory) + entry * i, nullptr, preferred);
        WireMap(set, map, i);
        ++set->activeCount;
        ++set->createdCount;
    }
    set->initialized = 1;
    return true;
}

void SetTextureMapCount(S_TEXTURE_MAP_SET* set, int32_t count)
{
    const uint8_t n = static_cast<uint8_t>(count < 0 ? 0 : count > static_cast<int32_t>(kMaxTextureMaps) ? kMaxTextureMaps
                                                                                                         : count);
    if (set->initialized == 0) {
        set->requestedCount = n;
        return;
    }
    if (n <= set->createdCount) {
        set->activeCount = n;
        return;
    }
    CPane* owner = set->owner;
    if (owner == nullptr)
        return;
    const CLayout* layout = owner->GetLayout();
    const bool layoutAlive = layout != nullptr && layout->GetReferenceCount() > 0;
    if (!layoutAlive && (owner->GetFlags() & kPaneStorageReady) == 0)
        return;
    CAllocatorHolder* holder = layoutAlive ? layout->GetStorageHolder() : nullptr;
    // New maps wait for the next call with the same count to become active.
    while (set->createdCount < n) {
        S_TEXTURE_MAP* map = CreateTextureMap(set, holder);
        if (map == nullptr)
            return;
        WireMap(set, map, set->createdCount);
        ++set->createdCount;
    }
}

float* GetTextureTransformOf(const S_TEXTURE_MAP_SET* set, int32_t index)
{
    CTextureSlot* slot = GetTextureSlotOf(set, index);
    S_TEXTURE_MAP* map = slot != nullptr ? slot->GetMap() : nullptr;
    return map != nullptr ? map->translate : nullptr;
}

CTextureSlot* GetTextureSlotOf(const S_TEXTURE_MAP_SET* set, int32_t index)
{
    if (set == nullptr || index < 0 || index >= set->activeCount || set->maps[index] == nullptr)
        return nullptr;
    return set->maps[index]->slot;
}

void SetTexCoordOf(S_TEXTURE_MAP_SET* set, int32_t texture, int32_t vertex, const S_TEXCOORD& value)
{
    if (set == nullptr || texture < 0 || texture >= set->activeCount || vertex < 0 || vertex > 3)
        return;
    set->maps[texture]->texCoords[vertex] = value;
}

S_TEXCOORD GetTexCoordOf(const S_TEXTURE_MAP_SET* set, int32_t texture, int32_t vertex)
{
    S_TEXCOORD corners[4];
    GetDefaultTextureQuad(&corners[0], &corners[1], &corners[2], &corners[3]);
    const int32_t corner = vertex & 3;
    if (set == nullptr || texture < 0 || texture >= set->activeCount || set->maps[texture] == nullptr)
        return corners[corner];
    const S_TEXTURE_MAP* map = set->maps[texture];
    const CTextureSlot* slot = map->slot;
    if (slot != nullptr && slot->GetFitMode() != 0 && slot->GetFitWidth() != 0.0f && slot->GetFitHeight() != 0.0f &&
        set->owner != nullptr) {
        float sx = static_cast<float>(set->owner->GetWidth()) / slot->GetFitWidth();
        float sy = static_cast<float>(set->owner->GetHeight()) / slot->GetFitHeight();
        if (slot->GetFitMode() == 2) {
            sx = std::round(sx);
            sy = std::round(sy);
        }
        const S_TEXCOORD fitted[4] = {{0.0f, 0.0f}, {sx, 0.0f}, {0.0f, sy}, {sx, sy}};
        return fitted[corner];
    }
    return map->texCoords[corner];
}

}  // namespace qmgl::scl
