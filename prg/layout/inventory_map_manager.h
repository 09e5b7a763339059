// Map::InventoryMapManager: the map screen of the inventory menu. This build
// keeps only the map the screen opens on, which the zone manager sets to
// the zone a change moves to; the screen itself comes with the menus.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Map {

class InventoryMapManager {
public:
    static InventoryMapManager* GetInstance();

    void SetMapStageId(uint32_t value) { m_mapStageId = value; }
    uint32_t GetMapStageId() const { return m_mapStageId; }

private:
    uint32_t m_mapStageId = 0;
};

}  // namespace Map
