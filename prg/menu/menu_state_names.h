// Menu::GetMenuStateName and GetMenuListName: the names a menu state and a
// menu list model go by in the game's milestone lines ("menu: pause opens",
// "menu: pause cursor at 0, 2").
//
// Thread rules: constants; any thread.
#pragma once
#include <cstdint>

namespace Menu {

// The state's name; "unknown" outside the state ids.
const char* GetMenuStateName(int32_t id);
// The list model's name; "unknown" outside the menu ids.
const char* GetMenuListName(int32_t menuId);

}  // namespace Menu
