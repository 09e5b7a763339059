// The layouts reaching into the game world above them: refused.
#include "game/ghost/ghost_manager.h"
#include "item/item_object.h"
#include "layout/layout_manager.h"
