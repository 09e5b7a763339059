// The game world reaching into the behaviours above it: refused.
#include "act/blackboard.h"
#include "game/ghost/ghost_manager.h"
#include "layout/layout_manager.h"
