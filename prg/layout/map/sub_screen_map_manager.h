// Map::SubScreenMapManager: the map cursor that follows the player. The
// player object moves it into the room the player stands in, zone loading
// sets its stage, door interactions and event scripts mark doors and points
// through it, and the second-screen guide map reads it.
//
// Thread rules: update thread only.
#pragma once

#include "layout/map/map_manager.h"

namespace Map {

class SubScreenMapManager final : public MapManager {
public:
    // Built on first use (which runs the shared state's reset).
    static SubScreenMapManager& GetInstance();
    // Empties the pin list and forgets the instance; nothing without one.
    // The singleton invalidation does the same.
    static void Release();

    ~SubScreenMapManager();
};

}  // namespace Map
