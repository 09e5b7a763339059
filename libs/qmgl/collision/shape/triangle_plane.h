// Collision::TrianglePlane: the plane through three points, as
// {unit normal x, y, z; d} with normal . p + d = 0 for every point p of it.
// A degenerate triangle (collinear or repeated points) gives a zero normal
// and d = 0. Pure function, any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Collision {

// The normal follows (b - a) x (c - a); d = -normal . a.
Math::Vector4 TrianglePlane(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c);

}  // namespace Collision
