// The game's bottom floor reaching into a module above it: refused.
#include "game/ghost/ghost_manager.h"
#include "system/memory/arenas.h"
#include "neighbour.h"
