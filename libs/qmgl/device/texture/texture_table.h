// A texture binding table: one texture record per slot and one slot
// pointer per slot. A new table's slots point at its own records; a clone
// starts with the same slot pointers as its source (it samples what the
// source's records hold) until its slots are reset or pointed elsewhere.
// Users point a slot at another texture's record to bind it.
//
// Made by CGraphicsDevice::CreateTextureTable / CloneTextureTable from the
// device allocator with one reference; Destroy gives the block back.
//
// Thread rules: owned by one thread at a time, like the display list it
// feeds.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;
struct S_TEXTURE;

class CTextureTable final : public CResource {
public:
    // Tables of more slots are refused.
    static constexpr uint32_t kMaxSlots = 4096;

    // `slotCount` slots from `allocator`, each pointing at its own cleared
    // record; count 1. Null for 0 or too many slots, or without memory.
    static CTextureTable* Create(IMemoryAllocator* allocator, uint32_t slotCount);
    // A table of the source's size whose slots point where the source's do.
    static CTextureTable* Clone(IMemoryAllocator* allocator, const CTextureTable& source);

    uint32_t GetSlotCount() const { return m_slotCount; }
    // What slot `index` points at; null past the slots.
    const S_TEXTURE* GetSlot(uint32_t index) const { return index < m_slotCount ? m_slots[index] : nullptr; }
    // The table's own record of slot `index`; null past the slots.
    S_TEXTURE* GetEntry(uint32_t index) const;
    // Points slot `index` at `texture` (null: back at its own record);
    // false past the slots.
    bool SetSlot(uint32_t index, const S_TEXTURE* texture);
    // Points every slot back at its own record.
    void ResetSlots();

    void Destroy() override;

private:
    CTextureTable(IMemoryAllocator* allocator, uint32_t slotCount, S_TEXTURE* entries, const S_TEXTURE** slots);
    ~CTextureTable() override = default;

    IMemoryAllocator* m_allocator;
    uint32_t m_slotCount;
    S_TEXTURE* m_entries;
    const S_TEXTURE** m_slots;
};

}  // namespace qmgl
