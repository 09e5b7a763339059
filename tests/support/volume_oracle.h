// Brute-force reference for the intersection of two closed convex volumes:
// every triple of the twelve planes is solved (double precision), and a
// solution is kept when it lies inside all twelve planes. Slow on purpose
// and independent of the intersection code: it reads only the planes.
#pragma once
#include <cstddef>
#include <vector>

#include "qmgl/shader/view_volume.h"

namespace volumeoracle {

using Points = std::vector<Math::Vector4>;

// The vertices of a ∩ b (duplicates merged within `mergeDistance`).
// `slack` is how far outside a plane a solution may lie and still count.
Points IntersectionVertices(const qmgl::CConvexVolume& a, const qmgl::CConvexVolume& b, double slack = 1e-4,
                            double mergeDistance = 1e-4);

// The bounds of a point set (the empty bounds for no points).
qmgl::CBounds BoundsOf(const Math::Vector4* points, std::size_t count);

}  // namespace volumeoracle
