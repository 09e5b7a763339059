// Where each menu's cursor was when the menu was last left, kept for the
// whole run (never saved): one pair per menu id, both -1 (nothing
// remembered) at program start. The pair means (x, y) for a menu without
// insides, (selected value, row) for a menu of rows and (column, selected
// value) for a menu of columns.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Menu {

// Nothing remembered.
constexpr int32_t kNotRemembered = -1;

struct CursorMemory {
    int32_t first = kNotRemembered;
    int32_t second = kNotRemembered;
};

// The pair of a menu id; {-1, -1} outside 0-36.
CursorMemory GetCursorMemory(int32_t menuId);
// Outside 0-36: ignored.
void SetCursorMemoryFirst(int32_t menuId, int32_t value);
void SetCursorMemorySecond(int32_t menuId, int32_t value);
void ClearCursorMemoryOf(int32_t menuId);
// Every pair back to nothing remembered (a new run; tests).
void ClearAllCursorMemory();

}  // namespace Menu
