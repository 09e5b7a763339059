// Game::Story::AreaCylinder: an upright cylinder for point tests (event
// cylinders, touch areas), optionally cut to a sector about its local +z
// axis. The cylinder stands on its base centre, turned by `yaw`.
//
// Thread rules: a value; Contains is a pure function.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Game::Story {

struct AreaCylinder {
    Math::Vector4 base{0.0f, 0.0f, 0.0f, 1.0f};  // centre of the bottom disc
    float radius = 0.0f;
    float height = 0.0f;
    float yaw = 0.0f;          // radians
    float sectorAngle = 0.0f;  // radians; 0: the whole circle

    // True when `point`, taken into the cylinder's frame, lies inside it
    // and, with a sector, within half the sector angle of the local +z axis
    // (a point on the axis always counts). False when the radius or the
    // height is not above 0. `parent` (may be null) places the cylinder in
    // a parent frame.
    bool Contains(const Math::Vector4& point, const Math::Matrix44* parent = nullptr) const;
};

}  // namespace Game::Story
