// The stage rows, map records and map points. The counts of rooms, doors
// and points are those of the maps; door and point positions are the
// maps' data where this build has them (map 59) and otherwise a stand-in
// layout of distinct positions on the map's own rooms, in the first stage
// row that lists the map.
#include "layout/map/map_tables.h"

#include <array>

#include "layout/map/map_snapshot.h"

namespace Map {
namespace {

// Sizes of the live lists: the snapshot's limits per floor.
constexpr int32_t kMaxRooms = static_cast<int32_t>(MapSnapshot::kRoomsPerSlot);
constexpr int32_t kMaxDoors = static_cast<int32_t>(MapSnapshot::kDoorBytesPerSlot / MapSnapshot::kBytesPerDoor);
constexpr int32_t kMaxPoints = static_cast<int32_t>(MapSnapshot::kPointBytesPerSlot / MapSnapshot::kBytesPerPoint);
// Records of the maps; the placeholder is the last record.
constexpr int32_t kMapRecords = kLastMapId - kFirstMapId + 2;
constexpr int32_t kPlaceholderRecord = kMapRecords - 1;
constexpr int32_t kNoMap = -1;
// The longest floor list (stage 13).
constexpr int32_t kMaxRowFloors = 5;

struct MapCounts {
    int32_t rooms;
    int32_t doors;
    int32_t points;
};
// Maps 42-72 in order.
constexpr MapCounts kMapCounts[kLastMapId - kFirstMapId + 1] = {
    {19, 0, 2},  {10, 3, 5}, {13, 2, 5},  {55, 0, 4},  {6, 0, 1},   {1, 1, 0},  {4, 0, 2},  {1, 1, 0},
    {6, 3, 1},   {1, 1, 0},  {1, 1, 0},   {18, 4, 3},  {8, 1, 0},   {7, 8, 1},  {10, 0, 4}, {30, 16, 0},
    {41, 17, 1}, {7, 8, 1},  {6, 3, 0},   {15, 13, 1}, {5, 4, 0},   {14, 7, 2}, {10, 4, 0}, {9, 4, 0},
    {6, 3, 0},   {27, 16, 2}, {13, 0, 0}, {24, 5, 1},  {1, 1, 1},   {16, 2, 1}, {22, 2, 3},
};
static_assert(sizeof(kMapCounts) / sizeof(kMapCounts[0]) == kLastMapId - kFirstMapId + 1);

// Every map fits its snapshot slot and its live lists.
constexpr bool MapCountsFit()
{
    for (const MapCounts& c : kMapCounts)
        if (c.rooms < 0 || c.rooms > kMaxRooms || c.doors < 0 || c.doors > kMaxDoors || c.points < 0 ||
            c.points > kMaxPoints)
            return false;
    return true;
}
static_assert(MapCountsFit());

// Map ids of each stage's floors, 0 ending a row; -1 is the placeholder.
constexpr int32_t kStageMaps[kStageCount][kMaxRowFloors] = {
    {},           {59, 60},     {59, 60},     {53, 54, 55}, {53, 54, 55}, {46, 47}, {46, 47}, {48, 49},
    {50, 51},     {},           {52},         {42},         {43},         {45, 67, 68, 65, 66},
    {44},         {56, 57, 58}, {72},         {71},         {69},         {},       {65},     {66},
    {63, 64},     {61, 62},     {},           {70},         {},           {},       {67, 68}, {kNoMap},
};

// Map 59 (stage 1, floor 0) as the map's data gives it.
constexpr int32_t kMap59Doors[8][2] = {{100000, -1},     {100000, 100006}, {100001, 100002}, {100002, 100006},
                                       {100003, 100004}, {100004, -1},     {100000, 100001}, {100005, -1}};
constexpr int32_t kMap59Point = 100000;
constexpr int32_t kMap59 = 59;

constexpr MapPoint kMapPoints[kMapPointCount] = {
    {0, 15, 2, 0, {1152.5f, 0.0f, -2840.5f, 1.0f}},   {1, 15, 1, 0, {1133.0f, 0.0f, -3757.2f, 1.0f}},
    {2, 15, 2, 0, {-1.4f, 0.0f, -1167.9f, 1.0f}},     {3, 15, 1, 0, {-5.3f, 0.0f, -2427.9f, 1.0f}},
    {4, 1, 1, 0, {336.0f, 383.6f, 1278.7f, 1.0f}},    {5, 13, 1, 0, {-53.5f, 0.0f, -7781.2f, 1.0f}},
    {6, 3, 1, 0, {-794.2f, 0.0f, 4541.5f, 1.0f}},     {7, 3, 0, 0, {4760.3f, 0.0f, 3650.5f, 1.0f}},
    {8, 14, 0, 0, {3298.5f, 0.0f, 2351.3f, 1.0f}},    {9, 3, 0, 0, {-538.2f, 0.0f, 3410.1f, 1.0f}},
    {10, 1, 1, 0, {393.6f, 0.0f, 1455.8f, 1.0f}},     {11, 13, 0, 0, {-1132.4f, 0.0f, 1125.6f, 1.0f}},
    {12, 3, 0, 0, {4942.5f, 0.0f, 3800.6f, 1.0f}},    {13, 13, 1, 0, {-8.6f, 0.0f, -5539.7f, 1.0f}},
    {14, 13, 1, 0, {-8.6f, 0.0f, -5539.7f, 1.0f}},    {15, 22, 0, 0, {36.0f, 0.0f, -2350.4f, 1.0f}},
    {16, 15, 2, 0, {-12.4f, -367.6f, -3319.9f, 1.0f}},
};

struct MapStorage {
    FloorInfo info;
    std::array<int32_t, kMaxRooms> rooms;
    std::array<DoorInfo, kMaxDoors> doors;
    std::array<PointInfo, kMaxPoints> points;
};

struct MapTables {
    MapStorage maps[kMapRecords];
    FloorInfo* rows[kStageCount][kMaxRowFloors];
    int32_t rowCounts[kStageCount];
    FloorInfo* slots[kUsedSlotCount];
    FloorInfo defaultRecord;
};

int32_t RecordOf(int32_t mapId) { return mapId == kNoMap ? kPlaceholderRecord : mapId - kFirstMapId; }

// The stand-in positions: door d joins rooms d and d + 1 while both exist,
// later doors lead nowhere from room d mod rooms; point p sits in room
// p mod rooms.
void FillPositions(MapStorage& map, int32_t stage, int32_t floor)
{
    FloorInfo& info = map.info;
    const bool given = info.mapId == kMap59;
    for (int32_t d = 0; d < info.doorCount; ++d) {
        DoorInfo& door = map.doors[d];
        if (given) {
            door.roomA = kMap59Doors[d][0];
            door.roomB = kMap59Doors[d][1];
        } else {
            door.roomA = MakePosition(stage, floor, d % info.roomCount);
            door.roomB = d + 1 < info.roomCount ? MakePosition(stage, floor, d + 1) : -1;
        }
    }
    for (int32_t p = 0; p < info.pointCount; ++p)
        map.points[p].position = given ? kMap59Point : MakePosition(stage, floor, p % info.roomCount);
}

MapTables* BuildTables()
{
    static MapTables tables{};
    for (int32_t i = 0; i < kMapRecords; ++i) {
        MapStorage& map = tables.maps[i];
        FloorInfo& info = map.info;
        info.mapId = i == kPlaceholderRecord ? kNoMap : kFirstMapId + i;
        if (i != kPlaceholderRecord) {
            info.roomCount = kMapCounts[i].rooms;
            info.doorCount = kMapCounts[i].doors;
            info.pointCount = kMapCounts[i].points;
        }
        info.rooms = map.rooms.data();
        info.doors = map.doors.data();
        info.points = map.points.data();
    }
    bool placed[kMapRecords] = {};
    int32_t slot = 0;
    for (int32_t stage = 0; stage < kStageCount; ++stage) {
        int32_t count = 0;
        for (int32_t f = 0; f < kMaxRowFloors && kStageMaps[stage][f] != 0; ++f) {
            const int32_t record = RecordOf(kStageMaps[stage][f]);
            MapStorage& map = tables.maps[record];
            if (!placed[record]) {
                FillPositions(map, stage, f);
                placed[record] = true;
            }
            tables.rows[stage][count++] = &map.info;
            tables.slots[slot++] = &map.info;
        }
        tables.rowCounts[stage] = count;
    }
    tables.defaultRecord.mapId = kNoMap;
    tables.defaultRecord.extra = 1.0f;
    return &tables;
}

MapTables& Tables()
{
    static MapTables* tables = BuildTables();
    return *tables;
}

}  // namespace

StageRow GetStageRowOf(int32_t stage)
{
    if (stage < 0 || stage >= kStageCount)
        return StageRow{nullptr, 0};
    MapTables& tables = Tables();
    return StageRow{tables.rows[stage], tables.rowCounts[stage]};
}

FloorInfo* FindFloorRecord(int32_t stage, int32_t floor)
{
    const StageRow row = GetStageRowOf(stage);
    return floor >= 0 && floor < row.count ? row.floors[floor] : nullptr;
}

const FloorInfo& GetDefaultFloorRecord() { return Tables().defaultRecord; }

FloorInfo* GetSlotFloor(int32_t slot)
{
    return slot >= 0 && slot < kUsedSlotCount ? Tables().slots[slot] : nullptr;
}

int32_t GetMapRecordCount() { return kMapRecords; }

FloorInfo* GetMapRecord(int32_t index)
{
    return index >= 0 && index < kMapRecords ? &Tables().maps[index].info : nullptr;
}

bool FindFirstListing(int32_t mapId, int32_t* stage, int32_t* floor)
{
    for (int32_t s = 0; s < kStageCount; ++s)
        for (int32_t f = 0; f < kMaxRowFloors && kStageMaps[s][f] != 0; ++f)
            if (kStageMaps[s][f] == mapId) {
                *stage = s;
                *floor = f;
                return true;
            }
    return false;
}

const MapPoint* GetMapPointRecord(int32_t index)
{
    return index >= 0 && index < kMapPointCount ? &kMapPoints[index] : nullptr;
}

}  // namespace Map
