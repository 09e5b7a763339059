// Brute-force reference for the intersection of two closed convex volumes:
// every triple of the twelve planes is solved (double precision), and a
// solution is kept when it lies inside all twelve planes. Slow on purpose
// and independent of the intersection code: it reads only the planes.
#pragma once
#include <cstddef>
#include <vector>

#include "qmgl/shader/shadow/fit/view_volume.h"

namespace volumeoracle {

using Points = std::vector<Math::Vector4>;

// The vertices of a ∩ b (duplicates merged within `mergeDistance`).
// `slack` is how far outside a plane a solution may lie and still count.
Points IntersectionVertices(const qmgl::CConvexVolume& a, const qmgl::CConvexVolume& b, double slack = 1e-4,
                            double mergeDistance = 1e-4);

// `count` oriented boxes turned about the vertical, with half sizes in
// [0.3, 2] and centres uniform in the given ranges, from a fixed seed.
std::vector<Math::Matrix44> RandomUprightBoxes(unsigned seed, int count, float minX, float maxX, float minY,
                                               float maxY, float minZ, float maxZ, float maxHalfSize = 2.0f);

// The bounds of a point set (the empty bounds for no points).
qmgl::CBounds BoundsOf(const Math::Vector4* points, std::size_t count);

}  // namespace volumeoracle
