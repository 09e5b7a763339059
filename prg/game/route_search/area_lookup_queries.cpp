// The queries over the route graph: which node's area holds a point, the
// nearest node, the cheapest routes, neighbours and the room-group lists.
#include <algorithm>
#include <cfloat>
#include <cstdlib>

#include "game/route_search/area_lookup.h"

namespace Game::RouteSearch {
namespace {

float SquaredDistanceTo(const RouteNode* node, const Math::Vector4& point)
{
    const float dx = node->position.x - point.x;
    const float dy = node->position.y - point.y;
    const float dz = node->position.z - point.z;
    return dx * dx + dy * dy + dz * dz;
}

// Whether two consecutive costs of a route lie a blocked node apart.
bool CrossesBlock(int32_t a, int32_t b)
{
    return std::llabs(static_cast<int64_t>(a) - b) >= AreaLookup::kBlockedPenalty;
}

void AddGroup(GameList<int32_t>* list, int32_t group)
{
    if (std::find(list->begin(), list->end(), group) == list->end())
        list->push_back(group);
}

void RemoveGroup(GameList<int32_t>* list, int32_t group)
{
    auto at = std::find(list->begin(), list->end(), group);
    if (at != list->end())
        list->erase(at);
}

}  // namespace

RouteNode* AreaLookup::NearestNode(const Math::Vector4& point) const
{
    RouteNode* best = nullptr;
    float bestSquare = FLT_MAX;
    for (RouteNode* node : m_nodes) {
        float d = SquaredDistanceTo(node, point);
        if (IsAvoidedRoom(node))
            d += static_cast<float>(kAvoidedPenalty);
        if (best == nullptr || d < bestSquare) {
            best = node;
            bestSquare = d;
        }
    }
    return best;
}

RouteNode* AreaLookup::FindArea(const Math::Vector4& point, RouteNode* previous, bool allowNearest) const
{
    if (!m_lowPriority.empty()) {
        if (previous != nullptr && !IsLowPriorityRoom(previous) && previous->Contains(point))
            return previous;
        RouteNode* remembered = nullptr;
        for (RouteNode* node : m_nodes) {
            if (!node->Contains(point))
                continue;
            if (!IsLowPriorityRoom(node))
                return node;
            if (remembered == nullptr)
                remembered = node;
        }
        if (remembered != nullptr)
            return remembered;
    }
    if (previous != nullptr && previous->Contains(point))
        return previous;
    for (RouteNode* node : m_nodes) {
        if (node->Contains(point))
            return node;
    }
    if (previous != nullptr)
        return previous;  // a character that leaves every area keeps its last node
    if (!allowNearest)
        return nullptr;
    return NearestNode(point);
}

RouteNode* AreaLookup::FindNearestArea(const Math::Vector4& point, RouteNode* fallback) const
{
    float best = FLT_MAX;
    RouteNode* result = fallback;
    for (RouteNode* node : m_nodes) {
        if (!node->Contains(point))
            continue;
        float d = SquaredDistanceTo(node, point);
        if (IsAvoidedRoom(node))
            d += static_cast<float>(kAvoidedPenalty);
        if (d < best) {
            result = node;
            best = d;
        }
    }
    return result;
}

RouteNode* AreaLookup::FindAreaInBlock(const Math::Vector4& point, int32_t block) const
{
    for (RouteNode* node : m_nodes) {
        // The area first: it spares the box tests of the other areas' rooms.
        if (BlockOf(node->room) == block && node->ContainsFlat(point))
            return node;
    }
    return nullptr;
}

void AreaLookup::ResetSearch()
{
    for (RouteNode* node : m_nodes) {
        node->searchCost = -1;
        node->searchParent = nullptr;
    }
}

void AreaLookup::SearchFrom(RouteNode* origin, bool countAvoided)
{
    origin->searchCost = 0;
    NodeList frontier;
    NodeList next;
    frontier.push_back(origin);
    m_peakFrontier = 1;
    while (!frontier.empty()) {
        m_peakFrontier = std::max(m_peakFrontier, frontier.size());
        next.clear();
        for (RouteNode* q : frontier) {
            for (const RouteLink& link : q->links) {
                RouteNode* t = link.target;
                // A negative cost (only a hand-made link has one) counts as 0,
                // so that no cycle can lower costs for ever.
                int64_t c = static_cast<int64_t>(q->searchCost) + std::max(link.cost, 0);
                if (t->blocked != 0)
                    c += kBlockedPenalty;
                if (countAvoided && IsAvoidedRoom(t))
                    c += kAvoidedPenalty;
                // Costs stay within 32 bits; a sum beyond counts as no gain.
                if (c > INT32_MAX)
                    continue;
                if (t->searchCost == -1 || c < t->searchCost) {
                    t->searchCost = static_cast<int32_t>(c);
                    t->searchParent = q;
                    next.push_back(t);
                }
            }
        }
        frontier.swap(next);
    }
}

const AreaLookup::NodeList& AreaLookup::FindRoute(RouteNode* start, RouteNode* goal)
{
    ResetSearch();
    m_route.clear();
    if (start == nullptr || goal == nullptr)
        return m_route;
    if (start == goal || start->FindLink(goal) != nullptr) {
        m_route.push_back(start);
        if (start != goal)
            m_route.push_back(goal);
        return m_route;
    }
    SearchFrom(goal, true);
    if (start->searchCost == -1)
        return m_route;
    for (RouteNode* at = start; at != nullptr;) {
        m_route.push_back(at);
        if (at == goal)
            break;
        RouteNode* parent = at->searchParent;
        if (parent == nullptr || CrossesBlock(parent->searchCost, at->searchCost))
            break;
        at = parent;
    }
    return m_route;
}

const AreaLookup::NodeList& AreaLookup::FindRouteToPath(RouteNode* start, const CharPath* path)
{
    ResetSearch();
    m_route.clear();
    if (start == nullptr || path == nullptr || path->nodes.empty())
        return m_route;
    if (path->Contains(start)) {
        m_route.push_back(start);
        return m_route;
    }
    SearchFrom(start, false);
    RouteNode* chosen = FindCheapestNode(path->nodes);
    if (chosen == nullptr)
        return m_route;
    // Parents lead from the chosen node back to start; a route can hold no
    // more nodes than the graph.
    for (RouteNode* at = chosen; at != nullptr; at = at->searchParent) {
        m_route.insert(m_route.begin(), at);
        if (at == start || m_route.size() > m_nodes.size())
            break;
    }
    for (size_t i = 1; i < m_route.size(); ++i) {
        if (CrossesBlock(m_route[i]->searchCost, m_route[i - 1]->searchCost)) {
            m_route.resize(i + 1);
            break;
        }
    }
    return m_route;
}

const AreaLookup::NodeList& AreaLookup::GetNeighbours(const RouteNode* node)
{
    m_route.clear();
    if (node != nullptr) {
        for (const RouteLink& link : node->links)
            m_route.push_back(link.target);
    }
    return m_route;
}

RouteNode* FindCheapestNode(const GameList<RouteNode*>& nodes)
{
    RouteNode* best = nullptr;
    for (RouteNode* node : nodes) {
        if (node->searchCost >= 0 && (best == nullptr || node->searchCost <= best->searchCost))
            best = node;
    }
    return best;
}

void AreaLookup::AddAvoidedRoomGroup(int32_t group)
{
    AddGroup(&m_avoided, group);
}
void AreaLookup::RemoveAvoidedRoomGroup(int32_t group)
{
    RemoveGroup(&m_avoided, group);
}
void AreaLookup::AddLowPriorityRoomGroup(int32_t group)
{
    AddGroup(&m_lowPriority, group);
}
void AreaLookup::RemoveLowPriorityRoomGroup(int32_t group)
{
    RemoveGroup(&m_lowPriority, group);
}
void AreaLookup::ClearRoomGroups()
{
    m_avoided.clear();
    m_lowPriority.clear();
}

bool AreaLookup::InRoomGroupList(int32_t room, const GroupList& list)
{
    const int32_t group = RoomGroupOf(room);
    return std::find(list.begin(), list.end(), group) != list.end();
}

bool AreaLookup::IsAvoidedRoom(const RouteNode* node) const
{
    return node != nullptr && InRoomGroupList(node->room, m_avoided);
}

bool AreaLookup::IsLowPriorityRoom(const RouteNode* node) const
{
    return node != nullptr && InRoomGroupList(node->room, m_lowPriority);
}

}  // namespace Game::RouteSearch
