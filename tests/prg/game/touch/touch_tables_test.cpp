// The built-in touch tables: which sets and records exist, the terminator
// rows, the rows that offer nothing, and the helper records.
#include "game/touch/touch_tables.h"

#include "game/stage/stage_object.h"
#include "game/stage/stage_object_handles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace Game::Touchmode;

// Rows of each table in a set: the entries and the terminator.
int32_t RowsOfSet(int32_t set) { return set == kTouchTableSetGame ? kGameTouchEntryCount + 1 : 1; }

TEST(TouchTables, OnlySetsZeroAndOneHaveTables)
{
    struct Getter {
        const char* name;
        const void* (*get)(int32_t set);
    };
    const Getter getters[] = {
        {"entry defs", [](int32_t s) -> const void* { return GetTouchEntryDefs(s); }},
        {"areas", [](int32_t s) -> const void* { return GetTouchAreas(s); }},
        {"camera defs", [](int32_t s) -> const void* { return GetTouchCameraDefs(s); }},
        {"view defs", [](int32_t s) -> const void* { return GetTouchViewDefs(s); }},
        {"pose defs", [](int32_t s) -> const void* { return GetTouchPoseDefs(s); }},
        {"target defs", [](int32_t s) -> const void* { return GetTouchTargetDefs(s); }},
        {"entry-side table A", [](int32_t s) -> const void* { return GetEntrySideTableA(s); }},
        {"entry-side table B", [](int32_t s) -> const void* { return GetEntrySideTableB(s); }},
    };
    for (const Getter& g : getters) {
        for (int32_t set : {INT32_MIN, -1, 2, 3, INT32_MAX})
            EXPECT_EQ(g.get(set), nullptr) << g.name << " set " << set;
        EXPECT_NE(g.get(0), nullptr) << g.name;
        EXPECT_NE(g.get(1), nullptr) << g.name;
        EXPECT_NE(g.get(0), g.get(1)) << g.name;
    }
}

// A ghost's row takes the camera motions of the pose it follows while a
// run plays (an earlier test of this process may have played one), so its
// two motion names are the one part of the tables that may not be zero.
TEST(TouchTables, EntrySideTablesHoldOnlyZeroBytesInBothSets)
{
    for (int32_t set = 0; set < kTouchTableSetCount; ++set) {
        const size_t rows = static_cast<size_t>(RowsOfSet(set));
        const TouchCameraDef* cameras = GetEntrySideTableA(set);
        const TouchEntryDef* entries = GetTouchEntryDefs(set);
        for (size_t row = 0; row < rows; ++row) {
            TouchCameraDef camera = cameras[row];
            if ((entries[row].flags & kTouchFlagGhost) != 0)
                camera.motionA = camera.motionB = nullptr;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&camera);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof camera), std::vector<uint8_t>(sizeof camera))
                << "set " << set << " row " << row;
        }
        const auto* view = reinterpret_cast<const uint8_t*>(GetEntrySideTableB(set));
        EXPECT_EQ(std::vector<uint8_t>(view, view + rows * sizeof(TouchViewDef)),
                  std::vector<uint8_t>(rows * sizeof(TouchViewDef)))
            << "set " << set;
    }
    EXPECT_EQ(GetEntrySideTableA(1), GetTouchCameraDefs(1));
    EXPECT_EQ(GetEntrySideTableB(1), GetTouchViewDefs(1));
}

TEST(TouchTables, EveryDefinitionTableEndsWithinTheRowLimit)
{
    for (int32_t set = 0; set < kTouchTableSetCount; ++set) {
        const TouchEntryDef* rows = GetTouchEntryDefs(set);
        int32_t end = 0;
        while (end < kMaxTouchEntryRows && rows[end].kind != 0)
            ++end;
        EXPECT_LT(end, RowsOfSet(set)) << "set " << set;
        // The terminator row is all zero, the door map id too.
        const TouchEntryDef& last = rows[RowsOfSet(set) - 1];
        EXPECT_EQ(last.kind, 0);
        EXPECT_EQ(last.doorMapId, 0);
        EXPECT_EQ(last.keyRef, nullptr);
        EXPECT_EQ(last.pullName, nullptr);
    }
    // Set 0 is its terminator alone.
    EXPECT_EQ(GetTouchEntryDefs(0)[0].kind, 0);
}

TEST(TouchTables, RowsWithoutContentOfferNothing)
{
    for (int32_t set = 0; set < kTouchTableSetCount; ++set) {
        for (int32_t row : {0, RowsOfSet(set) - 1}) {
            const TouchArea& area = GetTouchAreas(set)[row];
            EXPECT_LE(area.diameter, 0.0f) << "set " << set << " row " << row;
            EXPECT_LE(area.height, 0.0f) << "set " << set << " row " << row;
            // A target row names no ghost list group and no sound (0 would be real ones).
            const TouchTargetDef& target = GetTouchTargetDefs(set)[row];
            EXPECT_EQ(target.firstLight, 1);
            EXPECT_EQ(target.ghostListGroup, kNoGhostListGroup) << "set " << set << " row " << row;
            EXPECT_EQ(target.soundIndex, kNoTouchSound) << "set " << set << " row " << row;
        }
    }
}

