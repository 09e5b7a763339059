#include "layout/map/detail/detail_map_area.h"

#include "layout/map/inventory_map_manager.h"

namespace Layout {
namespace {

// The plan is drawn at three quarters of the area's zoom.
constexpr float kPlanZoomFactor = 0.75f;
constexpr int32_t kWholeStageMaps[] = {19, 24, 26, 27};

}  // namespace

Map::FloorInfo GetShownAreaRecord()
{
    Map::FloorInfo area{};
    Map::InventoryMapManager::GetInstance()->GetFloorInfo(&area);
    return area;
}

DetailMapPlacement PlacementOf(const Map::FloorInfo& area)
{
    DetailMapPlacement p{};
    for (int32_t i = 0; i < 3; ++i) {
        p.offset[i] = area.layoutOffset[i];
        p.origin[i] = area.worldOrigin[i];
    }
    p.scale = area.scale;
    p.rotationDegrees = area.rotation;
    return p;
}

float PlanScaleOf(const Map::FloorInfo& area) { return area.extra * kPlanZoomFactor; }

bool HasPlan(const Map::FloorInfo& area) { return area.scale != 0.0f && PlanScaleOf(area) != 0.0f; }

bool IsWholeStageMap(int32_t stage)
{
    for (int32_t s : kWholeStageMaps)
        if (s == stage)
            return true;
    return false;
}

}  // namespace Layout
