// Storage of the built-in touch tables. Every table is a static array in
// writable memory, constant-initialised, so that it is complete before any
// code runs. Set 1 holds the game's 1,343 definition rows and its
// terminator; of its companion rows only those of BOCHI_00's door offer
// anything yet (a zero area contains no point).
#include "game/touch/touch_tables.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "game/stage/stage_object_handles.h"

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

// Phase times of n thirtieths: the single-precision product with 1/30.
constexpr float Thirtieths(int32_t n) { return static_cast<float>(n) * (1.0f / 30.0f); }

// The character types of the character-bound rows that close the table.
constexpr int32_t kCharacterBoundTypes[] = {28, 29, 30, 31, 32, 33, 34, 36, 37, 39, 40, 42, 44, 45, 46, 47, 48, 49,
                                            50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64, 69, 70, 67, 38};
constexpr int32_t kCharacterBoundCount = static_cast<int32_t>(std::size(kCharacterBoundTypes));
constexpr int32_t kFirstCharacterBoundRow = kGameTouchEntryCount - kCharacterBoundCount;

// BOCHI_00's door stands unturned in the doorway of the wall at x = 300
// between room A (x below it) and room B, its foot on the floor at y = -2.
// Each side's area is a circle of the floor before it; the player is put 60
// before the door, facing through the doorway (the touch frame turned a
// quarter about the vertical from the door's), and reaches for the door's
// middle on her side.
constexpr int32_t kTouchTableBochiZone = 16;
constexpr int32_t kTouchTableBochiDoorMapId = kTouchTableBochiZone * 100000 + 1;
constexpr float kTouchTableBochiFloor = -2.0f;
constexpr float kTouchTableBochiDoorZ = -230.0f;
constexpr float kTouchTableQuarterTurn = 1.5707964f;
// The door sound table's row of the door's open and close sounds.
constexpr int32_t kTouchTableBochiDoorSound = 0;

// The game's definition rows. The rows the game's flows rely on by index
// are given; every other row is an inert generic touch (kind 1 in no zone,
// so it is never offered). Objects stay null where the stage records do not
// carry their names yet (stage_object_handles.h).
constexpr std::array<TouchEntryDef, kGameTouchEntryCount + 1> GameEntryDefs()
{
    std::array<TouchEntryDef, kGameTouchEntryCount + 1> rows{};
    const TouchEntryDef inert{1, 4, 7, 0.0f, 0.0f, 0.0f, 0, -1, -1, nullptr, 0, 0.0f, nullptr, 0};
    for (int32_t i = 0; i < kGameTouchEntryCount; ++i)
        rows[static_cast<std::size_t>(i)] = inert;
    rows[0] = TouchEntryDef{24, 4, 8, 0.0f, 0.0f, 0.0f, 0, 1, -1, nullptr, 0, 0.0f, nullptr, 0};
    const float doorTimes[3] = {Thirtieths(9), Thirtieths(70), Thirtieths(60)};
    rows[1] = TouchEntryDef{15, 4, 6, doorTimes[0], doorTimes[1], doorTimes[2], 0, 1, 100000, nullptr, 14, 100.0f,
                            nullptr, 0};
    rows[2] = TouchEntryDef{15, 4, 6, doorTimes[0], doorTimes[1], doorTimes[2], 0, 1, 100000, nullptr, 11, 150.0f,
                            nullptr, 0};
    const float pullTimes[3] = {Thirtieths(29), Thirtieths(70), Thirtieths(60)};
    rows[480] = TouchEntryDef{22, 7, 9, pullTimes[0], pullTimes[1], pullTimes[2], 0, 13, -1, nullptr, 0, 0.0f,
                              "set-SOBJ-NINGY_01_cloth01.turnover", 0};
    rows[481] = TouchEntryDef{22, 7, 9, pullTimes[0], pullTimes[1], pullTimes[2], 0, 13, -1, nullptr, 0, 0.0f,
                              "set-SOBJ-NINGY_03_cloth01.turnover", 0};
    rows[1306] = TouchEntryDef{20, 7, 6, pullTimes[0], pullTimes[1], pullTimes[2], 0, 29, -1, nullptr, 0, 0.0f,
                               "set-SOBJ-NINGY_01_cloth01.turnover", 0};
    for (int32_t i = 0; i < kCharacterBoundCount; ++i) {
        const uint32_t flags = kTouchFlagGhost | static_cast<uint32_t>(kCharacterBoundTypes[i]) << kTouchFlagGhostTypeShift;
        rows[static_cast<std::size_t>(kFirstCharacterBoundRow + i)] =
            TouchEntryDef{28, 3, 10, 0.666f, 2.6f, 0.0f, flags, 0, -1, nullptr, 0, 0.0f, nullptr, 0};
    }
    // BOCHI_00's door slides open to the left from either side (kinds 7 and
    // 9); both sides mark room 1 of the zone's first map section.
    for (const auto& [row, doorKind] : {std::pair{kBochiDoorEntryA, 7}, std::pair{kBochiDoorEntryB, 9}})
        rows[static_cast<std::size_t>(row)] =
            TouchEntryDef{15, 4, 6, doorTimes[0], doorTimes[1], doorTimes[2], 0, kTouchTableBochiZone,
                          kTouchTableBochiDoorMapId, &Stage::kBochi00Door01, doorKind, 100.0f, nullptr, 0};
    return rows;
}

