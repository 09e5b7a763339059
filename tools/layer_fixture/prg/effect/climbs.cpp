// The effects reaching into the menus above them: refused.
#include "act/blackboard.h"
#include "effect/effect_manager.h"
#include "menu/menu_services.h"
