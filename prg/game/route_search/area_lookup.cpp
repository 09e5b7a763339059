#include "game/route_search/area_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "game/route_search/route_tables.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"
#include "system/memory/game_arena_objects.h"

namespace Game::RouteSearch {
namespace {

// The graph's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kRouteGraphTag{48, 0};

// The loaded nodes by id, as indices into the node list; the first node of
// an id answers, as FindNodeById does. Ids of a compiled image are nearly
// always the load order, so a table over the id range serves them in one
// read; ids spread wider than kDenseIdSpread per node fall back to a stable
// sort and binary search.
class LoadedIds {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit LoadedIds(const AreaLookup::NodeList& nodes)
    {
        if (nodes.empty())
            return;
        int64_t low = INT64_MAX, high = INT64_MIN;
        for (const RouteNode* node : nodes) {
            low = std::min<int64_t>(low, node->id);
            high = std::max<int64_t>(high, node->id);
        }
        if (high - low < kDenseIdSpread * static_cast<int64_t>(nodes.size())) {
            m_low = low;
            m_dense.assign(static_cast<size_t>(high - low + 1), kNone);
            for (size_t i = nodes.size(); i-- > 0;)
                m_dense[static_cast<size_t>(nodes[i]->id - low)] = static_cast<uint32_t>(i);
            return;
        }
        m_sorted.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            m_sorted.push_back({nodes[i]->id, static_cast<uint32_t>(i)});
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const IdSlot& a, const IdSlot& b) { return a.id < b.id; });
    }
    // The node's index in the list, or kNone.
    uint32_t Find(int32_t id) const
    {
        if (!m_dense.empty()) {
            const int64_t at = int64_t{id} - m_low;
            return at >= 0 && at < static_cast<int64_t>(m_dense.size()) ? m_dense[static_cast<size_t>(at)] : kNone;
        }
        auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                                   [](const IdSlot& s, int32_t v) { return s.id < v; });
        return at != m_sorted.end() && at->id == id ? at->index : kNone;
    }

private:
    // Most table entries per loaded node before the sorted form is used.
    static constexpr int64_t kDenseIdSpread = 4;
    struct IdSlot {
        int32_t id;
        uint32_t index;
    };
    int64_t m_low = 0;
    GameList<uint32_t> m_dense;
    GameList<IdSlot> m_sorted;
};

