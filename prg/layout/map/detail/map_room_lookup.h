// Layout::MapRoomLookup: what the detail map asks of the route data's room
// volumes: the room of an area that holds a point of the world. The menu
// that builds the lookup hands the map one; the map owns none.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Layout {

class MapRoomLookup {
public:
    virtual ~MapRoomLookup() = default;
    // The room code of the area's room volume that holds `point`, -1 none.
    virtual int32_t FindRoomOnArea(const Math::Vector4& point, int32_t area) const = 0;
};

}  // namespace Layout
