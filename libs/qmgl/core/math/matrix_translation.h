// Where a transform puts the origin: its translation row read as a point.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// Row 3's x, y, z with w 1, whatever w the matrix holds there.
inline Vector4 TranslationPoint(const Matrix44& m)
{
    return Vector4{m.r[3].x, m.r[3].y, m.r[3].z, 1.0f};
}

}  // namespace Math
