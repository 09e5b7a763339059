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
    // The map marker the screen opens on (-1 none).
    void SetSelectedMarker(int32_t marker) { m_selectedMarker = marker; }
    int32_t GetSelectedMarker() const { return m_selectedMarker; }

private:
    uint32_t m_mapStageId = 0;
    int32_t m_selectedMarker = -1;
};

}  // namespace Map
