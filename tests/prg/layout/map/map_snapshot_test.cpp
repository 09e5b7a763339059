// The map's save bytes: what WriteSave writes into a canary record and
// nothing else, a round trip through ReadSave, the new-game bytes of
// ResetSave, the slots a shared map takes, and the checkpoint.
#include "layout/map/map_snapshot.h"

#include <gtest/gtest.h>

#include "layout/map/map_state.h"
#include "layout/map/map_tables.h"
#include "system/save/save_image.h"
#include "prg/layout/map/map_test_rig.h"

namespace {

using testsupport::kCheckpointSnapshot;
using testsupport::kCurrentSnapshot;
using testsupport::kMapEnabledByte;

class MapSnapshotTest : public maptest::MapStateRig {
protected:
    // Rooms, doors, points, flags and nine pins of a played game.
    static void Play()
    {
        Map::MapManager& cursor = Cursor();
        cursor.SetMapStageId(3);
        ASSERT_TRUE(cursor.EnterRoom(300002));
        ASSERT_TRUE(cursor.EnterRoom(302006));
        cursor.SetDoorLocked(300001, true);
        cursor.SetDoorOpened(302007, true);
        cursor.SetPointMarked(300002, true);
        cursor.SetMapStageId(14);
        ASSERT_TRUE(cursor.EnterRoom(1400001));
        for (int32_t i = 0; i < 9; ++i)
            Map::AddPin(16 - i, 100 + i);
    }
};

TEST_F(MapSnapshotTest, WriteSaveTouchesOnlyTheMapsBytes)
{
    Play();
    Map::TakeCheckpoint();
    testsupport::MapSaveRecord record;
    Map::WriteSave(record.GameData());
    const std::vector<size_t> changed = record.ChangedFromCanary();
    ASSERT_FALSE(changed.empty());
    EXPECT_GE(changed.front(), testsupport::kMapSaveBegin);
    EXPECT_LT(changed.back(), testsupport::kMapSaveEnd);
    EXPECT_EQ(record.Byte(kMapEnabledByte), 1);
    for (size_t reserved = 28465; reserved < 28468; ++reserved)
        EXPECT_EQ(record.Byte(reserved), testsupport::SaveImageBuilder::kCanary) << reserved;
    // Both snapshots are whole: the checkpoint was taken before the save
    // serialised, so only the current one holds the last changes too.
    EXPECT_EQ(record.Byte(kCurrentSnapshot + testsupport::SnapshotRoom(4, 2)), 1);
    EXPECT_EQ(record.Byte(kCheckpointSnapshot + testsupport::SnapshotRoom(4, 2)), 0);
    EXPECT_EQ(record.Byte(kCurrentSnapshot + testsupport::SnapshotDoor(4, 1) + 1), 1) << "locked";
    EXPECT_EQ(record.Byte(kCurrentSnapshot + testsupport::SnapshotDoor(6, 7) + 2), 1) << "opened";
    EXPECT_EQ(record.Byte(kCurrentSnapshot + testsupport::SnapshotPoint(4, 2) + 1), 1) << "marked";
    EXPECT_EQ(record.Byte(kCurrentSnapshot + testsupport::SnapshotAreaFlag(7)), 1);
    EXPECT_EQ(record.Word(kCurrentSnapshot + testsupport::SnapshotPin(7)), 9);
    EXPECT_EQ(record.Word(kCurrentSnapshot + testsupport::SnapshotPin(7) + 4), 107);
}

TEST_F(MapSnapshotTest, ReadSaveRestoresTheStateAndTheFirstEightPinsInOrder)
{
    Play();
    std::vector<uint8_t> record(testsupport::SaveImageBuilder::kGameDataSize, 0);
    Map::WriteSave(record.data());
    const std::vector<uint8_t> saved = Saved();

    testsupport::ResetMapForTest();
    ASSERT_NE(Saved(), saved);
    Map::ReadSave(record.data());
    EXPECT_EQ(Saved(), saved);
    ASSERT_EQ(Map::GetPinCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Map::GetPin(i).key, 16 - i) << i;
        EXPECT_EQ(Map::GetPin(i).value, 100 + i) << i;
    }
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    EXPECT_EQ(cursor.IsRoomVisited(2), 1);
    EXPECT_TRUE(cursor.IsDoorLocked(300001));
    EXPECT_TRUE(Map::GetAreaFlag(7));

    record[kMapEnabledByte] = 0;
    Map::ReadSave(record.data());
    EXPECT_FALSE(Map::IsMapEnabled());
}

