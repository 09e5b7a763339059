// How the in-game scene sets up the map states for each way the map is
// opened: the overview's mode, the first detail page's two options
// (standalone: opened from play, not from the inventory; quick: the timed
// presentation of the current map point) and the second detail page (the
// one the overview opens), which is made the sub-screen page (state id 5)
// before it is registered, and its quick option. The map-all view of the
// story leaves both detail pages as they are.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Menu {
class StateInventoryMapAll;
class StateInventoryMapDetail;
}  // namespace Menu

namespace Game::IngameMenu {

enum class MapView : int32_t { kInventory = 0, kMap = 1, kStoryMap = 2, kStoryMapAll = 3 };

struct MapViewSettings {
    int32_t mapAllMode;
    bool setsDetails;  // false: both detail pages unchanged
    bool detailStandalone;
    bool detailQuick;
    bool secondQuick;
};

const MapViewSettings& GetMapViewSettings(MapView view);

void ApplyMapViewSettings(MapView view, Menu::StateInventoryMapAll& mapAll, Menu::StateInventoryMapDetail& detail,
                          Menu::StateInventoryMapDetail& second);

}  // namespace Game::IngameMenu
