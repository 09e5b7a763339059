// Matrix helpers of the character transforms.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Character {

// The inverse of a rotation-and-translation matrix: the transposed rotation
// and -t times it; the translation row's w stays as in m, and each rotation
// row keeps its own w.
Math::Matrix44 InvertRigidMatrix(const Math::Matrix44& m);

}  // namespace Character
