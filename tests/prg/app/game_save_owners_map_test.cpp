// The map state's place among the save owners: its collect writes the map
// bytes of the block and its distribution hands them back to the map.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "layout/map/sub_screen_map_manager.h"
#include "support/save/map_save_fixture.h"
#include "system/save/save_owners.h"

namespace {

const System::SaveOwner* MapOwner()
{
    size_t count = 0;
    const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(owners[i].name, "map data") == 0)
            return &owners[i];
    return nullptr;
}

TEST(SaveOwnersMap, TheMapOwnerSavesAndRestoresTheMapState)
{
    testsupport::ResetMapForTest();
    const System::SaveOwner* owner = MapOwner();
    ASSERT_NE(owner, nullptr);
    Map::SubScreenMapManager& cursor = Map::SubScreenMapManager::GetInstance();
    cursor.SetMapStageId(3);
    ASSERT_TRUE(cursor.EnterRoom(300004));
    Map::AddPin(2, 9);

    testsupport::MapSaveRecord record;
    owner->collect(record.GameData());
    for (size_t at : record.ChangedFromCanary())
        ASSERT_TRUE(at >= testsupport::kMapSaveBegin && at < testsupport::kMapSaveEnd) << at;
    EXPECT_EQ(record.Byte(testsupport::kCurrentSnapshot + testsupport::SnapshotRoom(4, 4)), 1);

    testsupport::ResetMapForTest();
    ASSERT_EQ(Map::SubScreenMapManager::GetInstance().IsPositionVisited(300004), 0);
    owner->distribute(record.GameData());
    EXPECT_EQ(Map::SubScreenMapManager::GetInstance().IsPositionVisited(300004), 1);
    ASSERT_EQ(Map::GetPinCount(), 1);
    EXPECT_EQ(Map::GetPin(0).value, 9);
    testsupport::ResetMapForTest();
}

}  // namespace
