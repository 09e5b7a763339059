// Game::ZoneRecord: the zone a character stands in, as the player and the
// cameras read it. The zone id / 100000 is the stage id; bit 1 of the flags
// is the zone camera flag (tighter camera settings).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game {

struct ZoneRecord {
    static constexpr uint8_t kFlagZoneCamera = 0x2;

    Math::Vector4 position;
    int32_t id = 0;
    uint8_t flags = 0;
};

}  // namespace Game
