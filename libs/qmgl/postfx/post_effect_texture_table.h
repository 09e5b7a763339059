// The texture table of a package instance: which texture stands for which
// render target of the package. Functors read it to find their outputs and
// sources; the package binds its textures from it.
//
// The table is built in place in memory its owner provides (an instance's
// block: no allocator) or made on its own (Create: freed through its
// allocator). Items start free (index kFreeTextureItem), and lookups compare
// over all items, which free items never match.
//
// Thread rules: render thread only; plain counts.
#pragma once
#include <climits>
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CTexture;
class IMemoryAllocator;

constexpr int32_t kFreeTextureItem = INT_MAX;

struct S_POST_EFFECT_TEXTURE_ITEM {
    int32_t index;         // render-target index; kFreeTextureItem: free
    const char* name;
    const char* semantic;  // or null
    uint32_t nameHash;
    uint32_t semanticHash;
    CTexture* texture;     // one reference, or null
};

class CPostEffectTextureTable final : public CResource {
public:
    // Bytes a table of `capacity` items takes, items included.
    static uint64_t ByteSize(int32_t capacity);
    // A table in `memory` (ByteSize bytes) with reference count 1 and every
    // item free; `allocator` (or null) is where Destroy frees it.
    static CPostEffectTextureTable* Construct(void* memory, int32_t capacity, IMemoryAllocator* allocator);
    // A table of its own from `allocator` (category 25), or null.
    static CPostEffectTextureTable* Create(IMemoryAllocator* allocator, int32_t capacity);

    // Releases every item's texture, then frees the memory when the table has an allocator.
    void Destroy() override;

    // The item of render target `index`, or null.
    S_POST_EFFECT_TEXTURE_ITEM* Find(int32_t index);
    const S_POST_EFFECT_TEXTURE_ITEM* Find(int32_t index) const;
    CTexture* FindTexture(int32_t index) const;
    // Puts `texture` (a reference is taken) for render target `index`: into
    // its item when there is one, else into the first free item. False when
    // the table is full.
    bool SetTexture(int32_t index, const char* name, const char* semantic, CTexture* texture);
    // Releases every item's texture and frees every item.
    void Clear();

    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetAppendedCount() const { return m_appended; }
    S_POST_EFFECT_TEXTURE_ITEM* GetItems() { return m_items; }

private:
    CPostEffectTextureTable(IMemoryAllocator* allocator, int32_t capacity, S_POST_EFFECT_TEXTURE_ITEM* items)
        : m_allocator(allocator), m_capacity(capacity), m_items(items)
    {
    }
    ~CPostEffectTextureTable() override = default;

    IMemoryAllocator* m_allocator;
    int32_t m_capacity;
    S_POST_EFFECT_TEXTURE_ITEM* m_items;
    int32_t m_appended = 0;
};

}  // namespace qmgl
