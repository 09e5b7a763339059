// Where a character looking along the camera looks: a point a distance
// from the view's eye along its direction (target minus eye, normalised in
// x, y and z; w moves by the distance times the difference of the w).
//
// Thread rules: update thread only.
#pragma once

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
}

namespace Game::Camera {

// A direction shorter than the smallest length is taken as it is.
Math::Vector4 GazePointAlongView(const qmgl::CCamera& view, float distance);

}  // namespace Game::Camera
