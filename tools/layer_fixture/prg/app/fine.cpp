// The game may include every layer below it.
#include "host/os/climbs.h"
#include "qmgl/device/graphics_device.h"
#include "system/memory/arenas.h"
