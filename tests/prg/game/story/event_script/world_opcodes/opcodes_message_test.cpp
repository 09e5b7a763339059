// The map rows: the pin list, the door locks and openings and the point
// marks they set through the second-screen cursor, the room it shows, and
// the map's reveal-all and hidden switches.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "game/story/story_manager.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "layout/map/sub_screen_map_manager.h"
#include "support/game/event_script_rig.h"
#include "support/save/map_save_fixture.h"

namespace {

namespace es = Game::Story::EventScript;

uint32_t RunMessageRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

std::vector<std::pair<int32_t, int32_t>> ListedPins()
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < Map::GetPinCount(); ++i)
        out.emplace_back(Map::GetPin(i).key, Map::GetPin(i).value);
    return out;
}

class MapOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        testsupport::ResetMapForTest();
        Game::Story::StoryManager::GetInstance()->SetScriptMarkA(false);
    }
};

// 214 lists a pair once and ignores keys outside 0 .. 16; 215 removes
// every pair of its key; operand 3 opens the map on the key.
TEST_F(MapOpcodesTest, PinsAreListedOnceAndRemovedByKey)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    Map::InventoryMapManager::GetInstance()->SetPointKey(-1);
    const int32_t adds[][2] = {{3, 10}, {3, 10}, {3, 11}, {17, 1}, {-1, 1}, {16, 2}, {0, 0}};
    for (const auto& add : adds) {
        EXPECT_EQ(RunMessageRow(es::kOpAddMapMarker, {add[0], add[1], 0}), es::kResultAdvance);
    }
    EXPECT_EQ(ListedPins(), (Pairs{{3, 10}, {3, 11}, {16, 2}, {0, 0}}));
    EXPECT_FALSE(Game::Story::StoryManager::GetInstance()->GetScriptMarkA()) << "operand 3 clear";
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetPointKey(), -1);

    EXPECT_EQ(RunMessageRow(es::kOpRemoveMapMarker, {3}), es::kResultAdvance);
    EXPECT_EQ(ListedPins(), (Pairs{{16, 2}, {0, 0}}));
    EXPECT_EQ(RunMessageRow(es::kOpRemoveMapMarker, {9}), es::kResultAdvance) << "no such key";
    EXPECT_EQ(ListedPins(), (Pairs{{16, 2}, {0, 0}}));

    EXPECT_EQ(RunMessageRow(es::kOpAddMapMarker, {5, 7, 1}), es::kResultAdvance);
    EXPECT_EQ(ListedPins(), (Pairs{{16, 2}, {0, 0}, {5, 7}}));
    EXPECT_TRUE(Game::Story::StoryManager::GetInstance()->GetScriptMarkA());
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetPointKey(), 5);
}

TEST_F(MapOpcodesTest, DoorPointRoomAndSwitchRowsReachTheMapState)
{
    Map::SubScreenMapManager& map = Map::SubScreenMapManager::GetInstance();
    constexpr int32_t kDoor = 3 * 100000 + 0 * 1000 + 2;   // stage 3 floor 0, door 2 (map 53)
    constexpr int32_t kPoint = 3 * 100000 + 0 * 1000 + 1;  // its point 1
    constexpr int32_t kRoom = 3 * 100000 + 1 * 1000 + 4;   // floor 1, room 4

    EXPECT_EQ(RunMessageRow(es::kOpSetMapEntryMark, {kPoint, 3}), es::kResultAdvance);
    Map::PointInfo point{};
    map.GetPoint(&point, 1, 3, 0);
    EXPECT_TRUE(point.marked);
    map.GetPoint(&point, 0, 3, 0);
    EXPECT_FALSE(point.marked);

    EXPECT_EQ(RunMessageRow(es::kOpSetMapEntryVisible, {kDoor, 0}), es::kResultAdvance);
    EXPECT_TRUE(map.IsDoorLocked(kDoor)) << "286 locks whatever operand 2 says";
    EXPECT_EQ(RunMessageRow(es::kOpClearMapEntryVisible, {kDoor}), es::kResultAdvance);
    EXPECT_FALSE(map.IsDoorLocked(kDoor));

    EXPECT_EQ(RunMessageRow(es::kOpSetMapAreaMark, {kDoor, 1}), es::kResultAdvance);
    Map::DoorInfo door{};
    map.GetDoor(&door, kDoor);
    EXPECT_TRUE(door.opened);
    EXPECT_FALSE(door.locked);

    map.SetMapStageId(3);
    EXPECT_EQ(RunMessageRow(es::kOpShowMapEntry, {kRoom}), es::kResultAdvance);
    EXPECT_EQ(map.GetPositionId(), kRoom);
    EXPECT_EQ(map.IsRoomVisited(4), 1);
    EXPECT_EQ(RunMessageRow(es::kOpShowMapEntry, {900001}), es::kResultAdvance) << "another stage";
    EXPECT_EQ(map.GetPositionId(), kRoom);

    EXPECT_EQ(RunMessageRow(es::kOpSetMapOptionA, {1}), es::kResultAdvance);
    EXPECT_EQ(RunMessageRow(es::kOpSetMapOptionB, {4}), es::kResultAdvance);
    EXPECT_TRUE(Map::IsRevealAll());
    EXPECT_TRUE(Map::IsMapHidden());
    EXPECT_FALSE(Map::IsMapActive());
    EXPECT_EQ(RunMessageRow(es::kOpSetMapOptionB, {0}), es::kResultAdvance);
    EXPECT_TRUE(Map::IsMapActive());

    for (uint32_t opcode : es::kOpMessageNoEffect) {
        EXPECT_EQ(RunMessageRow(opcode, {1, 2}), es::kResultAdvance) << opcode;
    }
}

}  // namespace
