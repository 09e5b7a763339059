// Map::InventoryMapManager: the map cursor of the map the inventory and
// the menus show. Scenes and menus place it, zone loading sets its stage,
// event scripts select a map point on it, and the player pages through
// floors with it.
//
// Thread rules: update thread only.
#pragma once

#include "layout/map/map_manager.h"

namespace Map {

class InventoryMapManager final : public MapManager {
public:
    // Built on first use (which runs the shared state's reset).
    static InventoryMapManager* GetInstance();
    // Empties the pin list and forgets the instance; nothing without one.
    // The singleton invalidation does the same.
    static void Release();
    // The shared map state's reset that a cursor's construction runs
    // (ResetMapState); no instance needed.
    static void ClearTables();
    // Forgets the selected map point.
    void ClearSelections() { SetPointKey(0); }

    ~InventoryMapManager();
};

}  // namespace Map
