#include "app/ingame/ingame_map_views.h"

#include "menu/inventory_map/state_inventory_map_all.h"
#include "menu/inventory_map/state_inventory_map_detail.h"

namespace Game::IngameMenu {
namespace {

using Menu::StateInventoryMapAll;

// Indexed by MapView.
constexpr MapViewSettings kMapViewSettings[] = {
    {StateInventoryMapAll::kModeInteractive, true, false, false, false},  // inventory
    {StateInventoryMapAll::kModeInteractive, true, true, false, false},   // map button
    {StateInventoryMapAll::kModeAutoMove, true, true, true, true},        // story map
    {StateInventoryMapAll::kModeTimed, false, false, false, false},       // story map-all
};

}  // namespace

const MapViewSettings& GetMapViewSettings(MapView view)
{
    return kMapViewSettings[static_cast<int32_t>(view)];
}

void ApplyMapViewSettings(MapView view, Menu::StateInventoryMapAll& mapAll, Menu::StateInventoryMapDetail& detail,
                          Menu::StateInventoryMapDetail& second)
{
    const MapViewSettings& settings = GetMapViewSettings(view);
    mapAll.SetMode(settings.mapAllMode);
    if (!settings.setsDetails)
        return;
    detail.SetStandalone(settings.detailStandalone);
    detail.SetQuick(settings.detailQuick);
    // Wherever the details are set, the second page is the sub-screen's.
    second.SetSubScreen(true);
    second.SetQuick(settings.secondQuick);
}

}  // namespace Game::IngameMenu
