// The menus reaching into the cutscene players above them: refused.
#include "effect/effect_manager.h"
#include "menu/menu_services.h"
#include "rtm/rtm_event_player.h"