// BOCHI_00's door (zone 16, the wall at x = 300 between its rooms): one
// door entry for each side, both naming the door's stage object and one map
// room of the zone; each side's area, target and placement lie on its own
// side, turned to face through the doorway.
TEST(TouchTables, BochisDoorIsAnEntryForEachSideOfItsObject)
{
    const TouchEntryDef* defs = GetTouchEntryDefs(kTouchTableSetGame);
    struct Side {
        int32_t entry;
        int32_t doorKind;
        float towardsDoor;  // +1: the side below x = 300
    };
    for (const Side& side : {Side{kBochiDoorEntryA, 7, 1.0f}, Side{kBochiDoorEntryB, 9, -1.0f}}) {
        const TouchEntryDef& d = defs[side.entry];
        EXPECT_EQ(d.kind, 15) << side.entry;
        EXPECT_EQ(d.zone, 16) << side.entry;
        EXPECT_EQ(d.doorMapId / 100000, d.zone) << side.entry;
        EXPECT_EQ(d.doorMapId, defs[kBochiDoorEntryA].doorMapId) << side.entry;
        EXPECT_EQ(d.doorKind, side.doorKind) << side.entry;
        EXPECT_EQ(d.doorDistance, 100.0f) << side.entry;
        EXPECT_EQ(d.time1, 0.3f) << side.entry;
        ASSERT_EQ(d.keyRef, &Stage::kBochi00Door01) << side.entry;
        ASSERT_NE(*d.keyRef, nullptr);
        EXPECT_STREQ((*d.keyRef)->instanceName, "set-SOBJ-BOCHI_00_door01_Instance1");

        const TouchArea& area = GetTouchAreas(kTouchTableSetGame)[side.entry];
        EXPECT_GT(area.diameter, 0.0f) << side.entry;
        EXPECT_GT(area.height, 0.0f) << side.entry;
        EXPECT_LE((300.0f - area.x) * side.towardsDoor, area.diameter / 2.0f + 0.5f) << "reaches the door";
        EXPECT_GE((300.0f - area.x) * side.towardsDoor, area.diameter / 2.0f - 0.5f) << "not past it";
        const float* target = GetTouchTargetDefs(kTouchTableSetGame)[side.entry].target;
        EXPECT_GT((300.0f - target[0]) * side.towardsDoor, 0.0f) << side.entry;
        // It sounds as it slides: the door sound table's first row.
        EXPECT_EQ(GetTouchTargetDefs(kTouchTableSetGame)[side.entry].soundIndex, 0) << side.entry;
        // The touch frame's forward (the placement's +z) runs through the doorway.
        const TouchPoseDef& pose = GetTouchPoseDefs(kTouchTableSetGame)[side.entry];
        EXPECT_NEAR(std::sin(pose.touchRotation[1]), side.towardsDoor, 1e-6f) << side.entry;
        EXPECT_LT(pose.playerOffset[2], 0.0f) << "before the door";
    }
}

TEST(TouchTables, HelperRecordsExistOnlyInTheirRanges)
{
    for (int32_t index : {-1, kHelperGroupCount, INT32_MAX})
        EXPECT_EQ(GetHelperGroup(index), nullptr) << index;
    for (int32_t index : {-1, kHelperKindCount, INT32_MIN})
        EXPECT_EQ(GetHelperKind(index), nullptr) << index;
    EXPECT_NE(GetHelperGroup(0), nullptr);
    EXPECT_NE(GetHelperGroup(kHelperGroupCount - 1), nullptr);
    EXPECT_NE(GetHelperKind(0), nullptr);
    EXPECT_NE(GetHelperKind(kHelperKindCount - 1), nullptr);
}

TEST(TouchTables, HelperGroupsCarryTheirChancesAndKindLists)
{
    struct Case {
        int32_t group;
        bool spawns;  // helper id other than 0
        int32_t baseChance;
        int32_t chancePerCancel;
        std::vector<int32_t> kinds;
    };
    std::vector<int32_t> all;
    for (int32_t kind = 0; kind <= 35; ++kind)
        all.push_back(kind);
    const Case cases[] = {
        {0, false, 0, 0, {}},
        {1, true, kChanceScale, 0, all},
        {3, true, 1717986918, 214748365, {39}},
        {4, true, 1073741824, 214748365, {37, 38, 39, 40, 41}},
        {7, true, 171798692, 42949673, {}},
    };
    for (const Case& c : cases) {
        const HelperGroup& group = *GetHelperGroup(c.group);
        EXPECT_EQ(group.helperId != 0, c.spawns) << "group " << c.group;
        EXPECT_EQ(group.baseChance, c.baseChance) << "group " << c.group;
        EXPECT_EQ(group.chancePerCancel, c.chancePerCancel) << "group " << c.group;
        std::vector<int32_t> kinds;
        for (int32_t n = 0; n < kHelperKindListLength && group.kinds[n] != kHelperKindListEnd; ++n)
            kinds.push_back(group.kinds[n]);
        EXPECT_EQ(kinds, c.kinds) << "group " << c.group;
        for (int32_t kind : kinds)
            EXPECT_NE(GetHelperKind(kind), nullptr) << "group " << c.group << " kind " << kind;
    }
}

}  // namespace
