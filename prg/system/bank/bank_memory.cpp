#include "system/bank/bank_memory.h"

#include <new>

#include "qmgl/core/debug_check.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace System {
namespace {

// Alignment of a bank block.
constexpr uint64_t kBankBlockAlignment = 32;

}  // namespace

BankMemory::~BankMemory()
{
    Reset();
}

void BankMemory::Initialize(uint64_t stride, int32_t slotCount,
                            qmgl::IMemoryAllocator* allocator)
{
    // A second layout without a reset would lose the first block and array.
    Reset();
    m_stride = stride;
    m_slotCount = slotCount;
    m_blockAllocator = allocator;
    if (slotCount <= 0)
        return;

    qmgl::IMemoryAllocator* game = get_game_allocator();
    void* slots = game != nullptr ? game->AllocateAligned(sizeof(Slot) * static_cast<uint64_t>(slotCount),
                                                          alignof(Slot), &qmgl::kDefaultTag)
                                  : nullptr;
    if (slots == nullptr) {
        OnAllocationFailure();
    } else {
        m_slots = static_cast<Slot*>(slots);
        for (int32_t i = 0; i < slotCount; ++i)
            ::new (static_cast<void*>(m_slots + i)) Slot();
    }

    // The size in 64 bits; a product that does not fit is no block.
    const uint64_t count = static_cast<uint64_t>(slotCount);
    void* block = nullptr;
    if (allocator != nullptr && stride <= UINT64_MAX / count)
        block = allocator->AllocateAligned(stride * count, kBankBlockAlignment, &qmgl::kDefaultTag);
    if (block == nullptr)
        OnAllocationFailure();
    m_block = static_cast<unsigned char*>(block);
}

QuickAllocator* BankMemory::AcquireSlots(int32_t slotIndex, int32_t count)
{
    if (m_slots == nullptr || slotIndex < 0 || slotIndex >= m_slotCount) {
        QM_DEBUG_FAIL("bank slot outside the bank");
        return nullptr;
    }
    Slot& slot = m_slots[slotIndex];
    if (slot.inUse)
        return &slot.allocator;

    // A run reaching past the last slot would let the allocator write past
    // the block: it ends with the block instead.
    const int32_t slotsLeft = m_slotCount - slotIndex;
    if (count > slotsLeft) {
        QM_DEBUG_FAIL("bank run past the last slot");
        count = slotsLeft;
    }
    if (count < 0)
        count = 0;
    if (m_block != nullptr) {
        slot.allocator.SetBuffer(m_block + static_cast<uint64_t>(slotIndex) * m_stride,
                                 static_cast<uint64_t>(count) * m_stride);
    } else {
        slot.allocator.SetBuffer(nullptr, 0);
    }
    slot.inUse = true;
    return &slot.allocator;
}

QuickAllocator* BankMemory::FindSlot(int32_t slotIndex)
{
    if (m_slots == nullptr || slotIndex < 0 || slotIndex >= m_slotCount)
        return nullptr;
    Slot& slot = m_slots[slotIndex];
    return slot.inUse ? &slot.allocator : nullptr;
}

void BankMemory::ReleaseSlot(int32_t slotIndex)
{
    if (m_slots == nullptr || slotIndex < 0 || slotIndex >= m_slotCount)
        return;
    Slot& slot = m_slots[slotIndex];
    if (!slot.inUse)
        return;
    slot.allocator.Reset();
    slot.inUse = false;
}

void BankMemory::Reset()
{
    if (m_block != nullptr && m_blockAllocator != nullptr)
        m_blockAllocator->Free(m_block);
    if (m_slots != nullptr) {
        for (int32_t i = 0; i < m_slotCount; ++i)
            m_slots[i].~Slot();
        if (qmgl::IMemoryAllocator* game = get_game_allocator())
            game->Free(m_slots);
    }
    m_stride = 0;
    m_slotCount = -1;
    m_slots = nullptr;
    m_block = nullptr;
    m_blockAllocator = nullptr;
}

}  // namespace System
