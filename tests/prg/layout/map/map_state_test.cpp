// The shared state: pins, the active gate and what releasing a cursor does.
#include "layout/map/map_state.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "layout/map/inventory_map_manager.h"
#include "prg/layout/map/map_test_rig.h"

namespace {

using Pins = std::vector<std::pair<int32_t, int32_t>>;

Pins ListedPins()
{
    Pins out;
    for (int32_t i = 0; i < Map::GetPinCount(); ++i)
        out.emplace_back(Map::GetPin(i).key, Map::GetPin(i).value);
    return out;
}

class MapPinsTest : public maptest::MapStateRig {};

TEST_F(MapPinsTest, PinsAreUniquePairsOfKnownKeysAndRemovedByKeyInOrder)
{
    Map::AddPin(17, 1);
    Map::AddPin(-1, 1);
    Map::AddPin(2, 5);
    Map::AddPin(2, 5);
    Map::AddPin(7, 1);
    Map::AddPin(2, 6);
    Map::AddPin(16, 0);
    EXPECT_EQ(ListedPins(), (Pins{{2, 5}, {7, 1}, {2, 6}, {16, 0}}));
    Map::RemovePins(2);
    EXPECT_EQ(ListedPins(), (Pins{{7, 1}, {16, 0}}));
    EXPECT_EQ(Map::GetPin(2).key, -1);
    EXPECT_EQ(Map::GetPin(-1).value, -1);
    // The list is not bounded; only saving keeps eight.
    for (int32_t i = 0; i < 12; ++i)
        Map::AddPin(3, i);
    EXPECT_EQ(Map::GetPinCount(), 14);
}

TEST_F(MapPinsTest, ReleasingEitherCursorEmptiesThePins)
{
    Cursor();
    Map::InventoryMapManager::GetInstance()->SetPointKey(3);
    Map::AddPin(3, 1);
    Map::SubScreenMapManager::Release();
    EXPECT_EQ(Map::GetPinCount(), 0);
    Map::AddPin(3, 1);
    Map::InventoryMapManager::Release();
    EXPECT_EQ(Map::GetPinCount(), 0);
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetPointKey(), 0) << "a fresh cursor";
    Map::SubScreenMapManager::Release();
    Map::AddPin(4, 1);
    Map::SubScreenMapManager::Release();
    EXPECT_EQ(Map::GetPinCount(), 1) << "nothing to release";
}

TEST_F(MapPinsTest, TheMapIsInactiveInMaplessMissionsAndWhileHidden)
{
    EXPECT_TRUE(Map::IsMapActive()) << "no layout manager";
    for (int32_t mission : {8, 9, 10, 31, 32, 33, 34, 35, 36}) {
        SetMission(mission);
        EXPECT_EQ(Map::IsMapActive(), mission != 9 && (mission < 32 || mission > 35)) << mission;
    }
    SetMission(1);
    Map::SetMapHidden(true);
    EXPECT_FALSE(Map::IsMapActive());
    // A new cursor's reset shows the map again and clears reveal-all.
    Map::SetRevealAll(true);
    Map::SubScreenMapManager::Release();
    Cursor();
    EXPECT_TRUE(Map::IsMapActive());
    EXPECT_FALSE(Map::IsRevealAll());
}

}  // namespace
