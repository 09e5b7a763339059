// The cursor: entering rooms and its gates, the area flags it unlocks, the
// display rules of the reads, floor paging, and ids from event scripts
// that reach no table.
#include "layout/map/map_manager.h"

#include <gtest/gtest.h>

#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "prg/layout/map/map_test_rig.h"

namespace {

using maptest::MapStateRig;

class MapManagerTest : public MapStateRig {};

// Slot of stage 3's first floor (map 53) and of stage 4's (the same map).
constexpr size_t kStage3Floor0Slot = 4;
constexpr size_t kStage4Floor0Slot = 7;

TEST_F(MapManagerTest, EnteringARoomMarksItAndItsDoorsAndPointsInEverySlotOfTheMap)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    ASSERT_TRUE(cursor.EnterRoom(300002));
    EXPECT_EQ(cursor.GetPositionId(), 300002);
    EXPECT_EQ(cursor.IsRoomVisited(2), 1);
    EXPECT_EQ(cursor.IsRoomVisited(3), 0);
    const std::vector<uint8_t> saved = Saved();
    const size_t current = testsupport::kCurrentSnapshot - testsupport::kMapSaveBegin;
    EXPECT_EQ(saved[current + 242], 1);
    EXPECT_EQ(saved[current + testsupport::SnapshotRoom(kStage3Floor0Slot, 2)], 1);
    EXPECT_EQ(saved[current + testsupport::SnapshotRoom(kStage4Floor0Slot, 2)], 1);
    EXPECT_EQ(saved[current + 422], 1) << "the map is listed in stage 4 too";

    // The same record seen through the other cursor on stage 4.
    Map::InventoryMapManager* other = Map::InventoryMapManager::GetInstance();
    other->SetMapStageId(4);
    other->SetFloor(0);
    EXPECT_EQ(other->IsRoomVisited(2), 1);
    EXPECT_EQ(other->IsPositionVisited(300002), 1);

    // Doors and points whose rooms are the entered room become discovered.
    for (int32_t d = 0; d < cursor.GetDoorCount(3, 0); ++d) {
        Map::DoorInfo door{};
        ASSERT_TRUE(cursor.GetDoor(&door, d, 3, 0));
        EXPECT_EQ(door.discovered, door.roomA == 300002 || door.roomB == 300002) << d;
    }
    for (int32_t p = 0; p < cursor.GetPointCount(3, 0); ++p) {
        Map::PointInfo point{};
        ASSERT_TRUE(cursor.GetPoint(&point, p, 3, 0));
        EXPECT_EQ(point.discovered, point.position == 300002) << p;
    }
}

TEST_F(MapManagerTest, IdsOutsideTheCursorsStageOrTheFloorsListsChangeNothing)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    const std::vector<uint8_t> before = Saved();
    struct Case {
        int32_t id;
        const char* why;
    };
    const Case refused[] = {{400001, "another stage"}, {303000, "floor 3 of 3"}, {300018, "room 18 of 18"},
                            {-300001, "a negative id"}};
    for (const Case& c : refused) {
        EXPECT_FALSE(cursor.EnterRoom(c.id)) << c.why;
        EXPECT_EQ(cursor.GetPositionId(), 300000) << c.why;
        EXPECT_EQ(Saved(), before) << c.why;
    }
    EXPECT_TRUE(cursor.EnterRoom(300017));
    EXPECT_EQ(cursor.GetRoom(), 17);
}

