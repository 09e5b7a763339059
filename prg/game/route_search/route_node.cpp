#include "game/route_search/route_node.h"

#include <algorithm>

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
        if (box.Contains(flat))
            return true;
    }
    return false;
}

}  // namespace Game::RouteSearch
