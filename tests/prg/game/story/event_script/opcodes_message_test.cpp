// The map rows: the marker list, the map managers' marks and the map
// code's script switches.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes.h"
#include "game/story/story_manager.h"
#include "layout/inventory_map_manager.h"
#include "layout/map_markers.h"
#include "layout/sub_screen_map_manager.h"
#include "support/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using Map::MapMarker;

uint32_t RunMessageRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

std::vector<std::pair<int32_t, int32_t>> ListedMarkers()
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const MapMarker& m : Map::GetMarkers())
        out.emplace_back(m.marker, m.value);
    return out;
}

class MapOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        Map::ClearMarkers();
        Map::SetScriptSwitchA(0);
        Map::SetScriptSwitchB(0);
        Map::SubScreenMapManager::GetInstance().Reset();
        Map::InventoryMapManager::GetInstance()->SetSelectedMarker(-1);
        Game::Story::StoryManager::GetInstance()->SetScriptMarkA(false);
    }
};

// 214 lists a pair once and ignores markers outside 0 .. 16; 215 removes
// every pair of its marker; operand 3 opens the map on the marker.
TEST_F(MapOpcodesTest, MarkersAreListedOnceAndRemovedByNumber)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    const int32_t adds[][2] = {{3, 10}, {3, 10}, {3, 11}, {17, 1}, {-1, 1}, {16, 2}, {0, 0}};
    for (const auto& add : adds) {
        EXPECT_EQ(RunMessageRow(es::kOpAddMapMarker, {add[0], add[1], 0}), es::kResultAdvance);
    }
    EXPECT_EQ(ListedMarkers(), (Pairs{{3, 10}, {3, 11}, {16, 2}, {0, 0}}));
    EXPECT_FALSE(Game::Story::StoryManager::GetInstance()->GetScriptMarkA()) << "operand 3 clear";
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetSelectedMarker(), -1);

    EXPECT_EQ(RunMessageRow(es::kOpRemoveMapMarker, {3}), es::kResultAdvance);
    EXPECT_EQ(ListedMarkers(), (Pairs{{16, 2}, {0, 0}}));
    EXPECT_EQ(RunMessageRow(es::kOpRemoveMapMarker, {9}), es::kResultAdvance) << "no such marker";
    EXPECT_EQ(ListedMarkers(), (Pairs{{16, 2}, {0, 0}}));

    EXPECT_EQ(RunMessageRow(es::kOpAddMapMarker, {5, 7, 1}), es::kResultAdvance);
    EXPECT_EQ(ListedMarkers(), (Pairs{{16, 2}, {0, 0}, {5, 7}}));
    EXPECT_TRUE(Game::Story::StoryManager::GetInstance()->GetScriptMarkA());
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetSelectedMarker(), 5);
}

TEST_F(MapOpcodesTest, EntryAreaAndSwitchRowsSetTheirMarks)
{
    Map::SubScreenMapManager& map = Map::SubScreenMapManager::GetInstance();
    constexpr int32_t kEntry = 2 * 100000 + 5 * 1000 + 7;    // map 2, area 5, entry 7
    constexpr int32_t kSameArea = 2 * 100000 + 5 * 1000 + 9;  // another entry of that area
    constexpr int32_t kOtherArea = 2 * 100000 + 6 * 1000 + 7;

    EXPECT_EQ(RunMessageRow(es::kOpSetMapEntryMark, {kEntry, 3}), es::kResultAdvance);
    EXPECT_EQ(map.GetEntryMark(kEntry), 3);
    EXPECT_EQ(map.GetEntryMark(kSameArea), 0);

    EXPECT_EQ(RunMessageRow(es::kOpSetMapEntryVisible, {kEntry, 0}), es::kResultAdvance);
    EXPECT_EQ(map.GetEntryVisible(kEntry), 1) << "286 sets the mark whatever operand 2 says";
    EXPECT_EQ(RunMessageRow(es::kOpClearMapEntryVisible, {kEntry}), es::kResultAdvance);
    EXPECT_EQ(map.GetEntryVisible(kEntry), 0);
    EXPECT_EQ(map.GetEntryMark(kEntry), 3) << "the entry keeps its other mark";

    EXPECT_EQ(RunMessageRow(es::kOpSetMapAreaMark, {kEntry, 1}), es::kResultAdvance);
    EXPECT_EQ(map.GetAreaMark(kSameArea), 1) << "the mark belongs to the area";
    EXPECT_EQ(map.GetAreaMark(kOtherArea), 0);

    EXPECT_EQ(map.GetShownMap(), -1);
    EXPECT_EQ(RunMessageRow(es::kOpShowMapEntry, {kOtherArea}), es::kResultAdvance);
    EXPECT_EQ(map.GetShownMap(), kOtherArea);

    EXPECT_EQ(RunMessageRow(es::kOpSetMapOptionA, {1}), es::kResultAdvance);
    EXPECT_EQ(RunMessageRow(es::kOpSetMapOptionB, {4}), es::kResultAdvance);
    EXPECT_EQ(Map::GetScriptSwitchA(), 1);
    EXPECT_EQ(Map::GetScriptSwitchB(), 4);

    map.Reset();
    EXPECT_EQ(map.GetEntryMark(kEntry), 0);
    EXPECT_EQ(map.GetAreaMark(kEntry), 0);
    EXPECT_EQ(map.GetShownMap(), -1);

    for (uint32_t opcode : es::kOpMessageNoEffect) {
        EXPECT_EQ(RunMessageRow(opcode, {1, 2}), es::kResultAdvance) << opcode;
    }
}

}  // namespace
