// The camera parameters a view hands to the shaders: the eye and its
// matrices (row-major, row vectors), the projection's values and flags.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_CAMERA {
    Math::Vector4 eye;
    Math::Vector4 target;
    Math::Vector4 up;
    Math::Matrix44 view;
    Math::Matrix44 rolledView;
    Math::Matrix44 projection;
    Math::Matrix44 viewProjection;  // rolled view × projection
    float nearPlane;
    float farPlane;
    float fieldOfView;  // vertical, radians
    float aspect;
    float roll;
    float orthographicScale;
    uint32_t flags;
    float additionalValue;
};

}  // namespace qmgl
