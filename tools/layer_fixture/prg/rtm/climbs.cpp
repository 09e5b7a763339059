// The cutscene players reaching into the application above them: refused.
#include "app/application.h"
#include "menu/menu_services.h"
#include "rtm/rtm_event_player.h"
