// Building, releasing and placing the grid of a menu list model: insides
// and items, unavailable cells, Reset's cursor placement from the cursor
// memory and the selection that follows the cursor.
#include "menu/menu_base.h"

#include <cstring>
#include <new>

#include "menu/menu_cursor_memory.h"
#include "menu/menu_inside.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Menu {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kMenuGridTag{48, 0};
// The unavailable-cell array grows from this many cells, doubling.
constexpr int32_t kFirstUnavailableCapacity = 8;

// The last index of a dimension; 0 for an empty one, so that an empty grid
// keeps the cursor on 0.
int32_t LastMenuIndex(int32_t count)
{
    return count > 0 ? count - 1 : 0;
}

bool MenuCellBefore(const MenuCell& a, const MenuCell& b)
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

int32_t ClampMenuIndex(int32_t value, int32_t count)
{
    if (value < 0)
        return 0;
    const int32_t last = LastMenuIndex(count);
    return value > last ? last : value;
}

}  // namespace

MenuBase::~MenuBase()
{
    MenuBase::Clear();
    if (m_unavailable != nullptr)
        if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
            arena->Free(m_unavailable);
}

MenuInside* MenuBase::InsideAt(int32_t index) const
{
    return m_insides != nullptr && index >= 0 && index < m_insideCount ? &m_insides[index] : nullptr;
}

bool MenuBase::CreateInsides(int32_t orientation, int32_t count, bool wrap)
{
    if (m_hasInsides || count < 0)
        return false;
    m_hasInsides = true;
    m_orientation = orientation;
    m_insideCount = 0;
    if (orientation == kInsidesAreColumns)
        m_wrapX = wrap;
    else
        m_wrapY = wrap;
    if (count == 0)
        return true;
    qmgl::IMemoryAllocator* arena = System::get_menu_allocator();
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(MenuInside);
    void* memory = arena != nullptr ? arena->Allocate(bytes, &kMenuGridTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return false;
    }
    m_insides = static_cast<MenuInside*>(memory);
    for (int32_t i = 0; i < count; ++i)
        ::new (&m_insides[i]) MenuInside();
    m_insideCount = count;
    return true;
}

bool MenuBase::InitInside(int32_t inside, int32_t kind, int32_t capacity, int32_t selected, bool wrap)
{
    MenuInside* target = InsideAt(inside);
    return target != nullptr && target->Init(kind, capacity, selected, wrap);
}

bool MenuBase::AddItem(int32_t inside, int32_t value)
{
    MenuInside* target = InsideAt(inside);
    if (target == nullptr)
        return false;
    if (target->IsFull()) {
        qmgl::DebugPrint("[menu]MenuInside is Full\n");
        return false;
    }
    return target->Push(value);
}

bool MenuBase::AddUnavailableCell(int32_t x, int32_t y)
{
    if (m_unavailableCount == m_unavailableCapacity) {
        qmgl::IMemoryAllocator* arena = System::get_game_allocator();
        const int32_t capacity =
            m_unavailableCapacity > 0 ? m_unavailableCapacity * 2 : kFirstUnavailableCapacity;
        const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(MenuCell);
        auto* grown = arena != nullptr ? static_cast<MenuCell*>(arena->Allocate(bytes, &kMenuGridTag)) : nullptr;
        if (grown == nullptr) {
            System::OnAllocationFailure();
            return false;
        }
        if (m_unavailable != nullptr) {
            std::memcpy(grown, m_unavailable, static_cast<size_t>(m_unavailableCount) * sizeof(MenuCell));
            arena->Free(m_unavailable);
        }
        m_unavailable = grown;
        m_unavailableCapacity = capacity;
    }
    // Kept in (y, x) order, so that the cursor's walk past many unavailable
    // cells looks each one up by halving; screens add them in that order,
    // which appends.
    int32_t at = m_unavailableCount;
    while (at > 0 && MenuCellBefore({x, y}, m_unavailable[at - 1]))
        --at;
    if (at > 0 && m_unavailable[at - 1].x == x && m_unavailable[at - 1].y == y)
        return true;
    std::memmove(&m_unavailable[at + 1], &m_unavailable[at],
                 static_cast<size_t>(m_unavailableCount - at) * sizeof(MenuCell));
    m_unavailable[at] = {x, y};
    ++m_unavailableCount;
    return true;
}

bool MenuBase::IsUnavailable(int32_t x, int32_t y) const
{
    int32_t low = 0;
    int32_t high = m_unavailableCount;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (MenuCellBefore(m_unavailable[middle], {x, y}))
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_unavailableCount && m_unavailable[low].x == x && m_unavailable[low].y == y;
}

bool MenuBase::IsCellSelectable(int32_t x, int32_t y, int32_t /*cursorNumber*/) const
{
    return x >= 0 && y >= 0 && x < m_columns && y < m_rows && !IsUnavailable(x, y);
}

void MenuBase::SetGridSize(int32_t columns, int32_t rows)
{
    m_columns = columns > 0 ? columns : 0;
    m_rows = rows > 0 ? rows : 0;
}

int32_t MenuBase::GetSelectedValue(int32_t inside) const
{
    const MenuInside* target = InsideAt(inside);
    return target != nullptr ? target->GetSelected() : kNotRemembered;
}

int32_t MenuBase::GetInsideItem(int32_t inside, int32_t position) const
{
    const MenuInside* target = InsideAt(inside);
    return target != nullptr ? target->ItemAt(position) : 0;
}

