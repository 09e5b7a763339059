#include "menu/menu_cursor_memory.h"

#include "menu/menu_ids.h"

namespace Menu {
namespace {

CursorMemory g_cursorMemory[kMenuIdCount];  // all nothing remembered

bool IsMenuId(int32_t menuId)
{
    return menuId >= 0 && menuId < kMenuIdCount;
}

}  // namespace

CursorMemory GetCursorMemory(int32_t menuId)
{
    return IsMenuId(menuId) ? g_cursorMemory[menuId] : CursorMemory{kNotRemembered, kNotRemembered};
}

void SetCursorMemoryFirst(int32_t menuId, int32_t value)
{
    if (IsMenuId(menuId))
        g_cursorMemory[menuId].first = value;
}

void SetCursorMemorySecond(int32_t menuId, int32_t value)
{
    if (IsMenuId(menuId))
        g_cursorMemory[menuId].second = value;
}

void ClearCursorMemoryOf(int32_t menuId)
{
    if (IsMenuId(menuId))
        g_cursorMemory[menuId] = {kNotRemembered, kNotRemembered};
}

void ClearAllCursorMemory()
{
    for (CursorMemory& pair : g_cursorMemory)
        pair = {kNotRemembered, kNotRemembered};
}

}  // namespace Menu
