// The closest point of a triangle to a point, by the Voronoi regions of the
// corners, the edges and the face (tested in that fixed order); the solver
// part's collision uses it. Pure function.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Dot products use three lanes; the result's fourth lane is interpolated
// from the corners' with the same weights (a corner result copies all four
// lanes). A degenerate triangle (no area) gives the nearest of its three
// edges' closest points instead of dividing by zero.
Math::Vector4 ClosestPointOnTriangle(const Math::Vector4& p, const Math::Vector4& a, const Math::Vector4& b,
                                     const Math::Vector4& c);

}  // namespace qmgl
