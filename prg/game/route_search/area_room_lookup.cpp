#include "game/route_search/area_room_lookup.h"

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_node.h"

namespace Game::RouteSearch {

int32_t AreaRoomLookup::FindRoomOnArea(const Math::Vector4& point, int32_t area) const
{
    const RouteNode* found = m_lookup != nullptr ? m_lookup->FindRoomOnArea(point, area) : nullptr;
    return found != nullptr ? found->room : -1;
}

}  // namespace Game::RouteSearch