TEST_F(MapManagerTest, AreaFlagsFollowTheFloorAndStage14sRoomRanges)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(14);
    ASSERT_FALSE(Map::GetAreaFlag(7));
    ASSERT_FALSE(Map::GetAreaFlag(14));
    ASSERT_TRUE(cursor.EnterRoom(1400002));
    EXPECT_TRUE(Map::GetAreaFlag(7));
    EXPECT_FALSE(Map::GetAreaFlag(14));

    testsupport::ResetMapForTest();
    Map::MapManager& fresh = Cursor();
    fresh.SetMapStageId(14);
    ASSERT_TRUE(fresh.EnterRoom(1400004));
    EXPECT_TRUE(Map::GetAreaFlag(14));
    EXPECT_FALSE(Map::GetAreaFlag(7));

    // Map 65 is stage 20's floor 0 and stage 13's floor 3; only the latter
    // unlocks flag 11.
    fresh.SetMapStageId(20);
    ASSERT_TRUE(fresh.EnterRoom(2000005));
    EXPECT_FALSE(Map::GetAreaFlag(11));
    fresh.SetMapStageId(13);
    ASSERT_TRUE(fresh.EnterRoom(1303005));
    EXPECT_TRUE(Map::GetAreaFlag(11));
}

TEST_F(MapManagerTest, MaplessMissionsMoveTheCursorAndSetFlagsButRecordNothing)
{
    for (int32_t mission : {9, 32, 35}) {
        testsupport::ResetMapForTest();
        SetMission(mission);
        Map::MapManager& cursor = Cursor();
        cursor.SetMapStageId(14);
        const std::vector<uint8_t> before = Saved();
        ASSERT_TRUE(cursor.EnterRoom(1400001)) << mission;
        EXPECT_EQ(cursor.GetPositionId(), 1400001) << mission;
        EXPECT_TRUE(Map::GetAreaFlag(7)) << mission;
        SetMission(-1);
        EXPECT_EQ(cursor.IsRoomVisited(1), 0) << mission;
        for (int32_t d = 0; d < cursor.GetDoorCount(14, 0); ++d) {
            Map::DoorInfo door{};
            cursor.GetDoor(&door, d, 14, 0);
            EXPECT_FALSE(door.discovered) << mission << " door " << d;
        }
        const std::vector<uint8_t> after = Saved();
        const size_t flag7 = testsupport::kCurrentSnapshot - testsupport::kMapSaveBegin + testsupport::SnapshotAreaFlag(7);
        EXPECT_EQ(testsupport::ChangedBytes(before.data(), after.data(), before.size()), std::vector<size_t>{flag7})
            << mission;
    }
}

TEST_F(MapManagerTest, Mission9ReadsRoomsAndPointsBlankButRevealAllStillShowsDoors)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(1);  // maps 59 and 60 start fully known
    SetMission(9);
    Map::DoorInfo door{};
    Map::PointInfo point{};
    EXPECT_EQ(cursor.IsRoomVisited(0), 0);
    ASSERT_TRUE(cursor.GetDoor(&door, 0, 1, 0));
    EXPECT_FALSE(door.discovered);
    ASSERT_TRUE(cursor.GetPoint(&point, 0, 1, 0));
    EXPECT_FALSE(point.discovered);
    Map::SetRevealAll(true);
    EXPECT_EQ(cursor.IsRoomVisited(0), 0);
    EXPECT_EQ(cursor.IsPositionVisited(100000), 0);
    cursor.GetDoor(&door, 100000);
    EXPECT_TRUE(door.discovered);
    cursor.GetPoint(&point, 0, 1, 0);
    EXPECT_FALSE(point.discovered);

    // Outside mission 9 reveal-all shows everything of an unknown floor,
    // except points while the map is disabled.
    SetMission(20);
    cursor.SetMapStageId(3);
    EXPECT_EQ(cursor.IsRoomVisited(5), 1);
    cursor.GetPoint(&point, 0, 3, 0);
    EXPECT_TRUE(point.discovered);
    Map::SetMapEnabled(false);
    cursor.GetPoint(&point, 0, 3, 0);
    EXPECT_FALSE(point.discovered);
}

