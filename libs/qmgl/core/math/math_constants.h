// The shared constant vectors and the identity matrix. Each is built once,
// on first use, under the language's thread-safe guard for local statics, so
// any thread may read them at any time.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

const Vector4& NullVector4();      // (0, 0, 0, 0)
const Vector4& OriginPoint();      // (0, 0, 0, 1)
const Vector4& UnitX();            // (1, 0, 0, 0)
const Vector4& UnitY();            // (0, 1, 0, 0)
const Vector4& UnitZ();            // (0, 0, 1, 0)
const Matrix44& IdentityMatrix();  // the 4x4 identity

// The squared length below which a vector counts as too short to normalise.
constexpr float kNormalizeEpsilon = 1.1920929e-05f;

}  // namespace Math