TEST_F(MapSnapshotTest, AStrayRoomByteReadsAsVisitedNotAsItsValue)
{
    std::vector<uint8_t> record(testsupport::SaveImageBuilder::kGameDataSize, 0);
    Map::WriteSave(record.data());
    // Map 53 is saved in slots 4 and 7; the later slot is the one read last.
    record[kCurrentSnapshot + testsupport::SnapshotRoom(4, 2)] = 0xA5;
    record[kCurrentSnapshot + testsupport::SnapshotRoom(7, 2)] = 0xA5;
    Map::ReadSave(record.data());
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    EXPECT_EQ(cursor.IsRoomVisited(2), 1);
    EXPECT_EQ(cursor.IsRoomVisited(3), 0);
}

TEST_F(MapSnapshotTest, SavedPinsWithoutAValueOrWithAKeyBeyond16AreDropped)
{
    std::vector<uint8_t> record(testsupport::SaveImageBuilder::kGameDataSize, 0);
    Map::ResetSave(record.data());
    const auto pin = [&](size_t index, int32_t key, int32_t value) {
        System::WriteI32(record.data() + kCurrentSnapshot + testsupport::SnapshotPin(index), key);
        System::WriteI32(record.data() + kCurrentSnapshot + testsupport::SnapshotPin(index) + 4, value);
    };
    pin(0, 3, 5);
    pin(1, 17, 5);
    pin(2, 4, -1);
    pin(3, -2, 5);
    pin(4, 16, 0);
    Map::ReadSave(record.data());
    ASSERT_EQ(Map::GetPinCount(), 2);
    EXPECT_EQ(Map::GetPin(0).key, 3);
    EXPECT_EQ(Map::GetPin(1).key, 16);
    EXPECT_EQ(Map::GetPin(2).key, -1) << "beyond the list";
}

TEST_F(MapSnapshotTest, ResetSaveWritesANewGamesBytesAndKeepsThePinKeys)
{
    testsupport::MapSaveRecord record;
    Map::ResetSave(record.GameData());
    for (size_t snapshot : {kCheckpointSnapshot, kCurrentSnapshot}) {
        for (size_t i = 0; i < testsupport::SnapshotAreaFlag(0); ++i)
            ASSERT_EQ(record.Byte(snapshot + i), 0) << snapshot << "+" << i;
        for (int32_t i = 0; i < Map::kAreaFlagCount; ++i)
            EXPECT_EQ(record.Byte(snapshot + testsupport::SnapshotAreaFlag(static_cast<size_t>(i))),
                      Map::GetInitialAreaFlag(i) ? 1 : 0)
                << i;
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(record.Word(snapshot + testsupport::SnapshotPin(i)), static_cast<int32_t>(0xA5A5A5A5)) << i;
            EXPECT_EQ(record.Word(snapshot + testsupport::SnapshotPin(i) + 4), -1) << i;
        }
    }
    EXPECT_EQ(record.Byte(kMapEnabledByte), 1);
    const std::vector<size_t> changed = record.ChangedFromCanary();
    EXPECT_GE(changed.front(), testsupport::kMapSaveBegin);
    EXPECT_LT(changed.back(), testsupport::kMapSaveEnd);
    // The initial flags as the map list has them.
    const bool initial[] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0};
    for (int32_t i = 0; i < Map::kAreaFlagCount; ++i)
        EXPECT_EQ(Map::GetInitialAreaFlag(i), initial[i]) << i;
}

TEST_F(MapSnapshotTest, SlotsRunThroughEveryFloorOfEveryStageRow)
{
    // 43 slots; a map listed in two rows has two slots with one record.
    EXPECT_EQ(Map::GetSlotFloor(0)->mapId, 59);
    EXPECT_EQ(Map::GetSlotFloor(2), Map::GetSlotFloor(0)) << "stage 2 lists map 59 again";
    EXPECT_EQ(Map::GetSlotFloor(4)->mapId, 53);
    EXPECT_EQ(Map::GetSlotFloor(7)->mapId, 53);
    EXPECT_EQ(Map::GetSlotFloor(42)->mapId, -1) << "the placeholder of stage 29";
    EXPECT_EQ(Map::GetSlotFloor(43), nullptr);

    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    ASSERT_TRUE(cursor.EnterRoom(300002));
    EXPECT_EQ(CurrentByte(242), 1);
    EXPECT_EQ(CurrentByte(422), 1);
    EXPECT_EQ(CurrentByte(243), 0);
}

TEST_F(MapSnapshotTest, ACheckpointIsRestoredOnRetry)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    ASSERT_TRUE(cursor.EnterRoom(300002));
    Map::AddPin(4, 1);
    Map::SerializeSnapshot();
    Map::TakeCheckpoint();
    ASSERT_TRUE(cursor.EnterRoom(300003));
    Map::AddPin(5, 1);
    Map::RestoreCheckpoint();
    EXPECT_EQ(cursor.IsRoomVisited(2), 1);
    EXPECT_EQ(cursor.IsRoomVisited(3), 0);
    ASSERT_EQ(Map::GetPinCount(), 1);
    EXPECT_EQ(Map::GetPin(0).key, 4);
}

}  // namespace
