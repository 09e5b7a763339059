// The whole-world map's fixed tables besides its spots: the routes drawn
// between two open spots, and the room-to-spot table that names the spot
// holding each room of the world (406 rooms, each listed once, searched
// front to back).
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct MapAllRoute {
    const char* routePane;
    int32_t spotA;
    int32_t spotB;
    const char* firstMark;   // null: none
    const char* secondMark;  // null: none
};

struct MapAllRoomSpot {
    int32_t locationCode;  // stage x 100000 + map area x 1000 + room
    int32_t spot;
};

constexpr int32_t kMapAllRouteCount = 8;
constexpr int32_t kMapAllRoomSpotCount = 406;

const MapAllRoute& GetMapAllRoute(int32_t index);
const MapAllRoomSpot* GetMapAllRoomSpots();
// The spot that holds the room of a location code; -1 for a room no entry
// lists.
int32_t FindSpotOfRoom(int32_t locationCode);

}  // namespace Layout
