// Menu::GetMenuStateName: the name a menu state goes by in the game's
// milestone lines ("menu: pause opens").
//
// Thread rules: constants; any thread.
#pragma once
#include <cstdint>

namespace Menu {

// The state's name; "unknown" outside the state ids.
const char* GetMenuStateName(int32_t id);

}  // namespace Menu
