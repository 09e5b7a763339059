// The zone's data resources: route-search data ("_route.bin",
// game/route_search/route_search_resource.h) and stage-area data (".sad",
// system/stage_area_data.h).
#pragma once
#include "game/route_search/route_search_resource.h"
#include "system/stage_area_data.h"
