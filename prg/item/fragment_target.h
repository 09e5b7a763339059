// Item::FragmentTarget: the aim point that every spirit fragment and
// projectile item keeps for the Finder's fragment circles. The circles set
// and clear their own links; an item that goes away hands the record to
// Game::Player::ReleaseFragmentCircles first, so that no circle keeps
// pointing into it.
//
// Plain record; update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class FragmentTargetCircle;
}

namespace Item {

struct FragmentTarget {
    Game::Player::FragmentTargetCircle* targetCircle = nullptr;
    Game::Player::FragmentTargetCircle* slowCircle = nullptr;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t alive = 1;     // a circle drops once it is clear
    uint8_t captured = 0;  // set by the shot evaluation through the circle
};

}  // namespace Item
