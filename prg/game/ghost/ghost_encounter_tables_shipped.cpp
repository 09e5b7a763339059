// The shipped ghost tables, generated at first use from the shape the game
// needs: which group types exist where, how many ghosts each group holds,
// where they stand, which zones have maps and how the weight rows repeat.
// The individual values beyond that shape are this generator's choice.
#include <bit>
#include <cstddef>
#include <iterator>

#include "game/ghost/ghost_encounter_tables.h"
#include "game/ghost/ghost_spawns.h"

namespace Game::Ghost {
namespace {

constexpr int32_t kShippedItemCount = 358;
constexpr int32_t kShippedGroupCount = 170;
constexpr int32_t kShippedWeightRowCount = 558;
// Zones of the stages that have encounters, and the rows the maps refer to.
constexpr int32_t kMappedZoneCount = 356;
constexpr int32_t kShortMapZoneCount = 332;  // map 2
constexpr int32_t kReferencedRows = 518;
constexpr int32_t kEncounterStages[] = {3, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23};
constexpr int32_t kZoneIdsPerBlock = 1000;
constexpr int32_t kRoomsPerBlock = 10;
// The rows that hold only the special groups, after every mapped row.
constexpr int32_t kFirstSpecialRow = 531;
// One row in nine, up to this row, is the common row.
constexpr int32_t kCommonRowStride = 9;
constexpr int32_t kCommonRowEnd = 504;

constexpr float kPi = 3.1415927f;
// Every shipped group's engagement time: a hair above 60 s.
constexpr uint32_t kTimeLimitBits = 0x42700001u;
constexpr int32_t kStoryAct = 353;    // groups 0, 1 and 142-169
constexpr int32_t kWanderAct = 201;   // types 4, 5, 10 and the variant act
constexpr int32_t kApproachAct = 104; // types 6 and 11
constexpr int32_t kNoLoadSet = 0xFFFF;

constexpr int32_t kGhostTypes[] = {30, 31, 32, 33, 34, 36, 37, 38, 39, 40, 42, 45, 46, 47, 50,
                                   51, 52, 53, 54, 55, 56, 57, 58, 59, 62, 63, 64, 65, 66, 67, 68};
// The groups that hold two ghosts (one of each wandering type, and 144).
constexpr int32_t kPairGroups[] = {10, 40, 70, 100, 130, 144};
constexpr int32_t kTenGhostGroup = 142;
constexpr int32_t kFourGhostGroup = 143;
constexpr int32_t kSideBySideGroup = 144;
constexpr int32_t kFirstScriptedGroup = 145;
// The pair group of type 10 puts a NURE_MIKO ahead and a DOLL behind, close
// by, where the other pairs put two of one kind far off.
constexpr int32_t kClosePairGroup = 40;
constexpr int32_t kClosePairTypes[] = {42, 65};
constexpr float kClosePairDistance = 250.0f;
// The most common weight row: these groups at weight 11 and no encounter at 1.
constexpr int32_t kCommonGroups[] = {2, 3, 4, 61, 62, 58, 87, 88, 89};
constexpr int32_t kCommonWeight = 11;
// Stage groups that replace one of the common row's groups.
constexpr int32_t kFirstStageGroup = 5;
constexpr int32_t kSpecialWeight = 5;
constexpr int32_t kWedgeWeight = 10;

int32_t GroupType(int32_t g)
{
    if (g <= 1)
        return g;
    if (g <= 29)
        return 4;
    if (g <= 57)
        return 10;
    if (g <= 85 || g == kFourGhostGroup)
        return 5;
    if (g <= 113 || g == kTenGhostGroup || g == kSideBySideGroup)
        return 11;
    if (g <= 141)
        return 6;
    return 8;
}

int64_t GroupSize(int32_t g)
{
    if (g == kTenGhostGroup)
        return 10;
    if (g == kFourGhostGroup)
        return 4;
    for (int32_t pair : kPairGroups)
        if (pair == g)
            return 2;
    return 1;
}

int32_t LoadSetOf(int32_t type)
{
    if (type == 37)
        return 169;
    if (type == 65)
        return 148;
    if (type == 66)
        return 149;
    for (size_t i = 0; i < std::size(kGhostTypes); ++i)
        if (kGhostTypes[i] == type)
            return 113 + static_cast<int32_t>(i);
    return kNoLoadSet;
}

// The distance ahead of the player a group type puts its first ghost at.
float DistanceOf(int32_t type)
{
    switch (type) {
    case 4:
    case 10:
        return 3000.0f;
    case 5:
        return 300.0f;
    default:
        return 150.0f;
    }
}

struct ShippedTables {
    EncounterItem items[kShippedItemCount];
    EncounterGroup groups[kShippedGroupCount];
    EncounterWeightRow rows[kShippedWeightRowCount];
    EncounterZonePair zones[kMappedZoneCount + 1];
    EncounterZonePair maps[kZoneMapCount][kMappedZoneCount + 1];
    ZoneGhostRow zoneGhosts[1];
    GhostTables view;
};

EncounterItem Ahead(int32_t type, float distance, float yaw, int32_t actA, int32_t actB)
{
    EncounterItem item;
    item.characterType = type;
    item.loadSet = LoadSetOf(type);
    item.position = Math::Vector4{0.0f, 0.0f, distance, 0.0f};
    item.yaw = yaw;
    item.actA = actA;
    item.actB = actB;
    item.placement = 1;
    return item;
}

void FillGroupItems(int32_t g, int32_t type, EncounterItem* out)
{
    const int32_t ghost = kGhostTypes[static_cast<size_t>(g) % std::size(kGhostTypes)];
    const bool story = g <= 1 || g >= kTenGhostGroup;
    const int32_t actA = story ? kStoryAct : (type == 6 || type == 11) ? kApproachAct : kWanderAct;
    const int32_t actB = story ? kStoryAct : kWanderAct;
    if (g == kClosePairGroup) {
        out[0] = Ahead(kClosePairTypes[0], kClosePairDistance, -kPi, actA, actB);
        out[1] = Ahead(kClosePairTypes[1], -kClosePairDistance, kPi, actA, actB);
        return;
    }
    if (g <= 1) {
        out[0] = Ahead(g == 0 ? 67 : 68, 0.0f, 0.0f, actA, actB);
        out[0].placement = 0;
        return;
    }
    if (g == kTenGhostGroup) {
        for (int32_t i = 0; i < 10; ++i) {
            const float side = (i % 2 == 0 ? 1.0f : -1.0f) * 10.0f * static_cast<float>(i / 2);
            out[i] = Ahead(65, 100.0f + 20.0f * static_cast<float>(i), -kPi, actA, actB);
            out[i].position.x = side;
        }
        return;
    }
    if (g == kFourGhostGroup) {
        const float x[] = {60.0f, -60.0f, 60.0f, -60.0f};
        const float z[] = {60.0f, 60.0f, -60.0f, -60.0f};
        const float yaw[] = {-2.3561945f, 2.3561945f, -0.7853982f, 0.7853982f};
        for (int32_t i = 0; i < 4; ++i) {
            out[i] = Ahead(i % 2 == 0 ? 65 : 66, z[i], yaw[i], actA, actB);
            out[i].position.x = x[i];
            out[i].loadSet = 164;
        }
        return;
    }
    if (g == kSideBySideGroup) {
        for (int32_t i = 0; i < 2; ++i) {
            out[i] = Ahead(ghost, 150.0f, -kPi, actA, actB);
            out[i].position.x = i == 0 ? 50.0f : -50.0f;
        }
        return;
    }
    if (type == 8) {
        out[0] = Ahead(ghost, 0.0f, 0.0f, actA, actB);
        return;
    }
    // The first group of each type far ahead, a third of them close and
    // facing away, the rest facing the player.
    const bool firstOfType = GroupType(g - 1) != type;
    float distance = firstOfType ? 10000.0f : DistanceOf(type);
    float yaw = -kPi;
    if (!firstOfType && g % 3 == 0) {
        distance = 1000.0f;
        yaw = 0.0f;
    }
    out[0] = Ahead(ghost, distance, yaw, actA, actB);
    if (GroupSize(g) == 2)
        out[1] = Ahead(ghost, -distance, kPi, actA, actB);
}

void BuildGroups(ShippedTables& t)
{
    int64_t next = 0;
    for (int32_t g = 0; g < kShippedGroupCount; ++g) {
        EncounterGroup& group = t.groups[g];
        group.first = next;
        group.count = GroupSize(g);
        group.type = GroupType(g);
        group.flag = (g <= 1 || g >= kFirstScriptedGroup) ? 0 : 1;
        group.absenceGrace = 0.0f;
        group.timeLimit = std::bit_cast<float>(kTimeLimitBits);
        t.items[next] = EncounterItem{};  // the header record
        FillGroupItems(g, group.type, &t.items[next + 1]);
        next += 1 + group.count;
    }
}

void BuildRows(ShippedTables& t)
{
    EncounterWeightRow common;
    for (size_t i = 0; i < std::size(kCommonGroups); ++i)
        common.choices[i] = EncounterChoice{kCommonGroups[i], kCommonWeight};
    common.choices[std::size(kCommonGroups)] = EncounterChoice{-1, 1};
    int32_t variant = 0;
    for (int32_t r = 0; r < kFirstSpecialRow; ++r) {
        t.rows[r] = common;
        if (r % kCommonRowStride == 0 && r < kCommonRowEnd)
            continue;
        // A stage's own group in place of one of the common groups.
        const int32_t slot = variant % static_cast<int32_t>(std::size(kCommonGroups));
        t.rows[r].choices[slot].group = kFirstStageGroup + variant / static_cast<int32_t>(std::size(kCommonGroups));
        variant = (variant + 1) % 148;
    }
    EncounterWeightRow* special = &t.rows[kFirstSpecialRow];
    special[0] = EncounterWeightRow{};
    special[0].choices[0] = EncounterChoice{kFirstScriptedGroup, kSpecialWeight};
    special[1] = EncounterWeightRow{};
    special[1].choices[0] = EncounterChoice{kTenGhostGroup, kWedgeWeight};
    special[1].choices[1] = EncounterChoice{kFourGhostGroup, kWedgeWeight};
    special[2] = EncounterWeightRow{};
    special[2].choices[0] = EncounterChoice{kSideBySideGroup, kSpecialWeight};
    for (int32_t r = kFirstSpecialRow + 3; r < kShippedWeightRowCount; ++r) {
        t.rows[r] = EncounterWeightRow{};
        t.rows[r].choices[0] = EncounterChoice{kFirstScriptedGroup + 1 + (r - kFirstSpecialRow - 3), kSpecialWeight};
    }
}

void BuildMaps(ShippedTables& t)
{
    // The zones of the encounter stages: the first stages get one zone more.
    int32_t z = 0;
    const int32_t stages = static_cast<int32_t>(std::size(kEncounterStages));
    for (int32_t s = 0; s < stages; ++s) {
        const int32_t zones = kMappedZoneCount / stages + (s < kMappedZoneCount % stages ? 1 : 0);
        for (int32_t k = 0; k < zones; ++k, ++z)
            t.zones[z].zone = kEncounterStages[s] * kZoneIdsPerStage + (1 + k / kRoomsPerBlock) * kZoneIdsPerBlock +
                              k % kRoomsPerBlock;
    }
    int32_t row = 0;
    for (int32_t m = 1; m < kZoneMapCount; ++m) {
        const int32_t count = m == 2 ? kShortMapZoneCount : kMappedZoneCount;
        for (int32_t k = 0; k < count; ++k) {
            t.maps[m][k] = EncounterZonePair{t.zones[k].zone, row};
            row = (row + 1) % kReferencedRows;
        }
        t.maps[m][count] = EncounterZonePair{};
        t.view.zoneMaps[m] = t.maps[m];
    }
}

ShippedTables* BuildShipped()
{
    static ShippedTables t;
    BuildGroups(t);
    BuildRows(t);
    BuildMaps(t);
    t.zoneGhosts[0] = ZoneGhostRow{};  // the end row alone: no zone ghost is ever spawned
    t.view.items = t.items;
    t.view.itemCount = kShippedItemCount;
    t.view.groups = t.groups;
    t.view.groupCount = kShippedGroupCount;
    t.view.weightRows = t.rows;
    t.view.weightRowCount = kShippedWeightRowCount;
    t.view.zoneGhostRows = t.zoneGhosts;
    return &t;
}

}  // namespace

const GhostTables& GetShippedGhostTables()
{
    static const ShippedTables* shipped = BuildShipped();
    return shipped->view;
}

}  // namespace Game::Ghost