int32_t MenuBase::GetInsideCount(int32_t inside) const
{
    const MenuInside* target = InsideAt(inside);
    return target != nullptr ? target->GetCount() : 0;
}

int32_t MenuBase::SelectValue(int32_t inside, int32_t value)
{
    MenuInside* target = InsideAt(inside);
    if (target == nullptr)
        return 0;
    target->SetSelected(value);
    const int32_t position = target->IndexOfValue(value);
    const int32_t found = target->ItemAt(position);
    if (m_orientation == kInsidesAreColumns) {
        m_cursor.y = position;
        SetCursorMemorySecond(m_menuId, found);
    } else {
        m_cursor.x = position;
        SetCursorMemoryFirst(m_menuId, found);
    }
    return found;
}

void MenuBase::SyncSelection(int32_t ox, int32_t oy)
{
    if (!m_cursor.changed)
        return;
    if (!m_hasInsides) {
        SetCursorMemoryFirst(m_menuId, m_cursor.x);
        SetCursorMemorySecond(m_menuId, m_cursor.y);
        return;
    }
    if (m_orientation == kInsidesAreColumns) {
        MenuInside* column = InsideAt(m_cursor.x);
        if (column == nullptr)
            return;
        if (m_cursor.x != ox) {
            m_rows = column->GetCount();
            if (column->GetKind() == kInsideRemembers)
                m_cursor.y = column->IndexOfSelected();
            if (m_cursor.y >= m_rows && column->GetKind() != kInsideOpenEnd)
                m_cursor.y = LastMenuIndex(m_rows);
        }
        SetCursorMemoryFirst(m_menuId, m_cursor.x);
        SetCursorMemorySecond(m_menuId, column->ItemAt(m_cursor.y));
        column->SelectIndex(m_cursor.y);
        m_wrapY = column->GetWrap();
        return;
    }
    MenuInside* row = InsideAt(m_cursor.y);
    if (row == nullptr)
        return;
    if (m_cursor.y != oy) {
        m_columns = row->GetCount();
        if (row->GetKind() == kInsideRemembers)
            m_cursor.x = row->IndexOfSelected();
        if (m_cursor.x >= m_columns && row->GetKind() != kInsideOpenEnd)
            m_cursor.x = LastMenuIndex(m_columns);
    }
    SetCursorMemoryFirst(m_menuId, row->ItemAt(m_cursor.x));
    SetCursorMemorySecond(m_menuId, m_cursor.y);
    row->SelectIndex(m_cursor.x);
    m_wrapX = row->GetWrap();
}

void MenuBase::Reset()
{
    m_cursor.number = 0;
    m_unavailableCount = 0;
    m_locked = false;
    m_cursor.decided = false;
    m_cursor.cancelled = false;
    BuildItems();
    PlaceFromMemory();
}

void MenuBase::PlaceFromMemory()
{
    const CursorMemory memory = GetCursorMemory(m_menuId);
    const bool remembered = memory.first != kNotRemembered && memory.second != kNotRemembered;
    m_cursor.x = 0;
    m_cursor.y = 0;
    if (!m_hasInsides) {
        if (remembered && memory.first >= 0 && memory.second >= 0 && memory.first < m_columns &&
            memory.second < m_rows) {
            m_cursor.x = memory.first;
            m_cursor.y = memory.second;
        }
        return;
    }
    const bool columns = m_orientation == kInsidesAreColumns;
    // The inside the cursor opens on: 0, or the remembered one.
    const int32_t index = !remembered ? 0 : ClampMenuIndex(columns ? memory.first : memory.second, m_insideCount);
    MenuInside* inside = InsideAt(index);
    const int32_t count = inside != nullptr ? inside->GetCount() : 0;
    int32_t position = 0;
    if (inside != nullptr && count > 0) {
        position = !remembered ? inside->IndexOfSelected()
                               : inside->IndexOfValue(columns ? memory.second : memory.first);
        inside->SelectIndex(position);
    }
    if (columns) {
        m_columns = m_insideCount;
        m_rows = count;
        m_cursor.x = index;
        m_cursor.y = position;
        if (inside != nullptr)
            m_wrapY = inside->GetWrap();
    } else {
        m_columns = count;
        m_rows = m_insideCount;
        m_cursor.x = position;
        m_cursor.y = index;
        if (inside != nullptr)
            m_wrapX = inside->GetWrap();
    }
}

void MenuBase::ReleaseInsides()
{
    if (m_insides == nullptr)
        return;
    for (int32_t i = 0; i < m_insideCount; ++i)
        m_insides[i].~MenuInside();
    if (qmgl::IMemoryAllocator* arena = System::get_menu_allocator())
        arena->Free(m_insides);
    m_insides = nullptr;
}

void MenuBase::Clear()
{
    m_unavailableCount = 0;
    ReleaseInsides();
    m_insideCount = 0;
    m_hasInsides = false;
    m_columns = 1;
    m_rows = 1;
    m_wrapOnFreshPress = false;
    m_locked = false;
    m_staggeredStep = false;
}

void MenuBase::SetLocked(bool locked)
{
    m_locked = locked;
    m_cursor.decided = false;
    m_cursor.cancelled = false;
}

void MenuBase::ClearCursorMemory(int32_t menuId)
{
    ClearCursorMemoryOf(menuId);
}

int32_t MenuBase::GetRememberedX(int32_t menuId)
{
    return GetCursorMemory(menuId).first;
}

int32_t MenuBase::GetRememberedY(int32_t menuId)
{
    return GetCursorMemory(menuId).second;
}

}  // namespace Menu
