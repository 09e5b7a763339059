// Game::Story::AreaBox: an oriented box for point tests (event areas, the
// rooms of the route graph). The box spans 0..size on its local axes from
// the corner `position`, or -size/2..size/2 about position + size/2 when
// `centred` is set; `rotation` holds three Euler angles in radians.
//
// Thread rules: a value; Contains is a pure function.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Game::Story {

struct AreaBox {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 size;
    Math::Vector4 rotation;
    bool centred = false;

    // Fills the box from vectors; the w components become 1 for the
    // position and 0 for the size and the rotation.
    void InitBox(const Math::Vector4& corner, const Math::Vector4& extent, const Math::Vector4& angles,
                 bool centredPivot);
    // Fills the box from single values (w 1 for the position, 0 for the rest).
    void InitBoxValues(float x, float y, float z, float sx, float sy, float sz, float rx, float ry, float rz,
                       bool centredPivot);
    // True when `point`, taken into the box's frame, lies within its extent,
    // with a small tolerance on every face. `parent` (may be null) places the
    // box in a parent frame.
    bool Contains(const Math::Vector4& point, const Math::Matrix44* parent = nullptr) const;
};

// The rotation of three Euler angles (radians) as the boxes use it.
Math::Matrix44 MakeRotation(const Math::Vector4& angles);

}  // namespace Game::Story
