// The game's bottom floor reaching into the floors above it: both refused.
#include "game/ghost/ghost_manager.h"
#include "graphics/renderer.h"
#include "system/memory/arenas.h"
#include "neighbour.h"
