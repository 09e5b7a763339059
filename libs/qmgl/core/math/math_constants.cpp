#include "qmgl/core/math/math_constants.h"

namespace Math {

const Vector4& NullVector4()
{
    static const Vector4 value{0.0f, 0.0f, 0.0f, 0.0f};
    return value;
}

const Vector4& OriginPoint()
{
    static const Vector4 value{0.0f, 0.0f, 0.0f, 1.0f};
    return value;
}

const Vector4& UnitX()
{
    static const Vector4 value{1.0f, 0.0f, 0.0f, 0.0f};
    return value;
}

const Vector4& UnitY()
{
    static const Vector4 value{0.0f, 1.0f, 0.0f, 0.0f};
    return value;
}

const Vector4& UnitZ()
{
    static const Vector4 value{0.0f, 0.0f, 1.0f, 0.0f};
    return value;
}

const Matrix44& IdentityMatrix()
{
    static const Matrix44 value{{{1.0f, 0.0f, 0.0f, 0.0f},
                                 {0.0f, 1.0f, 0.0f, 0.0f},
                                 {0.0f, 0.0f, 1.0f, 0.0f},
                                 {0.0f, 0.0f, 0.0f, 1.0f}}};
    return value;
}

}  // namespace Math