TEST_F(MapManagerTest, FloorsPageByStage)
{
    Map::MapManager& cursor = Cursor();
    struct Case {
        int32_t stage;
        int32_t from;
        bool next;
        int32_t to;
    };
    const Case cases[] = {
        {13, 0, true, 0},  {13, 3, true, 4},  {13, 4, true, 3}, {13, 1, true, 2}, {13, 2, false, 1},
        {13, 4, false, 3}, {3, 2, true, 0},   {3, 0, false, 2}, {3, 1, true, 2},  {11, 0, true, 0},
        {0, 0, true, 0},   {31, 0, false, 0},
    };
    for (const Case& c : cases) {
        cursor.SetPosition(c.stage * 100000 + c.from * 1000 + 7);
        c.next ? cursor.NextFloor() : cursor.PreviousFloor();
        EXPECT_EQ(cursor.GetFloor(), c.to) << c.stage << " from " << c.from;
        const bool paged = cursor.GetStageRow().count >= 2;
        EXPECT_EQ(cursor.GetRoom(), paged ? 0 : 7) << c.stage << " from " << c.from;
    }
}

TEST_F(MapManagerTest, FloorQueriesUseTheDefaultRecordOutsideTheLists)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(13);
    cursor.SetFloor(3);
    EXPECT_EQ(cursor.GetMapId(0, -1), 65);
    EXPECT_EQ(cursor.GetFloorLayoutKind(), 96);
    EXPECT_EQ(cursor.GetRoomCount(0, 1), 27) << "map 67";
    EXPECT_EQ(cursor.GetDoorCount(13, 1), 16);
    EXPECT_EQ(cursor.GetPointCount(15, 2), 1) << "map 58";
    Map::FloorInfo info{};
    cursor.GetFloorInfo(&info, 13, 5);
    EXPECT_EQ(info.mapId, -1);
    EXPECT_EQ(info.roomCount + info.doorCount + info.pointCount, 0);
    EXPECT_EQ(info.extra, 1.0f);
    cursor.SetMapStageId(29);
    cursor.SetFloor(0);
    EXPECT_EQ(cursor.GetStageRow().count, 1) << "the placeholder floor";
    EXPECT_EQ(cursor.GetFloorLayoutKind(), -1);
    // A cursor placed on a stage beyond the rows reads as one without floors.
    cursor.SetMapStageId(31);
    EXPECT_EQ(cursor.GetStageRow().count, 0);
    EXPECT_EQ(cursor.GetRoomCount(0, 0), 0);
    EXPECT_EQ(cursor.IsRoomVisited(0), 0);
    EXPECT_FALSE(cursor.EnterRoom(3100000));
}

// Ids come from event scripts: a stage outside the rows, a negative id or
// an index beyond the floor's lists touches nothing and reads as 0.
TEST_F(MapManagerTest, ScriptIdsThatReachNoRecordChangeNothing)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    const std::vector<uint8_t> before = Saved();
    cursor.SetDoorLocked(3100005, true);
    cursor.SetDoorOpened(3100005, true);
    cursor.SetPointMarked(-100001, true);
    cursor.SetDoorLocked(300099, true);
    cursor.SetDoorOpened(300099, true);
    cursor.SetPointMarked(300099, true);
    cursor.SetDoorDiscovered(99, true, 3, 0);
    cursor.SetDoorDiscovered(-1, true, 3, 0);
    EXPECT_EQ(Saved(), before);
    EXPECT_FALSE(cursor.IsDoorLocked(300099));
    EXPECT_FALSE(cursor.IsDoorLocked(-100001));
    EXPECT_EQ(cursor.IsRoomVisited(99), 0);
    EXPECT_EQ(cursor.IsRoomVisited(-1), 0);
    Map::DoorInfo door{1, 2, true, true, true};
    EXPECT_FALSE(cursor.GetDoor(&door, 4, 3, 0)) << "map 53 has 4 doors";
    EXPECT_EQ(door.roomA, 0);
    EXPECT_FALSE(door.discovered || door.locked || door.opened);
    Map::PointInfo point{1, true, true};
    EXPECT_FALSE(cursor.GetPoint(&point, 3, 3, 0));
    EXPECT_FALSE(point.discovered || point.marked);
    EXPECT_FALSE(Map::GetAreaFlag(24));
    EXPECT_FALSE(Map::GetAreaFlag(-1));
}

