#include "game/route_search/route_node.h"

#include <algorithm>
#include <cmath>

namespace Game::RouteSearch {

void RouteNode::Set(const Math::Vector4& at, int32_t floorNumber, int32_t roomId, int32_t doorNumber,
                    int32_t attributeValue, int32_t nodeId)
{
    position = {at.x, at.y, at.z, 0.0f};
    floor = floorNumber;
    room = roomId;
    door = doorNumber;
    attribute = attributeValue;
    id = nodeId;
}

const RouteLink* RouteNode::FindLink(const RouteNode* to) const
{
    for (const RouteLink& link : links) {
        if (link.target == to)
            return &link;
    }
    return nullptr;
}

void RouteNode::AddLink(RouteNode* to, int32_t linkCost)
{
    if (FindLink(to) == nullptr)
        links.push_back({to, linkCost});
}

void RouteNode::RemoveLink(const RouteNode* to)
{
    links.erase(std::remove_if(links.begin(), links.end(), [to](const RouteLink& l) { return l.target == to; }),
                links.end());
}

void RouteNode::AddArea(const Story::AreaBox& box)
{
    areas.push_back(box);
}

void RouteNode::RemoveArea(const Story::AreaBox* box)
{
    if (box >= areas.data() && box < areas.data() + areas.size())
        areas.erase(areas.begin() + (box - areas.data()));
}

void RouteNode::Detach()
{
    for (const RouteLink& link : links) {
        if (link.target != nullptr && link.target != this)
            link.target->RemoveLink(this);
    }
    links.clear();
    areas.clear();
    position = {};
    floor = room = door = id = -1;
    attribute = 0;
    blocked = 0;
    searchCost = -1;
    searchParent = nullptr;
}

namespace {

// Slack of the reach test over the box's own tolerance and rounding.
constexpr double kReachMargin = 1.0;
constexpr double kReachRelativeMargin = 1e-3;

// A point farther from the box's pivot than the box reaches (its whole
// diagonal from a corner pivot, half of it from a centred one) lies in no
// turn of it: the cheap test spares the exact test's rotation and inverse.
bool IsBeyondBoxReach(const Story::AreaBox& box, const Math::Vector4& p)
{
    const double sx = box.size.x, sy = box.size.y, sz = box.size.z;
    double cx = box.position.x, cy = box.position.y, cz = box.position.z;
    double reach = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (box.centred) {
        cx += sx * 0.5;
        cy += sy * 0.5;
        cz += sz * 0.5;
        reach *= 0.5;
    }
    const double limit = reach * (1.0 + kReachRelativeMargin) + kReachMargin;
    const double dx = p.x - cx, dy = p.y - cy, dz = p.z - cz;
    // Not rejected when any value is NaN: the exact test decides.
    return dx * dx + dy * dy + dz * dz > limit * limit;
}

}  // namespace

bool RouteNode::Contains(const Math::Vector4& point) const
{
    for (const Story::AreaBox& box : areas) {
        if (box.Contains(point))
            return true;
    }
    return false;
}

bool RouteNode::ContainsFlat(const Math::Vector4& point) const
{
    for (const Story::AreaBox& box : areas) {
        const Math::Vector4 flat{point.x, box.position.y + box.size.y * 0.5f, point.z, point.w};
        if (IsBeyondBoxReach(box, flat))
            continue;
        if (box.Contains(flat))
            return true;
    }
    return false;
}

}  // namespace Game::RouteSearch
