#include "menu/menu_inside.h"

#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Menu {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kMenuItemsTag{48, 0};
// An empty item slot.
constexpr int32_t kNoMenuItem = -1;

}  // namespace

bool MenuInside::Init(int32_t kind, int32_t capacity, int32_t selected, bool wrap)
{
    if (m_initialized || capacity < 0)
        return false;
    int32_t* items = nullptr;
    if (capacity > 0) {
        qmgl::IMemoryAllocator* arena = System::get_menu_allocator();
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(int32_t);
        items = arena != nullptr ? static_cast<int32_t*>(arena->Allocate(bytes, &kMenuItemsTag)) : nullptr;
        if (items == nullptr) {
            System::OnAllocationFailure();
            return false;
        }
        for (int32_t i = 0; i < capacity; ++i)
            items[i] = kNoMenuItem;
    }
    m_items = items;
    m_count = 0;
    m_kind = kind;
    m_capacity = capacity;
    m_selected = selected;
    m_wrap = wrap;
    m_initialized = true;
    return true;
}

bool MenuInside::Push(int32_t value)
{
    if (IsFull())
        return false;
    m_items[m_count++] = value;
    return true;
}

void MenuInside::Release()
{
    if (m_items != nullptr)
        if (qmgl::IMemoryAllocator* arena = System::get_menu_allocator())
            arena->Free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_initialized = false;
}

int32_t MenuInside::ItemAt(int32_t position) const
{
    return Holds(position) ? m_items[position] : 0;
}

int32_t MenuInside::IndexOfValue(int32_t value) const
{
    for (int32_t i = 0; i < m_count; ++i)
        if (m_items[i] == value)
            return i;
    return 0;
}

void MenuInside::SelectIndex(int32_t position)
{
    if (Holds(position))
        m_selected = m_items[position];
}

void MenuInside::SetItemAt(int32_t position, int32_t value)
{
    if (!Holds(position))
        return;
    m_items[position] = value;
    m_selected = value;
}

}  // namespace Menu
