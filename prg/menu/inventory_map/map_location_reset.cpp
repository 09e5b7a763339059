#include "menu/inventory_map/map_location_reset.h"

#include "layout/inventory/caption_text.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/map/inventory_map_manager.h"
#include "menu/menu_services.h"

namespace Menu {
namespace {

// Zones whose map shows the whole stage, from area 0.
constexpr int32_t kStageMapZones[] = {19, 24, 26, 27};
constexpr int32_t kStageMapArea = 0;

}  // namespace

void ResetMapLocationToPlayer()
{
    Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
    MenuServices* services = GetMenuServices();
    const int32_t zone = services->GetCurrentZone();
    for (int32_t stageZone : kStageMapZones) {
        if (zone != stageZone)
            continue;
        map->SetLocationCode(kMapFallbackLocation);
        map->SetMapStageId(zone);
        map->SetMapArea(kStageMapArea);
        return;
    }
    const int32_t location = services->GetPlayerLocationCode();
    map->SetLocationCode(location >= 0 ? location : kMapFallbackLocation);
}

void SetMapCaption(Layout::InventoryMenuTopLayout* top, const int32_t* messages, int32_t count)
{
    if (top == nullptr)
        return;
    Layout::CaptionText caption;
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            caption.Blank();
        caption.Append(messages[i]);
    }
    top->SetCaptionText(caption.Text());
}

}  // namespace Menu
