// Game::RouteSearch::AreaRoomLookup: an area lookup as the detail map asks
// it for the room under its cursor. Holds the lookup, does not own it.
#pragma once
#include "layout/map/detail/map_room_lookup.h"

namespace Game::RouteSearch {

class AreaLookup;

class AreaRoomLookup final : public Layout::MapRoomLookup {
public:
    explicit AreaRoomLookup(const AreaLookup* lookup) : m_lookup(lookup) {}
    int32_t FindRoomOnArea(const Math::Vector4& point, int32_t area) const override;

private:
    const AreaLookup* m_lookup;
};

}  // namespace Game::RouteSearch
