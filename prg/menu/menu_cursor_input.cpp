// The per-frame cursor step of a menu list model: reading the pad, moving
// and wrapping the cursor, stepping past unavailable cells, and the
// decided and cancelled events.
#include "menu/menu_base.h"

#include "menu/menu_state_names.h"
#include "system/milestone_report.h"

namespace Menu {

int32_t MenuBase::ClampOrWrap(int32_t value, int32_t min, int32_t max, bool wrap, bool& wrapped)
{
    if (value < min) {
        if (!wrap)
            return min;
        wrapped = true;
        return max;
    }
    if (value > max) {
        if (!wrap)
            return max;
        wrapped = true;
        return min;
    }
    return value;
}

void MenuBase::FitToGrid(MenuCursor& cursor, bool& wrappedX, bool& wrappedY) const
{
    // With wrap on fresh press a held, repeating button or the stick stops
    // at the edge; only a press in this very frame wraps.
    const bool allowX = m_wrapX && (!m_wrapOnFreshPress || m_input.freshHorizontal);
    const bool allowY = m_wrapY && (!m_wrapOnFreshPress || m_input.freshVertical);
    // An empty dimension keeps the cursor on 0.
    const int32_t lastX = m_columns > 0 ? m_columns - 1 : 0;
    const int32_t lastY = m_rows > 0 ? m_rows - 1 : 0;
    cursor.x = ClampOrWrap(cursor.x, 0, lastX, allowX, wrappedX);
    cursor.y = ClampOrWrap(cursor.y, 0, lastY, allowY, wrappedY);
}

void MenuBase::HandleCursorInput(MenuCursor& cursor)
{
    if (cursor.inputOff)
        return;
    m_input = ReadMenuInput(m_inputSource);
    cursor.changed = cursor.forceChange;
    if (!cursor.decided && !cursor.cancelled) {
        const int32_t ox = cursor.x;
        const int32_t oy = cursor.y;
        // Right wins over left and up over down.
        if (m_axisLock != kAxisLockHorizontal) {
            cursor.movedRight = m_input.right;
            cursor.movedLeft = !m_input.right && m_input.left;
            if (cursor.movedRight)
                ++cursor.x;
            else if (cursor.movedLeft)
                --cursor.x;
        }
        if (m_axisLock != kAxisLockVertical) {
            cursor.movedUp = m_input.up;
            cursor.movedDown = !m_input.up && m_input.down;
            if (cursor.movedUp)
                --cursor.y;
            else if (cursor.movedDown)
                ++cursor.y;
        }
        bool wrappedX = false;
        bool wrappedY = false;
        FitToGrid(cursor, wrappedX, wrappedY);
        cursor.changed = cursor.x != ox || cursor.y != oy || cursor.forceChange;
        if (cursor.changed)
            cursor.changed = StepCursor(cursor, ox, oy, wrappedX, wrappedY);
        cursor.wrappedX = wrappedX;
        cursor.wrappedY = wrappedY;
    }
    cursor.forceChange = false;
    if (m_input.decide)
        Decide(cursor.number);
    else if (m_input.cancel)
        Cancel(cursor.number);
}

bool MenuBase::StepCursor(MenuCursor& cursor, int32_t ox, int32_t oy, bool& wrappedX, bool& wrappedY)
{
    // One cell per round; the step count bounds the walk at columns x rows
    // cells, as deep as a recursion of one call per cell would go.
    const int64_t limit = static_cast<int64_t>(m_columns) * m_rows;
    for (;;) {
        ++cursor.stepCount;
        if (cursor.stepCount > limit) {
            cursor.stepCount = 0;
            cursor.x = ox;
            cursor.y = oy;
            return false;
        }
        if (cursor.x >= 0 && cursor.y >= 0 && cursor.x < m_columns && cursor.y < m_rows &&
            !IsUnavailable(cursor.x, cursor.y)) {
            cursor.stepCount = 0;
            return true;
        }
        const int32_t px = cursor.x;
        const int32_t py = cursor.y;
        if (!m_staggeredStep) {
            if (cursor.movedRight)
                ++cursor.x;
            else if (cursor.movedLeft)
                --cursor.x;
            if (cursor.movedUp)
                --cursor.y;
            else if (cursor.movedDown)
                ++cursor.y;
        } else if (cursor.movedLeft) {
            --cursor.y;
            cursor.movedLeft = false;
            cursor.movedUp = true;
        } else if (cursor.movedUp) {
            --cursor.x;
            cursor.movedUp = false;
            cursor.movedLeft = true;
        } else if (cursor.movedDown) {
            --cursor.x;
            cursor.movedDown = false;
            cursor.movedLeft = true;
        }
        const bool horizontal = cursor.movedRight || cursor.movedLeft;
        const bool vertical = cursor.movedUp || cursor.movedDown;
        if (horizontal && vertical)
            ++cursor.stepCount;
        FitToGrid(cursor, wrappedX, wrappedY);
        if ((horizontal && cursor.x == px) || (vertical && cursor.y == py)) {
            cursor.stepCount = 0;
            cursor.x = ox;
            cursor.y = oy;
            return false;
        }
    }
}

void MenuBase::Decide(int32_t cursorNumber)
{
    if (cursorNumber == 0 && IsUnavailable(m_cursor.x, m_cursor.y))
        return;
    m_cursor.decided = true;
}

void MenuBase::Cancel(int32_t /*cursorNumber*/)
{
    m_cursor.cancelled = true;
}

void MenuBase::Update()
{
    if (m_locked)
        return;
    const int32_t ox = m_cursor.x;
    const int32_t oy = m_cursor.y;
    ProcessInput();
    SyncSelection(ox, oy);
    // A script that walks a menu sees where each move left the cursor: a
    // row that takes no decide, or a page that opens nothing, is otherwise
    // silent.
    if (m_cursor.changed)
        System::ReportMilestone("menu: %s cursor at %d, %d", GetMenuListName(m_menuId), m_cursor.x, m_cursor.y);
    OnCursorEvent();
}

void MenuBase::SetCursor(int32_t x, int32_t y, int32_t /*cursorNumber*/, bool markChanged, bool sync)
{
    if (x == m_cursor.x && y == m_cursor.y)
        return;
    if (markChanged) {
        m_cursor.changed = true;
        m_cursor.forceChange = true;
    }
    const int32_t ox = m_cursor.x;
    const int32_t oy = m_cursor.y;
    m_cursor.x = x;
    m_cursor.y = y;
    if (sync)
        SyncSelection(ox, oy);
}

void MenuBase::SetCursorColumn(int32_t x, int32_t cursorNumber, bool markChanged, bool sync)
{
    SetCursor(x, m_cursor.y, cursorNumber, markChanged, sync);
}

void MenuBase::SetCursorRow(int32_t y, int32_t cursorNumber, bool markChanged, bool sync)
{
    SetCursor(m_cursor.x, y, cursorNumber, markChanged, sync);
}

}  // namespace Menu
