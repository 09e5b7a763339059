// The window of the inventory's scrolling lists: of n entries, v =
// min(n, rows) are shown, starting at entry s - r, where s is the selected
// entry and r the window row that shows it. The ghost list and the item
// list show seven rows, the camera's lens enhancement list six.
//
// Thread rules: none (pure functions).
#pragma once
#include <cstdint>

namespace Layout {

// The row r kept inside the window: lowered to s when above it, and moved
// so that the window never runs past the end of the list.
int32_t ClampWindowRow(int32_t selected, int32_t row, int32_t count, int32_t rows);
// The row after a cursor move, before ClampWindowRow: up one (not below 0),
// up with wrap to min(n, rows - 1), down one (not beyond rows - 1), down
// with wrap to 0.
int32_t MoveWindowRow(int32_t row, int32_t count, int32_t rows, bool movedUp, bool wrapped);
// The selected entry kept inside a list of `count` entries (0 when empty).
int32_t ClampWindowSelection(int32_t selected, int32_t count);
// The first shown entry: s - r.
inline int32_t FirstWindowEntry(int32_t selected, int32_t row) { return selected - row; }

}  // namespace Layout
