#include "qmgl/scl/pane/text/text_box_slots.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {

namespace {

constexpr char16_t kEmptyText[1] = {0};

}  // namespace

bool CTextBoxSlots::Init(CAllocatorHolder* holder, int32_t count)
{
    Release();
    // A ring without slots has nowhere to write.
    if (holder == nullptr || count < 1)
        return false;
    IMemoryAllocator* allocator = holder->GetAllocator();
    auto* slots =
        static_cast<S_SLOT*>(allocator->AllocateCleared(sizeof(S_SLOT) * static_cast<uint64_t>(count), &kLayoutTag));
    if (slots == nullptr)
        return false;
    CAllocatorHolder::Retain(holder);
    m_holder = holder;
    m_slots = slots;
    m_count = count;
    m_shown = -1;
    m_write = 0;
    return true;
}

void CTextBoxSlots::Release()
{
    if (m_holder == nullptr)
        return;
    IMemoryAllocator* allocator = m_holder->GetAllocator();
    for (int32_t n = 0; n < m_count; ++n) {
        if (m_slots[n].units != nullptr)
            allocator->Free(m_slots[n].units);
    }
    allocator->Free(m_slots);
    CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
    m_slots = nullptr;
    m_count = 0;
    m_shown = -1;
    m_write = 0;
}

const char16_t* CTextBoxSlots::GetSlot(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_slots[index].units != nullptr ? m_slots[index].units : kEmptyText;
}

bool CTextBoxSlots::SetText(const char16_t* text, int32_t length)
{
    bool changed = false;
    if (m_count > 0 && m_write >= 0 && m_write < m_count) {
        S_SLOT& slot = m_slots[m_write];
        if (text == nullptr || text != slot.units) {
            uint32_t units = 0;
            if (text != nullptr) {
                if (length < 0) {
                    while (text[units] != 0)
                        ++units;
                } else {
                    units = static_cast<uint32_t>(length);
                }
            }
            IMemoryAllocator* allocator = m_holder->GetAllocator();
            if (slot.capacity < units + 1) {
                auto* grown = static_cast<char16_t*>(
                    allocator->Allocate((static_cast<uint64_t>(units) + 1) * sizeof(char16_t), &kLayoutTag));
                if (grown != nullptr) {
                    if (slot.units != nullptr)
                        allocator->Free(slot.units);
                    slot.units = grown;
                    slot.capacity = units + 1;
                }
            }
            if (slot.capacity >= units + 1) {
                if (units != 0)
                    std::memcpy(slot.units, text, units * sizeof(char16_t));
                slot.units[units] = 0;
                slot.length = units;
                changed = true;
            }
        }
    }
    m_flags &= ~kFlagMeasured;
    m_flags |= kFlagChanged;
    if (changed)
        m_flags |= kFlagNewString;
    return changed;
}

const char16_t* CTextBoxSlots::GetCurrentText() const
{
    return GetSlot((m_flags & kFlagNewString) != 0 ? m_write : m_shown);
}

const char16_t* CTextBoxSlots::TakeShownText()
{
    if ((m_flags & kFlagNewString) != 0) {
        m_flags &= ~kFlagNewString;
        const int32_t oldWrite = m_write;
        m_shown = m_shown + 1;
        m_write = oldWrite + 1 < m_count ? oldWrite + 1 : 0;
        // Wrapped whenever it reaches the count (one slot included).
        if (m_shown >= m_count)
            m_shown = 0;
    }
    const char16_t* shown = GetSlot(m_shown);
    return shown != nullptr && shown[0] != 0 ? shown : nullptr;
}

}  // namespace qmgl::scl
