#include "game/route_search/area_lookup.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/route_search/route_tables.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game::RouteSearch {
namespace {

// The graph's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kRouteGraphTag{48, 0};

template <class T>
T* NewInGameArena()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &kRouteGraphTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) T();
}

template <class T>
void DeleteInGameArena(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(object);
}

// The loaded nodes by id: sorted once, so that every link, area and path
// entry finds its node in log time; a stable sort keeps the first node of an
// id first, as FindNodeById answers.
class LoadedIds {
public:
    explicit LoadedIds(const AreaLookup::NodeList& nodes)
    {
        m_ids.reserve(nodes.size());
        for (RouteNode* node : nodes)
            m_ids.push_back(node);
        std::stable_sort(m_ids.begin(), m_ids.end(),
                         [](const RouteNode* a, const RouteNode* b) { return a->id < b->id; });
    }
    RouteNode* Find(int32_t id) const
    {
        auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id,
                                   [](const RouteNode* n, int32_t v) { return n->id < v; });
        return at != m_ids.end() && (*at)->id == id ? *at : nullptr;
    }

private:
    GameList<RouteNode*> m_ids;
};

int32_t DistanceCost(const RouteNode* a, const RouteNode* b)
{
    const float dx = a->position.x - b->position.x;
    const float dy = a->position.y - b->position.y;
    const float dz = a->position.z - b->position.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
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
        DeleteInGameArena(node);
    }
    m_nodes.clear();
    m_route.clear();
    for (CharPath* path : m_paths)
        DeleteInGameArena(path);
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
    for (uint64_t i = 0; i < tables.linkCount; ++i) {
        const RouteLinkRecord& r = tables.links[i];
        RouteNode* a = ids.Find(r.node1);
        RouteNode* b = ids.Find(r.node2);
        if (a != nullptr && b != nullptr)
            AddLinkPair(a, b, r.cost);
    }
    for (uint64_t i = 0; i < tables.areaCount; ++i) {
        const RouteAreaRecord& r = tables.areas[i];
        RouteNode* node = ids.Find(r.nodeId);
        if (node == nullptr)
            continue;
        Story::AreaBox box;
        box.InitBoxValues(r.minPos[0], r.minPos[1], r.minPos[2], r.length[0], r.length[1], r.length[2],
                          r.rotation[0], r.rotation[1], r.rotation[2], false);
        node->AddArea(box);
    }
    for (uint64_t i = 0; i < tables.pathCount; ++i) {
        const RoutePathView& view = tables.paths[i];
        CharPath* path = AddCharPath(view.id);
        if (path == nullptr)
            continue;
        for (int32_t e = 0; e < view.count; ++e) {
            // An entry names its node by the low 32 bits.
            if (RouteNode* node = ids.Find(static_cast<int32_t>(view.EntryAt(e))))
                path->nodes.push_back(node);
        }
    }
}

RouteNode* AreaLookup::AddNode(const Math::Vector4& position, int32_t floor, int32_t room, int32_t door,
                               int32_t attribute, int32_t id)
{
    RouteNode* node = NewInGameArena<RouteNode>();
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
    CharPath* path = NewInGameArena<CharPath>();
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
    DeleteInGameArena(path);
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
    DeleteInGameArena(node);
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
