#include "qmgl/postfx/post_effect_texture_table.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_name.h"
#include "qmgl/postfx/post_effect_tags.h"

namespace qmgl {

uint64_t CPostEffectTextureTable::ByteSize(int32_t capacity)
{
    const uint64_t items = capacity > 0 ? static_cast<uint64_t>(capacity) : 0;
    return sizeof(CPostEffectTextureTable) + items * sizeof(S_POST_EFFECT_TEXTURE_ITEM);
}

CPostEffectTextureTable* CPostEffectTextureTable::Construct(void* memory, int32_t capacity,
                                                            IMemoryAllocator* allocator)
{
    if (memory == nullptr)
        return nullptr;
    const int32_t items = capacity > 0 ? capacity : 0;
    auto* first = reinterpret_cast<S_POST_EFFECT_TEXTURE_ITEM*>(static_cast<uint8_t*>(memory) +
                                                                  sizeof(CPostEffectTextureTable));
    for (int32_t n = 0; n < items; ++n)
        first[n] = S_POST_EFFECT_TEXTURE_ITEM{kFreeTextureItem, nullptr, nullptr, 0, 0, nullptr};
    auto* table = new (memory) CPostEffectTextureTable(allocator, items, first);
    table->SetReferenceCount(1);
    return table;
}

CPostEffectTextureTable* CPostEffectTextureTable::Create(IMemoryAllocator* allocator, int32_t capacity)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateCleared(ByteSize(capacity), &kPostEffectTag);
    return Construct(memory, capacity, allocator);
}

void CPostEffectTextureTable::Clear()
{
    for (int32_t n = 0; n < m_capacity; ++n) {
        if (m_items[n].texture != nullptr)
            m_items[n].texture->ReleaseReference();
        m_items[n] = S_POST_EFFECT_TEXTURE_ITEM{kFreeTextureItem, nullptr, nullptr, 0, 0, nullptr};
    }
    m_appended = 0;
}

void CPostEffectTextureTable::Destroy()
{
    for (int32_t n = 0; n < m_capacity; ++n) {
        if (m_items[n].texture != nullptr)
            m_items[n].texture->ReleaseReference();
        m_items[n].texture = nullptr;
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CPostEffectTextureTable();
    if (allocator != nullptr)
        allocator->Free(this);
}

S_POST_EFFECT_TEXTURE_ITEM* CPostEffectTextureTable::Find(int32_t index)
{
    if (index == kFreeTextureItem)
        return nullptr;
    for (int32_t n = 0; n < m_capacity; ++n) {
        if (m_items[n].index == index)
            return &m_items[n];
    }
    return nullptr;
}

const S_POST_EFFECT_TEXTURE_ITEM* CPostEffectTextureTable::Find(int32_t index) const
{
    return const_cast<CPostEffectTextureTable*>(this)->Find(index);
}

CTexture* CPostEffectTextureTable::FindTexture(int32_t index) const
{
    const S_POST_EFFECT_TEXTURE_ITEM* item = Find(index);
    return item != nullptr ? item->texture : nullptr;
}

bool CPostEffectTextureTable::SetTexture(int32_t index, const char* name, const char* semantic, CTexture* texture)
{
    S_POST_EFFECT_TEXTURE_ITEM* item = Find(index);
    if (item == nullptr) {
        for (int32_t n = 0; item == nullptr && n < m_capacity; ++n) {
            if (m_items[n].index == kFreeTextureItem)
                item = &m_items[n];
        }
        if (item == nullptr)
            return false;
        ++m_appended;
    }
    if (texture != nullptr)
        texture->AddReference();
    if (item->texture != nullptr)
        item->texture->ReleaseReference();
    item->index = index;
    item->name = name;
    item->semantic = semantic;
    item->nameHash = HashPostEffectName(name);
    item->semanticHash = HashPostEffectName(semantic);
    item->texture = texture;
    return true;
}

}  // namespace qmgl