TEST_F(MapManagerTest, AStageTooLargeForAnIdGivesNoPosition)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(30000);
    EXPECT_EQ(cursor.GetPositionId(), Map::kNoPosition);
    cursor.SetMapStageId(3);
    EXPECT_EQ(cursor.GetPositionId() / Map::kStageUnit, 3);
}

TEST_F(MapManagerTest, DoorWritesUseTheIdsOwnStageAndTheGateOfDiscovery)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetMapStageId(3);
    cursor.SetDoorLocked(100003, true);  // stage 1, not the cursor's
    EXPECT_TRUE(cursor.IsDoorLocked(100003));
    EXPECT_FALSE(cursor.IsDoorLocked(3)) << "no substitution: stage 0 has no floors";
    cursor.SetDoorOpened(300001, true);
    Map::DoorInfo door{};
    cursor.GetDoor(&door, 1, 0, -1);
    EXPECT_TRUE(door.opened);
    Map::ClearAllDoorsLocked();
    EXPECT_FALSE(cursor.IsDoorLocked(100003));
    cursor.GetDoor(&door, 1, 3, 0);
    EXPECT_TRUE(door.opened) << "only the locks were cleared";
    Map::ClearAllDoorsOpened();
    cursor.GetDoor(&door, 1, 3, 0);
    EXPECT_FALSE(door.opened);

    cursor.SetDoorDiscovered(2, true, 3, 0);
    cursor.GetDoor(&door, 2, 3, 0);
    EXPECT_TRUE(door.discovered);
    Map::SetMapHidden(true);
    cursor.SetDoorDiscovered(300003, true);
    cursor.GetDoor(&door, 300003);
    EXPECT_FALSE(door.discovered) << "a hidden map records nothing";
    cursor.SetPointMarked(300002, true);
    Map::PointInfo point{};
    cursor.GetPoint(&point, 2, 3, 0);
    EXPECT_TRUE(point.marked) << "marks are always written";
}

TEST_F(MapManagerTest, ConstructionMakesStageRowOneFullyKnown)
{
    Map::MapManager& cursor = Cursor();
    for (int32_t stage : {1, 2}) {
        cursor.SetMapStageId(stage);
        for (int32_t floor = 0; floor < 2; ++floor) {
            cursor.SetFloor(floor);
            for (int32_t r = 0; r < cursor.GetRoomCount(stage, floor); ++r)
                EXPECT_EQ(cursor.IsRoomVisited(r), 1) << stage << "/" << floor << " room " << r;
            for (int32_t d = 0; d < cursor.GetDoorCount(stage, floor); ++d) {
                Map::DoorInfo door{};
                cursor.GetDoor(&door, d, stage, floor);
                EXPECT_TRUE(door.discovered) << stage << "/" << floor << " door " << d;
            }
        }
    }
    Map::DoorInfo door{};
    cursor.GetDoor(&door, 100006);
    EXPECT_EQ(door.roomA, 100000);
    EXPECT_EQ(door.roomB, 100001);
    cursor.SetMapStageId(3);
    EXPECT_EQ(cursor.IsRoomVisited(0), 0);
}

TEST_F(MapManagerTest, MapPointsAreFoundByKeyWithTheFirstAsFallback)
{
    Map::MapManager& cursor = Cursor();
    cursor.SetPointKey(6);
    EXPECT_EQ(cursor.FindMapPoint().stage, 3);
    EXPECT_FLOAT_EQ(cursor.FindMapPoint().position[2], 4541.5f);
    EXPECT_EQ(Map::MapManager::FindMapPoint(17).key, 0);
    EXPECT_EQ(Map::MapManager::FindMapPoint(-1).key, 0);
    cursor.SetPosition(301004);
    EXPECT_TRUE(cursor.IsSameFloor(cursor.FindMapPoint()));
    cursor.SetFloor(0);
    EXPECT_FALSE(cursor.IsSameFloor(cursor.FindMapPoint()));
}

}  // namespace
