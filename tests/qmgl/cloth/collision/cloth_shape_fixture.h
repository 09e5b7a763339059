// Shape step records placed for tests: a unit shape scaled, turned and
// moved into the world, standing still or moving over one sub-step.
#pragma once
#include <cmath>

#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace clothtest {

// scale x rotation (Euler angles, radians) x translation.
inline Math::Matrix44 Placement(float sx, float sy, float sz, const Math::Vector4& angles, const Math::Vector4& at)
{
    Math::Matrix44 scale = Math::IdentityMatrix();
    scale.r[0].x = sx;
    scale.r[1].y = sy;
    scale.r[2].z = sz;
    Math::Matrix44 rotation;
    Math::MatrixFromEulerAngles(&rotation, angles);
    Math::Matrix44 m = Math::MatrixMultiply(scale, rotation);
    m.r[3] = Math::Vector4{at.x, at.y, at.z, 1.0f};
    return m;
}

inline Math::Matrix44 Translation(float x, float y, float z)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

inline qmgl::ClothShapeStep StaticShape(uint32_t kind, const Math::Matrix44& world)
{
    qmgl::ClothShapeStep step;
    step.type = kind;
    step.Place(world);
    return step;
}

// A shape that moves from `before` to `after` over the sub-step.
inline qmgl::ClothShapeStep MovingShape(uint32_t kind, const Math::Matrix44& before, const Math::Matrix44& after)
{
    qmgl::ClothShapeStep step = StaticShape(kind, before);
    step.finalMatrix = after;
    step.subStepsLeft = 1;
    step.Advance();
    return step;
}

inline Math::Vector4 Point(float x, float y, float z)
{
    return Math::Vector4{x, y, z, 1.0f};
}

inline Math::Vector4 Transform(const Math::Vector4& p, const Math::Matrix44& m)
{
    Math::Vector4 out;
    Math::Vector4TransformTo(&out, m, p);
    return out;
}

}  // namespace clothtest
