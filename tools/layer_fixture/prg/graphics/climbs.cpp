// Graphics reaching into the characters above it: refused.
#include "character/character_manager.h"
#include "graphics/renderer.h"
#include "system/memory/arenas.h"
