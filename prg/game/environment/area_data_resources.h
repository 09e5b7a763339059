// The environment areas' data resources (XML area files: ".lad", ".wad",
// ".rad") as the load sets make them: data resources from (path,
// allocator), set up on the update thread. The light, wind and rain areas
// live in light/light_area_data.h, wind_area_data.h and rain_area_data.h.
#pragma once
#include "game/environment/light/light_area_data.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/rain_area_data.h"
