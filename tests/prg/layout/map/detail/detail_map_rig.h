// The detail map layout tests' helpers: the shown area placed on the
// inventory cursor with a placement (map offset, world origin, scale,
// rotation, zoom) that is put back afterwards, and a rig of the game
// arenas, layouts built in memory and a new game's map state before and
// after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_floor_info.h"
#include "layout/map/map_tables.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"
#include "support/save/map_save_fixture.h"

namespace detailmaptest {

struct Placement {
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    float rotation = 0.0f;
    float zoom = 2.0f;  // a plan scale of 1.5
};

inline Map::InventoryMapManager* Cursor() { return Map::InventoryMapManager::GetInstance(); }

class ShownArea {
public:
    ShownArea() = default;
    ~ShownArea() { Restore(); }
    ShownArea(const ShownArea&) = delete;
    ShownArea& operator=(const ShownArea&) = delete;

    // Shows the area (room 0) and gives its live record the placement.
    void Show(int32_t stage, int32_t area, const Placement& p = Placement{})
    {
        Restore();
        Cursor()->SetLocationCode(Map::MakePosition(stage, area, 0));
        m_record = Map::FindFloorRecord(stage, area);
        ASSERT_NE(m_record, nullptr);
        m_saved = *m_record;
        for (int32_t i = 0; i < 3; ++i) {
            m_record->layoutOffset[i] = p.offset[i];
            m_record->worldOrigin[i] = p.origin[i];
        }
        m_record->scale = p.scale;
        m_record->rotation = p.rotation;
        m_record->extra = p.zoom;
    }
    Map::FloorInfo* Record() const { return m_record; }
    void Restore()
    {
        if (m_record != nullptr)
            *m_record = m_saved;
        m_record = nullptr;
    }

private:
    Map::FloorInfo* m_record = nullptr;
    Map::FloorInfo m_saved{};
};

class DetailMapRig : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ResetMapForTest(); }
    void TearDown() override
    {
        area.Restore();
        testsupport::ResetMapForTest();
    }
    void ShowArea(int32_t stage, int32_t floor, const Placement& p = Placement{}) { area.Show(stage, floor, p); }
    Map::FloorInfo* Record() const { return area.Record(); }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    ShownArea area;
};

}  // namespace detailmaptest
