// Menu::MenuInside: one row or one column of a menu grid, a bounded list of
// item values (small integers the screen chooses) with the value last
// selected in it. The item array comes from the menu arena once per menu
// opening and goes back on Release.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Menu {

enum MenuInsideKind : int32_t {
    kInsidePlain = 0,
    // Entering it keeps the cursor's position even past its last item.
    kInsideOpenEnd = 1,
    // Entering it puts the cursor on its selected value.
    kInsideRemembers = 2,
};

class MenuInside {
public:
    MenuInside() = default;
    ~MenuInside() { Release(); }
    MenuInside(const MenuInside&) = delete;
    MenuInside& operator=(const MenuInside&) = delete;

    // Count 0, the four values stored and `capacity` items of -1; false when
    // the inside was set up already, the capacity is negative or the menu
    // arena has no room.
    bool Init(int32_t kind, int32_t capacity, int32_t selected, bool wrap);
    // Appends unless full (false then).
    bool Push(int32_t value);
    void Release();

    bool IsFull() const { return m_count >= m_capacity; }
    int32_t GetCount() const { return m_count; }
    int32_t GetKind() const { return m_kind; }
    bool GetWrap() const { return m_wrap; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetSelected() const { return m_selected; }
    void SetSelected(int32_t value) { m_selected = value; }

    // The value at a position; 0 outside 0..count-1.
    int32_t ItemAt(int32_t position) const;
    // The first position holding the value; 0 when none does.
    int32_t IndexOfValue(int32_t value) const;
    int32_t IndexOfSelected() const { return IndexOfValue(m_selected); }
    // Selects the value at a position; ignored outside 0..count-1.
    void SelectIndex(int32_t position);
    // Overwrites the value at a position and selects it; ignored outside
    // 0..count-1.
    void SetItemAt(int32_t position, int32_t value);

private:
    bool Holds(int32_t position) const { return position >= 0 && position < m_count; }

    int32_t m_kind = kInsidePlain;
    int32_t m_capacity = 0;
    int32_t m_selected = -1;
    int32_t m_count = 0;
    bool m_wrap = true;
    bool m_initialized = false;
    int32_t* m_items = nullptr;  // menu arena
};

}  // namespace Menu
