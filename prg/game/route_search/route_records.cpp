#include "game/route_search/route_records.h"

#include "game/route_search/area_lookup.h"

namespace Game::RouteSearch {

RouteTables RouteRecords::GetTables()
{
    pathViews.clear();
    for (const RoutePathRecord& path : paths)
        pathViews.push_back({reinterpret_cast<const uint8_t*>(path.ids.data()), static_cast<int32_t>(path.ids.size()),
                             path.id});
    RouteTables tables;
    tables.nodes = nodes.empty() ? nullptr : nodes.data();
    tables.nodeCount = nodes.size();
    tables.links = links.empty() ? nullptr : links.data();
    tables.linkCount = links.size();
    tables.areas = areas.empty() ? nullptr : areas.data();
    tables.areaCount = areas.size();
    tables.paths = pathViews.empty() ? nullptr : pathViews.data();
    tables.pathCount = pathViews.size();
    return tables;
}

void CollectNodeRecords(const AreaLookup& graph, RouteRecords* records)
{
    for (const RouteNode* n : graph.GetNodes())
        records->nodes.push_back(
            {n->position.x, n->position.y, n->position.z, n->floor, n->room, n->door, n->attribute, n->id});
}

void CollectLinkRecords(const AreaLookup& graph, RouteRecords* records)
{
    // A link is listed unless its pair, either way round, is listed already:
    // the reverse link of a listed node's link to an earlier node.
    const AreaLookup::NodeList& nodes = graph.GetNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const RouteNode* node = nodes[i];
        for (size_t l = 0; l < node->links.size(); ++l) {
            const RouteNode* target = node->links[l].target;
            bool listed = false;
            for (const RouteLinkRecord& r : records->links) {
                if ((r.node1 == node->id && r.node2 == target->id) || (r.node1 == target->id && r.node2 == node->id)) {
                    listed = true;
                    break;
                }
            }
            if (!listed)
                records->links.push_back({node->id, target->id, node->links[l].cost});
        }
    }
}

void CollectAreaRecords(const AreaLookup& graph, RouteRecords* records)
{
    for (const RouteNode* node : graph.GetNodes()) {
        for (const Story::AreaBox& box : node->areas)
            records->areas.push_back({{box.position.x, box.position.y, box.position.z},
                                      {box.size.x, box.size.y, box.size.z},
                                      {box.rotation.x, box.rotation.y, box.rotation.z},
                                      node->id});
    }
}

void CollectPathRecords(const AreaLookup& graph, RouteRecords* records)
{
    for (const CharPath* path : graph.GetPaths()) {
        if (path->nodes.empty())
            continue;
        RoutePathRecord& record = records->paths.emplace_back();
        record.id = path->id;
        for (const RouteNode* node : path->nodes)
            record.ids.push_back(node->id);
    }
}

void CollectRecords(const AreaLookup& graph, RouteRecords* records)
{
    CollectNodeRecords(graph, records);
    CollectLinkRecords(graph, records);
    CollectAreaRecords(graph, records);
    CollectPathRecords(graph, records);
}

}  // namespace Game::RouteSearch
