// Putting the shown map location back on the player: the zones without a
// room map show their own stage from area 0, the others the player's room,
// and the fallback location stands in for a missing character or room.
#include "menu/inventory_map/map_location_reset.h"

#include <gtest/gtest.h>

#include "layout/map/inventory_map_manager.h"
#include "prg/menu/menu_state_rig.h"

namespace {

class MapLocationResetTest : public menutest::MenuStateRig {
protected:
    void TearDown() override
    {
        Map::InventoryMapManager::Release();
        TearDownRig();
    }
};

TEST_F(MapLocationResetTest, StageMapZonesShowTheirStageAndOthersThePlayersRoom)
{
    struct Case {
        const char* name;
        int32_t zone;
        int32_t playerLocation;
        int32_t stage, area, room;
    };
    const Case cases[] = {
        {"zone 19", 19, 1302005, 19, 0, 0},
        {"zone 24", 24, 1302005, 24, 0, 0},
        {"zone 26", 26, -1, 26, 0, 0},
        {"zone 27", 27, 1302005, 27, 0, 0},
        {"zone 25 is a room map", 25, 1302005, 13, 2, 5},
        {"room of the player", 13, 301004, 3, 1, 4},
        {"no character or room", 13, -1, 29, 0, 0},
    };
    Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
    for (const Case& c : cases) {
        map->SetLocationCode(101001);
        services.zone = c.zone;
        services.playerLocation = c.playerLocation;
        Menu::ResetMapLocationToPlayer();
        EXPECT_EQ(map->GetMapStageId(), c.stage) << c.name;
        EXPECT_EQ(map->GetMapArea(), c.area) << c.name;
        EXPECT_EQ(map->GetRoom(), c.room) << c.name;
    }
}

}  // namespace
