#include "game/route_search/char_path.h"

#include <algorithm>
#include <cmath>

#include "game/route_search/route_node.h"

namespace Game::RouteSearch {
namespace {

// Below this squared length a heading direction is left unnormalised.
constexpr float kHeadingMinimumSquare = 1.1920929e-05f;

float SquaredDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

int32_t CharPath::IndexOf(const RouteNode* node) const
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == node)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool CharPath::Contains(const RouteNode* node) const
{
    return IndexOf(node) >= 0;
}

RouteNode* CharPath::ChooseNode(const Math::Vector4& point, const RouteNode* current, float distance) const
{
    if (nodes.empty())
        return nullptr;
    if (current == nullptr && distance == 0.0f) {
        RouteNode* best = nullptr;
        float bestSquare = 0.0f;
        for (RouteNode* node : nodes) {
            const float d = SquaredDistance(node->position, point);
            if (best == nullptr || d <= bestSquare) {
                best = node;
                bestSquare = d;
            }
        }
        return best;
    }
    const int32_t start = current != nullptr ? IndexOf(current) : 0;
    if (start < 0)
        return nodes.back();
    for (size_t i = static_cast<size_t>(start); i < nodes.size(); ++i) {
        if (std::sqrt(SquaredDistance(nodes[i]->position, point)) >= distance)
            return nodes[i];
    }
    return nodes.back();
}

RouteNode* CharPath::GetNextNode(RouteNode* node) const
{
    if (nodes.size() < 2)
        return node;
    const int32_t at = IndexOf(node);
    if (at < 0)
        return node;
    if (static_cast<size_t>(at) + 1 >= nodes.size())
        return nodes.back();
    return nodes[static_cast<size_t>(at) + 1];
}

float CharPath::GetHeadingAt(const RouteNode* node) const
{
    if (nodes.size() < 2)
        return 0.0f;
    const int32_t at = IndexOf(node);
    if (at < 0)
        return 0.0f;
    const size_t i = static_cast<size_t>(at);
    const RouteNode* from = i + 1 < nodes.size() ? nodes[i] : nodes[i - 1];
    const RouteNode* to = i + 1 < nodes.size() ? nodes[i + 1] : nodes[i];
    float dx = to->position.x - from->position.x;
    float dz = to->position.z - from->position.z;
    const float square = dx * dx + dz * dz;
    if (square >= kHeadingMinimumSquare) {
        const float length = std::sqrt(square);
        dx /= length;
        dz /= length;
    }
    const float angle = std::acos(std::clamp(dz, -1.0f, 1.0f));
    return dx < 0.0f ? -angle : angle;
}

}  // namespace Game::RouteSearch