constexpr std::array<TouchArea, kGameTouchEntryCount + 1> GameAreas()
{
    std::array<TouchArea, kGameTouchEntryCount + 1> rows{};
    // Their base 20 below the floor: the player's feet stand inside.
    const float base = kTouchTableBochiFloor - 20.0f;
    rows[kBochiDoorEntryA] = TouchArea{200.0f, base, kTouchTableBochiDoorZ, 200.0f, 100.0f, 0.0f, 0.0f};
    rows[kBochiDoorEntryB] = TouchArea{400.0f, base, kTouchTableBochiDoorZ, 200.0f, 100.0f, 0.0f, 0.0f};
    return rows;
}

constexpr std::array<TouchPoseDef, kGameTouchEntryCount + 1> GamePoses()
{
    std::array<TouchPoseDef, kGameTouchEntryCount + 1> rows{};
    rows[kBochiDoorEntryA] = TouchPoseDef{{0.0f, 0.0f, -60.0f}, {0.0f, kTouchTableQuarterTurn, 0.0f}, {}, {}};
    rows[kBochiDoorEntryB] = TouchPoseDef{{0.0f, 0.0f, -60.0f}, {0.0f, -kTouchTableQuarterTurn, 0.0f}, {}, {}};
    return rows;
}

constexpr std::array<TouchTargetDef, kGameTouchEntryCount + 1> GameTargets()
{
    std::array<TouchTargetDef, kGameTouchEntryCount + 1> rows = RowsOf<TouchTargetDef, kGameTouchEntryCount + 1>(
        kUnusedTargetRow);
    rows[kBochiDoorEntryA].target[0] = 285.0f;
    rows[kBochiDoorEntryB].target[0] = 315.0f;
    for (int32_t row : {kBochiDoorEntryA, kBochiDoorEntryB}) {
        rows[static_cast<std::size_t>(row)].target[1] = kTouchTableBochiFloor + 90.0f;
        rows[static_cast<std::size_t>(row)].target[2] = kTouchTableBochiDoorZ;
        // The door sounds as it slides, with the first door's sounds.
        rows[static_cast<std::size_t>(row)].soundIndex = kTouchTableBochiDoorSound;
    }
    return rows;
}

SetTables<TouchEntryDef> gEntryDefs{{}, GameEntryDefs()};
SetTables<TouchArea> gAreas{{}, GameAreas()};
SetTables<TouchCameraDef> gCameraDefs{};
SetTables<TouchViewDef> gViewDefs{};
SetTables<TouchPoseDef> gPoseDefs{{}, GamePoses()};
SetTables<TouchTargetDef> gTargetDefs{RowsOf<TouchTargetDef, 1>(kUnusedTargetRow), GameTargets()};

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
