// Movie stands on system, graphics and sound.
#include "graphics/renderer.h"
#include "sound/se/se_manager.h"
#include "system/memory/arenas.h"
