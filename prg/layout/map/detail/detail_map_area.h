// What the detail map page reads of the shown map area: the area record of
// the inventory map cursor, its placement for the world-to-map matrices,
// and the plan scale (the area zoom x 0.75) all five layouts share.
//
// Thread rules: update thread only (the map state is).
#pragma once
#include <cstdint>

#include "layout/map/detail_map_geometry.h"
#include "layout/map/map_floor_info.h"

namespace Layout {

// The shown area's record (the default record outside the stage's list).
Map::FloorInfo GetShownAreaRecord();
DetailMapPlacement PlacementOf(const Map::FloorInfo& area);
// The zoom of the record x 0.75.
float PlanScaleOf(const Map::FloorInfo& area);
// The record places a plan: its map scale and its plan scale are not 0. The
// placeholder and the maps without placement data have neither, and no
// point maps between the world and their plan.
bool HasPlan(const Map::FloorInfo& area);
// Map stages whose page shows a fixed name in place of the rooms, and
// whose zones keep the player pointer at the window centre.
bool IsWholeStageMap(int32_t stage);

}  // namespace Layout
