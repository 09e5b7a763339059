// An engine-core file that reaches into the game: the layer check must refuse it.
#include "host/os/climbs.h"
#include "system/memory/arenas.h"
