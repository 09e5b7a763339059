// Storage of the built-in touch tables. Every table is a static array in
// writable memory, constant-initialised, so that it is complete before any
// code runs. The rows of set 1 are rows that offer nothing (a zero area
// contains no point, and a definition row of kind 0 ends the table), so the
// game's set is empty until something writes entries into it; nothing does
// yet.
#include "game/touch/touch_tables.h"

#include <array>
#include <cstddef>

namespace Game::Touchmode {
namespace {

// A target row with nothing to light, no ghost list group and no sound.
constexpr TouchTargetDef kUnusedTargetRow = {1, 0, {}, {}, kNoGhostListGroup, kNoTouchSound};

template <class Row, std::size_t N>
constexpr std::array<Row, N> RowsOf(const Row& row)
{
    std::array<Row, N> rows{};
    rows.fill(row);
    return rows;
}

// A table in both sets: set 0 is its terminator row alone, set 1 the game's
// entries followed by the terminator row.
template <class Row>
struct SetTables {
    std::array<Row, 1> empty;
    std::array<Row, kGameTouchEntryCount + 1> game;
    Row* Get(int32_t set)
    {
        if (set == kTouchTableSetEmpty)
            return empty.data();
        if (set == kTouchTableSetGame)
            return game.data();
        return nullptr;
    }
};

SetTables<TouchEntryDef> gEntryDefs{};
SetTables<TouchArea> gAreas{};
SetTables<TouchCameraDef> gCameraDefs{};
SetTables<TouchViewDef> gViewDefs{};
SetTables<TouchPoseDef> gPoseDefs{};
SetTables<TouchTargetDef> gTargetDefs{RowsOf<TouchTargetDef, 1>(kUnusedTargetRow),
                                      RowsOf<TouchTargetDef, kGameTouchEntryCount + 1>(kUnusedTargetRow)};

// value / kChanceScale, rounded: the stored form of a chance.
constexpr int32_t Chance(double value) { return static_cast<int32_t>(value * kChanceScale + 0.5); }

// A group drawing from kinds [first, last]; first > last gives an empty list.
constexpr HelperGroup Group(int32_t id, double base, double perCancel, int32_t first, int32_t last)
{
    HelperGroup group{id, Chance(base), Chance(perCancel), {}};
    int32_t n = 0;
    for (int32_t kind = first; kind <= last && n < kHelperKindListLength - 1; ++kind)
        group.kinds[n++] = kind;
    group.kinds[n] = kHelperKindListEnd;
    return group;
}

// Group 0 never spawns. Groups 1, 3 and 4 carry their kind lists; the kind
// lists of groups 2 and 5-8 are not part of the built-in data yet, so they
// end at once and those groups spawn nothing. Helper ids other than 0 are the
// group number until the helper characters are authored.
std::array<HelperGroup, kHelperGroupCount> gHelperGroups = {
    Group(0, 0.0, 0.0, 1, 0),    Group(1, 1.0, 0.0, 0, 35),    Group(2, 0.08, 0.02, 1, 0),
    Group(3, 0.8, 0.1, 39, 39),  Group(4, 0.5, 0.1, 37, 41),   Group(5, 0.08, 0.02, 1, 0),
    Group(6, 0.08, 0.02, 1, 0),  Group(7, 0.08, 0.02, 1, 0),   Group(8, 0.08, 0.02, 1, 0),
};

// Placed after one second, motion value 1, at the player with no turn.
std::array<HelperKind, kHelperKindCount> gHelperKinds =
    RowsOf<HelperKind, kHelperKindCount>(HelperKind{1.0f, 1.0f, {}, {}});

}  // namespace

TouchEntryDef* GetTouchEntryDefs(int32_t set) { return gEntryDefs.Get(set); }
TouchArea* GetTouchAreas(int32_t set) { return gAreas.Get(set); }
TouchCameraDef* GetTouchCameraDefs(int32_t set) { return gCameraDefs.Get(set); }
TouchViewDef* GetTouchViewDefs(int32_t set) { return gViewDefs.Get(set); }
TouchPoseDef* GetTouchPoseDefs(int32_t set) { return gPoseDefs.Get(set); }
TouchTargetDef* GetTouchTargetDefs(int32_t set) { return gTargetDefs.Get(set); }

HelperGroup* GetHelperGroup(int32_t index)
{
    return index >= 0 && index < kHelperGroupCount ? &gHelperGroups[static_cast<std::size_t>(index)] : nullptr;
}

HelperKind* GetHelperKind(int32_t index)
{
    return index >= 0 && index < kHelperKindCount ? &gHelperKinds[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace Game::Touchmode
