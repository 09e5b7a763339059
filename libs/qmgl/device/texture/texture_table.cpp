#include "qmgl/device/texture/texture_table.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

namespace {

constexpr uint64_t kAlignment = 16;

constexpr uint64_t AlignTableBlock(uint64_t value) { return (value + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

CTextureTable::CTextureTable(IMemoryAllocator* allocator, uint32_t slotCount, S_TEXTURE* entries,
                             const S_TEXTURE** slots)
    : m_allocator(allocator), m_slotCount(slotCount), m_entries(entries), m_slots(slots)
{
    ResetSlots();
}

CTextureTable* CTextureTable::Create(IMemoryAllocator* allocator, uint32_t slotCount)
{
    if (allocator == nullptr || slotCount == 0 || slotCount > kMaxSlots)
        return nullptr;
    // One block: the table, the records, the slot pointers.
    const uint64_t entriesAt = AlignTableBlock(sizeof(CTextureTable));
    const uint64_t slotsAt = AlignTableBlock(entriesAt + uint64_t{slotCount} * sizeof(S_TEXTURE));
    const uint64_t bytes = slotsAt + uint64_t{slotCount} * sizeof(S_TEXTURE*);
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(bytes, kAlignment, &kDeviceTag));
    if (block == nullptr)
        return nullptr;
    auto* entries = reinterpret_cast<S_TEXTURE*>(block + entriesAt);
    auto* slots = reinterpret_cast<const S_TEXTURE**>(block + slotsAt);
    auto* table = new (block) CTextureTable(allocator, slotCount, entries, slots);
    table->SetReferenceCount(1);
    return table;
}

CTextureTable* CTextureTable::Clone(IMemoryAllocator* allocator, const CTextureTable& source)
{
    CTextureTable* table = Create(allocator, source.m_slotCount);
    if (table != nullptr)
        for (uint32_t i = 0; i < source.m_slotCount; ++i)
            table->m_slots[i] = source.m_slots[i];
    return table;
}

bool CTextureTable::SetSlot(uint32_t index, const S_TEXTURE* texture)
{
    if (index >= m_slotCount)
        return false;
    m_slots[index] = texture != nullptr ? texture : m_entries + index;
    return true;
}

void CTextureTable::ResetSlots()
{
    for (uint32_t i = 0; i < m_slotCount; ++i)
        m_slots[i] = m_entries + i;
}

void CTextureTable::Destroy()
{
    IMemoryAllocator* owner = m_allocator;
    this->~CTextureTable();
    owner->Free(this);
}

CTextureTable* CGraphicsDevice::CreateTextureTable(uint32_t slotCount)
{
    return CTextureTable::Create(m_deviceAllocator, slotCount);
}

CTextureTable* CGraphicsDevice::CloneTextureTable(const CTextureTable* table)
{
    return table != nullptr ? CTextureTable::Clone(m_deviceAllocator, *table) : nullptr;
}

S_TEXTURE* CTextureTable::GetEntry(uint32_t index) const
{
    return index < m_slotCount ? m_entries + index : nullptr;
}

}  // namespace qmgl