int32_t DistanceCost(const RouteNode* a, const RouteNode* b)
{
    const float dx = a->position.x - b->position.x;
    const float dy = a->position.y - b->position.y;
    const float dz = a->position.z - b->position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Positions far apart overflow the sum (and a node added with a NaN has no
    // distance): such a link costs the most a cost holds.
    if (!(distance < static_cast<float>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(distance);
}

}  // namespace

AreaLookup::~AreaLookup()
{
    Clear();
}

void AreaLookup::Clear()
{
    if (m_rebuildHook != nullptr)
        m_rebuildHook();
    for (RouteNode* node : m_nodes)
        node->ClearLinks();
    for (RouteNode* node : m_nodes) {
        node->Detach();
        System::DeleteInGameArena(node);
    }
    m_nodes.clear();
    m_route.clear();
    for (CharPath* path : m_paths)
        System::DeleteInGameArena(path);
    m_paths.clear();
    m_highestNodeId = -1;
    m_highestPathId = -1;
}

void AreaLookup::Load(const RouteTables& tables)
{
    Clear();
    for (uint64_t i = 0; i < tables.nodeCount; ++i) {
        const RouteNodeRecord& r = tables.nodes[i];
        AddNode({r.x, r.y, r.z, 0.0f}, r.floor, r.room, r.door, r.attribute, r.id);
    }
    const LoadedIds ids(m_nodes);
    auto node = [&](int32_t id) {
        const uint32_t at = ids.Find(id);
        return at != LoadedIds::kNone ? m_nodes[at] : nullptr;
    };
    // Each node's links are reserved at once (an upper bound: links named
    // twice are kept once) instead of growing one by one.
    {
        GameList<uint32_t> degree(m_nodes.size(), 0);
        for (uint64_t i = 0; i < tables.linkCount; ++i) {
            const uint32_t a = ids.Find(tables.links[i].node1);
            const uint32_t b = ids.Find(tables.links[i].node2);
            if (a != LoadedIds::kNone && b != LoadedIds::kNone) {
                ++degree[a];
                ++degree[b];
            }
        }
        for (size_t i = 0; i < m_nodes.size(); ++i)
            m_nodes[i]->links.reserve(degree[i]);
    }
    for (uint64_t i = 0; i < tables.linkCount; ++i) {
        const RouteLinkRecord& r = tables.links[i];
        AddLinkPair(node(r.node1), node(r.node2), r.cost);
    }
    for (uint64_t i = 0; i < tables.areaCount; ++i) {
        const RouteAreaRecord& r = tables.areas[i];
        RouteNode* target = node(r.nodeId);
        if (target == nullptr)
            continue;
        Story::AreaBox box;
        box.InitBoxValues(r.minPos[0], r.minPos[1], r.minPos[2], r.length[0], r.length[1], r.length[2],
                          r.rotation[0], r.rotation[1], r.rotation[2], false);
        target->AddArea(box);
    }
    for (uint64_t i = 0; i < tables.pathCount; ++i) {
        const RoutePathView& view = tables.paths[i];
        CharPath* path = AddCharPath(view.id);
        if (path == nullptr)
            continue;
        for (int32_t e = 0; e < view.count; ++e) {
            // An entry names its node by the low 32 bits.
            if (RouteNode* entry = node(static_cast<int32_t>(view.EntryAt(e))))
                path->nodes.push_back(entry);
        }
    }
}

RouteNode* AreaLookup::AddNode(const Math::Vector4& position, int32_t floor, int32_t room, int32_t door,
                               int32_t attribute, int32_t id)
{
    if (id < 0 && m_highestNodeId == INT32_MAX)
        return nullptr;  // no id is left to give
    RouteNode* node = System::NewInGameArena<RouteNode>(&kRouteGraphTag);
    if (node == nullptr)
        return nullptr;
    if (id < 0)
        id = m_highestNodeId + 1;
    m_highestNodeId = std::max(m_highestNodeId, id);
    node->Set(position, floor, room, door, attribute, id);
    m_nodes.push_back(node);
    return node;
}

void AreaLookup::AddLinkPair(RouteNode* a, RouteNode* b, int32_t cost)
{
    if (a == nullptr || b == nullptr)
        return;
    if (cost < 0)
        cost = DistanceCost(a, b);
    a->AddLink(b, cost);
    b->AddLink(a, cost);
}

void AreaLookup::RemoveLinkPair(RouteNode* a, RouteNode* b)
{
    if (a == nullptr || b == nullptr)
        return;
    a->RemoveLink(b);
    b->RemoveLink(a);
}

CharPath* AreaLookup::AddCharPath(int32_t id)
{
    if (id < 0 && m_highestPathId == INT32_MAX)
        return nullptr;
    CharPath* path = System::NewInGameArena<CharPath>(&kRouteGraphTag);
    if (path == nullptr)
        return nullptr;
    if (id < 0)
        id = m_highestPathId + 1;
    m_highestPathId = std::max(m_highestPathId, id);
    path->id = id;
    m_paths.push_back(path);
    return path;
}

void AreaLookup::RemoveCharPath(CharPath* path)
{
    auto at = std::find(m_paths.begin(), m_paths.end(), path);
    if (at == m_paths.end())
        return;
    m_paths.erase(at);
    System::DeleteInGameArena(path);
}

void AreaLookup::RemoveNode(RouteNode* node)
{
    auto at = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (at == m_nodes.end())
        return;
    for (CharPath* path : m_paths)
        path->nodes.erase(std::remove(path->nodes.begin(), path->nodes.end(), node), path->nodes.end());
    // One-way links to the node go too, not only those it links back to.
    for (RouteNode* other : m_nodes) {
        if (other != node)
            other->RemoveLink(node);
    }
    m_route.erase(std::remove(m_route.begin(), m_route.end(), node), m_route.end());
    node->Detach();
    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), node));
    for (RouteNode* other : m_nodes) {
        if (other->searchParent == node)
            other->searchParent = nullptr;
    }
    System::DeleteInGameArena(node);
}

void AreaLookup::SetDoorBlocked(int32_t floor, int32_t door, uint8_t flag)
{
    for (RouteNode* node : m_nodes) {
        if (node->floor == floor && node->door == door)
            node->blocked = flag;
    }
}

RouteNode* AreaLookup::FindNodeById(int32_t id) const
{
    for (RouteNode* node : m_nodes) {
        if (node->id == id)
            return node;
    }
    return nullptr;
}

CharPath* AreaLookup::FindCharPath(int32_t id) const
{
    if (id < 0)
        return nullptr;
    for (CharPath* path : m_paths) {
        if (path->id == id)
            return path;
    }
    return nullptr;
}

}  // namespace Game::RouteSearch
