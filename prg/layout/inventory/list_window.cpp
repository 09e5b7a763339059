#include "layout/inventory/list_window.h"

#include <algorithm>

namespace Layout {

int32_t ClampWindowRow(int32_t selected, int32_t row, int32_t count, int32_t rows)
{
    const int32_t shown = std::min(count, rows);
    if (selected < row)
        row = selected;
    if (selected - row + shown > count)
        row = selected - count + shown;
    return row;
}

int32_t ClampWindowSelection(int32_t selected, int32_t count)
{
    return std::clamp(selected, 0, std::max(count - 1, 0));
}

int32_t MoveWindowRow(int32_t row, int32_t count, int32_t rows, bool movedUp, bool wrapped)
{
    const int32_t lastRow = rows - 1;
    if (movedUp)
        return wrapped ? std::min(count, lastRow) : std::max(row - 1, 0);
    return wrapped ? 0 : std::min(row + 1, lastRow);
}

}  // namespace Layout
