// Game::RouteSearch::CharPath: a numbered sequence of route nodes that a
// character walks (a node may appear more than once), and the walking
// helpers over it.
//
// Thread rules: update thread, with the graph that owns it.
#pragma once
#include <cstdint>

#include "game/route_search/route_lists.h"
#include "qmgl/core/math/math_types.h"

namespace Game::RouteSearch {

class RouteNode;

class CharPath {
public:
    // Null for an empty path. With no current node and distance 0: the node
    // nearest the point (a later one wins a tie). Otherwise, walking forward
    // from the first occurrence of `current` (the start without one): the
    // first node at least `distance` away, else the last node.
    RouteNode* ChooseNode(const Math::Vector4& point, const RouteNode* current, float distance) const;
    // The node after the first occurrence of `node`; the node itself for a
    // path of fewer than two nodes or one that does not hold it; the last
    // node when it is last.
    RouteNode* GetNextNode(RouteNode* node) const;
    // The heading (radians, 0 along +Z, +pi/2 along +X) of the segment that
    // leaves the node, or that ends there when it is last; 0 when the path
    // has fewer than two nodes or does not hold it.
    float GetHeadingAt(const RouteNode* node) const;
    bool Contains(const RouteNode* node) const;
    // The index of the first occurrence, or -1.
    int32_t IndexOf(const RouteNode* node) const;

    GameList<RouteNode*> nodes;
    int32_t id = -1;
};

}  // namespace Game::RouteSearch
