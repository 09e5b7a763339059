// The map state tests' rig: a new game's map state before and after each
// test, the second-screen cursor, the mission through the layout manager,
// and the live state as the save code would write it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "layout/layout_manager.h"
#include "layout/map/map_snapshot.h"
#include "layout/map/sub_screen_map_manager.h"
#include "support/save/map_save_fixture.h"

namespace maptest {

class MapStateRig : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetMapForTest(); }
    void TearDown() override
    {
        Layout::LayoutManager::Destroy();
        testsupport::ResetMapForTest();
    }

    static Map::MapManager& Cursor() { return Map::SubScreenMapManager::GetInstance(); }
    static void SetMission(int32_t mission)
    {
        Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
        if (manager == nullptr)
            manager = Layout::LayoutManager::Create();
        manager->SetMission(mission);
    }
    // The record bytes the map writes of the live state (the current
    // snapshot follows the live state after this).
    static std::vector<uint8_t> Saved()
    {
        std::vector<uint8_t> record(testsupport::SaveImageBuilder::kGameDataSize, 0);
        Map::WriteSave(record.data());
        return std::vector<uint8_t>(record.begin() + testsupport::kMapSaveBegin,
                                    record.begin() + testsupport::kMapSaveEnd);
    }
    // A current-snapshot byte of the saved live state.
    static uint8_t CurrentByte(size_t offset)
    {
        return Saved()[testsupport::kCurrentSnapshot - testsupport::kMapSaveBegin + offset];
    }
};

}  // namespace maptest
