// Game::RouteSearch::AreaLookup: a zone's route graph (nodes in load order,
// which is the search order of every query), its character paths, the
// route result the route queries fill, and the two room-group lists story
// scripts bend the answers with. Nodes and paths are allocated one by one
// from the game arena and owned by the graph.
//
// Building and editing are here; the queries are in area_lookup_queries.cpp.
// A graph may be given a hook that runs before Load and Clear free the
// nodes, so that whoever points into it (characters) can let go first.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/route_search/char_path.h"
#include "game/route_search/route_lists.h"
#include "game/route_search/route_node.h"

namespace Game::RouteSearch {

struct RouteTables;

class AreaLookup {
public:
    using NodeList = GameList<RouteNode*>;
    using PathList = GameList<CharPath*>;
    using GroupList = GameList<int32_t>;
    using RebuildHook = void (*)();

    // Costs a blocked node adds; a route is cut where consecutive costs
    // differ by this much or more.
    static constexpr int32_t kBlockedPenalty = 10000000;
    // Cost (and squared distance, in the nearest choices) an avoided room adds.
    static constexpr int32_t kAvoidedPenalty = 100000;

    AreaLookup() = default;
    ~AreaLookup();
    AreaLookup(const AreaLookup&) = delete;
    AreaLookup& operator=(const AreaLookup&) = delete;

    void SetRebuildHook(RebuildHook hook) { m_rebuildHook = hook; }

    // Rebuilds the graph from the tables (link, area and path entries that
    // name no node are skipped).
    void Load(const RouteTables& tables);
    // The same under the map screen's name.
    void Build(const RouteTables& tables) { Load(tables); }
    // Frees every node, link, area and path; both highest ids back to -1.
    // The room-group lists stay.
    void Clear();
    void ReleaseAll() { Clear(); }

    // Editing. A negative id becomes the highest id + 1; with the highest at
    // INT32_MAX there is none, and a node or path without an id is not added
    // (null).
    RouteNode* AddNode(const Math::Vector4& position, int32_t floor, int32_t room, int32_t door, int32_t attribute,
                       int32_t id);
    // A negative cost becomes the truncated distance; links both ways.
    void AddLinkPair(RouteNode* a, RouteNode* b, int32_t cost);
    void RemoveLinkPair(RouteNode* a, RouteNode* b);
    CharPath* AddCharPath(int32_t id);
    void RemoveCharPath(CharPath* path);
    // Takes the node out of every path and every link that reaches it, then frees it.
    void RemoveNode(RouteNode* node);
    void SetDoorBlocked(int32_t floor, int32_t door, uint8_t flag);

    RouteNode* FindNodeById(int32_t id) const;
    // Null for a negative id or none with it.
    CharPath* FindCharPath(int32_t id) const;

    // Queries (area_lookup_queries.cpp).
    RouteNode* FindArea(const Math::Vector4& point, RouteNode* previous, bool allowNearest) const;
    RouteNode* FindNearestArea(const Math::Vector4& point, RouteNode* fallback) const;
    RouteNode* FindAreaInBlock(const Math::Vector4& point, int32_t block) const;
    RouteNode* FindRoomOnArea(const Math::Vector4& point, int32_t block) const { return FindAreaInBlock(point, block); }
    // The cheapest route, start first; empty when unreachable.
    const NodeList& FindRoute(RouteNode* start, RouteNode* goal);
    // The cheapest route from start to a node of the path.
    const NodeList& FindRouteToPath(RouteNode* start, const CharPath* path);
    const NodeList& GetNeighbours(const RouteNode* node);
    void ResetSearch();

    void AddAvoidedRoomGroup(int32_t group);
    void RemoveAvoidedRoomGroup(int32_t group);
    void AddLowPriorityRoomGroup(int32_t group);
    void RemoveLowPriorityRoomGroup(int32_t group);
    void ClearRoomGroups();
    static bool InRoomGroupList(int32_t room, const GroupList& list);
    bool IsAvoidedRoom(const RouteNode* node) const;
    bool IsLowPriorityRoom(const RouteNode* node) const;

    const NodeList& GetNodes() const { return m_nodes; }
    const PathList& GetPaths() const { return m_paths; }
    const NodeList& GetRouteResult() const { return m_route; }
    int32_t GetHighestNodeId() const { return m_highestNodeId; }
    int32_t GetHighestPathId() const { return m_highestPathId; }
    // The largest frontier the last route search held (a measure of how
    // often nodes were reached again).
    size_t GetPeakFrontier() const { return m_peakFrontier; }

private:
    // FindRoute's search pass from `origin`, with or without the avoided rooms.
    void SearchFrom(RouteNode* origin, bool countAvoided);
    RouteNode* NearestNode(const Math::Vector4& point) const;

    NodeList m_nodes;
    NodeList m_route;
    PathList m_paths;
    GroupList m_avoided;
    GroupList m_lowPriority;
    int32_t m_highestNodeId = -1;
    int32_t m_highestPathId = -1;
    RebuildHook m_rebuildHook = nullptr;
    size_t m_peakFrontier = 0;
};

// Among the nodes with a cost of 0 or more, the cheapest (a later one wins a
// tie); null when none.
RouteNode* FindCheapestNode(const GameList<RouteNode*>& nodes);

}  // namespace Game::RouteSearch
