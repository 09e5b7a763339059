#include "layout/map/map_all_tables.h"

#include <array>

namespace Layout {
namespace {

constexpr int32_t kStageCodeUnit = 100000;
constexpr int32_t kAreaCodeUnit = 1000;

constexpr MapAllRoute kRoutes[kMapAllRouteCount] = {
    {"R_root_a", 7, 5, "now_HITAN_A_a", "now_TNNEL_B_a"},
    {"R_root_b", 7, 8, "now_HITAN_A_b", "now_JYUKA_A_b"},
    {"R_root_c", 11, 10, "now_JYUKA_B_c", nullptr},
    {"R_root_d", 14, 12, "now_HITAN_B_d", "now_NINGY_d"},
    {"R_root_e", 14, 9, "now_HITAN_B_e", "now_CABLE_A_e"},
    {"R_root_f", 14, 15, "now_HITAN_B_f", "now_YAMAM_f"},
    {"R_root_g", 20, 17, "now_KOYAS_g", nullptr},
    {"R_root_h", 19, 18, "now_BOCHI_h", nullptr},
};

// The table in runs of rooms of one area that belong to one spot, in the
// table's order.
struct RoomRun {
    int32_t stage;
    int32_t area;
    int32_t firstRoom;
    int32_t lastRoom;
    int32_t spot;
};
constexpr RoomRun kRoomRuns[] = {
    {1, 0, 0, 6, 22},   {1, 1, 0, 5, 22},   {3, 0, 0, 2, 0},    {3, 0, 4, 4, 0},    {3, 0, 3, 3, 1},
    {3, 0, 5, 17, 1},   {3, 1, 0, 7, 1},    {3, 2, 0, 6, 1},    {6, 0, 0, 5, 2},    {6, 1, 0, 0, 2},
    {7, 0, 0, 3, 9},    {7, 1, 0, 0, 9},    {8, 0, 0, 5, 16},   {8, 1, 0, 0, 16},   {10, 0, 0, 0, 16},
    {11, 0, 0, 18, 3},  {12, 0, 0, 3, 4},   {12, 0, 4, 6, 5},   {12, 0, 7, 9, 6},   {13, 0, 0, 30, 8},
    {13, 0, 31, 54, 10}, {13, 1, 0, 26, 12}, {13, 2, 0, 12, 12}, {13, 3, 0, 8, 11},  {13, 4, 0, 5, 11},
    {14, 0, 0, 3, 7},   {14, 0, 4, 12, 14}, {15, 0, 0, 9, 15},  {15, 1, 0, 29, 17}, {15, 2, 0, 40, 17},
    {16, 0, 0, 21, 18}, {17, 0, 0, 15, 21}, {18, 0, 0, 23, 20}, {22, 0, 0, 13, 13}, {22, 1, 0, 9, 13},
    {23, 0, 0, 14, 19}, {23, 1, 0, 4, 19},  {25, 0, 0, 0, 23},
};

constexpr std::array<MapAllRoomSpot, kMapAllRoomSpotCount> BuildRoomSpots()
{
    std::array<MapAllRoomSpot, kMapAllRoomSpotCount> table{};
    int32_t at = 0;
    for (const RoomRun& run : kRoomRuns)
        for (int32_t room = run.firstRoom; room <= run.lastRoom; ++room)
            table[at++] = {run.stage * kStageCodeUnit + run.area * kAreaCodeUnit + room, run.spot};
    return table;
}

constexpr std::array<MapAllRoomSpot, kMapAllRoomSpotCount> kRoomSpots = BuildRoomSpots();
static_assert(kRoomSpots[kMapAllRoomSpotCount - 1].locationCode == 2500000, "the runs fill the table exactly");

}  // namespace

const MapAllRoute& GetMapAllRoute(int32_t index)
{
    return kRoutes[index >= 0 && index < kMapAllRouteCount ? index : 0];
}

const MapAllRoomSpot* GetMapAllRoomSpots()
{
    return kRoomSpots.data();
}

int32_t FindSpotOfRoom(int32_t locationCode)
{
    for (const MapAllRoomSpot& entry : kRoomSpots)
        if (entry.locationCode == locationCode)
            return entry.spot;
    return -1;
}

}  // namespace Layout
