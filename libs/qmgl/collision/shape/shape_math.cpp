#include "qmgl/collision/shape/shape_math.h"

#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl::collision {

float MatrixScale(const Math::Matrix44& m)
{
    return std::sqrt(m.r[0].x * m.r[0].x + m.r[1].x * m.r[1].x + m.r[2].x * m.r[2].x);
}

void RotationRows(Math::Vector4 rows[3], const Math::Quaternion& q)
{
    Math::Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    for (int i = 0; i < 3; ++i)
        rows[i] = Math::WithW(m.r[i], 0.0f);
}

Math::Quaternion OrientationFromRows(const Math::Vector4& x, const Math::Vector4& y, const Math::Vector4& z)
{
    const Math::Matrix44 m{{x, y, z, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}}};
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, m);
    return Math::QuaternionNormalize(q);
}

}  // namespace qmgl::collision
