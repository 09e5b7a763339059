// Sound stands on system alone, not on graphics beside it: refused.
#include "graphics/renderer.h"
#include "sound/se/se_manager.h"
#include "system/memory/arenas.h"
