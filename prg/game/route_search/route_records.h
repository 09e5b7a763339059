// The records both writers (the compiled image and the XML form) collect
// from a graph: every undirected link once, in the order first met; every
// area with its node's id; every non-empty character path.
#pragma once
#include <cstdint>

#include "game/route_search/route_lists.h"
#include "game/route_search/route_tables.h"

namespace Game::RouteSearch {

class AreaLookup;

struct RoutePathRecord {
    GameList<int64_t> ids;
    int32_t id = 0;
};

struct RouteRecords {
    GameList<RouteNodeRecord> nodes;
    GameList<RouteLinkRecord> links;
    GameList<RouteAreaRecord> areas;
    GameList<RoutePathRecord> paths;
    GameList<RoutePathView> pathViews;  // over `paths`, for RouteTables

    // A view over the records (valid while they live unchanged).
    RouteTables GetTables();
};

void CollectNodeRecords(const AreaLookup& graph, RouteRecords* records);
void CollectLinkRecords(const AreaLookup& graph, RouteRecords* records);
void CollectAreaRecords(const AreaLookup& graph, RouteRecords* records);
void CollectPathRecords(const AreaLookup& graph, RouteRecords* records);
// All four.
void CollectRecords(const AreaLookup& graph, RouteRecords* records);

}  // namespace Game::RouteSearch
