// Game::RouteSearch::RouteNode: one waypoint of the route graph, with its
// links (at most one per target, in the order added), its room volumes
// (area boxes) and the state the last route search left on it.
//
// Thread rules: update thread, with the graph that owns it.
#pragma once
#include <cstdint>

#include "game/route_search/route_lists.h"
#include "game/story/area/area_box.h"
#include "qmgl/core/math/math_types.h"

namespace Game::RouteSearch {

class RouteNode;

struct RouteLink {
    RouteNode* target = nullptr;
    int32_t cost = 0;
};

class RouteNode {
public:
    // Fills position, floor, room, door, attribute and id.
    void Set(const Math::Vector4& at, int32_t floorNumber, int32_t roomId, int32_t doorNumber, int32_t attributeValue,
             int32_t nodeId);

    // Appends a link unless one to `to` exists (whose cost then stays).
    void AddLink(RouteNode* to, int32_t linkCost);
    // Removes the link to `to`, if any.
    void RemoveLink(const RouteNode* to);
    void ClearLinks() { links.clear(); }
    // The link to `to`, or null.
    const RouteLink* FindLink(const RouteNode* to) const;

    // Appends a copy of the box.
    void AddArea(const Story::AreaBox& box);
    // Removes the box held at that address, if it is one of this node's.
    void RemoveArea(const Story::AreaBox* box);

    // Takes the node out of its neighbours' links, drops its own links and
    // areas and resets its fields.
    void Detach();

    // Whether one of the areas holds the point; the flat form tests each box
    // at its own mid height, so only the horizontal position counts.
    bool Contains(const Math::Vector4& point) const;
    bool ContainsFlat(const Math::Vector4& point) const;

    // Bit 1 of the attribute: the zone camera flag, the player's cameras
    // take their tighter settings in the room.
    static constexpr int32_t kAttributeZoneCamera = 0x2;

    Math::Vector4 position;
    int32_t floor = -1;
    int32_t room = -1;  // stage * 100000 + block * 1000 + room in the block
    int32_t door = -1;
    int32_t attribute = 0;
    int32_t id = -1;
    uint8_t blocked = 0;
    GameList<RouteLink> links;
    GameList<Story::AreaBox> areas;
    int32_t searchCost = -1;  // -1: the last search did not reach the node
    RouteNode* searchParent = nullptr;
};

// Room group of a room id: the stage and block part (truncating division).
inline int32_t RoomGroupOf(int32_t room)
{
    return (room / 100000) * 100000 + ((room % 100000) / 1000) * 1000;
}
// Block number of a room id.
inline int32_t BlockOf(int32_t room)
{
    return (room % 100000) / 1000;
}

}  // namespace Game::RouteSearch
