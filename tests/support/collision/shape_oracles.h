// Brute-force references for the collision shapes: signed distances written
// from each shape's definition (containment and ray bisection), and dense
// surface samples (closest points and support points). Slow on purpose and
// independent of the shape routines they check: they read only the records'
// fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"

namespace shapeoracle {

using Points = std::vector<Math::Vector4>;

// Negative inside, 0 on the surface, the distance to the surface outside.
float SignedDistance(const qmgl::CCollisionBox& box, const Math::Vector4& p);
float SignedDistance(const qmgl::CCollisionSphere& sphere, const Math::Vector4& p);
float SignedDistance(const qmgl::CCollisionCapsule& capsule, const Math::Vector4& p);
float SignedDistance(const qmgl::CCollisionCylinder& cylinder, const Math::Vector4& p);
float SignedDistance(const qmgl::CCollisionAabb& bounds, const Math::Vector4& p);
// Unsigned distances to the zero-thickness shapes.
float Distance(const qmgl::CCollisionTriangle& triangle, const Math::Vector4& p);
float Distance(const qmgl::CCollisionSegment& segment, const Math::Vector4& p);

// Surface points on a grid of about `density` steps per edge or turn.
Points SurfaceSamples(const qmgl::CCollisionBox& box, int density);
Points SurfaceSamples(const qmgl::CCollisionSphere& sphere, int density);
Points SurfaceSamples(const qmgl::CCollisionCapsule& capsule, int density);
Points SurfaceSamples(const qmgl::CCollisionCylinder& cylinder, int density);
Points SurfaceSamples(const qmgl::CCollisionAabb& bounds, int density);
Points SurfaceSamples(const qmgl::CCollisionTriangle& triangle, int density);
Points SurfaceSamples(const qmgl::CCollisionSegment& segment, int density);

// The smallest distance from p to a sample, and the largest dot product of
// a sample with a direction.
float NearestSampleDistance(const Points& samples, const Math::Vector4& p);
float MaxSampleDot(const Points& samples, const Math::Vector4& direction);

// The first ray parameter in [0, maxT] where the signed distance changes
// sign from the origin's, found by marching in `step`s and bisecting; a
// negative result when it never changes. The normal is the signed
// distance's numeric gradient there.
// Whether the triangle meets the box grown by `grow` on every side (shrunk
// for a negative value), by clipping the triangle in the box's frame against
// its six face planes: a non-empty remainder overlaps. Double precision.
bool ClipOverlaps(const qmgl::CCollisionBox& box, const qmgl::CCollisionTriangle& triangle, double grow = 0.0);

// --- Triangle sets: meshes, polyhedra and height maps. ---
using Triangles = std::vector<qmgl::CCollisionTriangle>;

// The nearest two-sided hit of the ray over every triangle (in double
// precision), or a negative value; the normal is the triangle's right-hand
// unit normal. With `cullBackFaces` triangles facing along the ray are
// skipped.
float NearestRayHit(const Triangles& triangles, const qmgl::CCollisionRay& ray, bool cullBackFaces,
                    Math::Vector4* normal);
// The largest signed distance of p from the faces' planes: <= 0 inside a
// convex shape of outward faces.
float LargestPlaneDistance(const Triangles& faces, const Math::Vector4& p);
// The distance from p to the nearest triangle.
float Distance(const Triangles& triangles, const Math::Vector4& p);

// The vertex with the largest dot product with the direction (the first of
// equals) and that dot product, by scanning every vertex.
Math::Vector4 MaxVertex(const Points& vertices, const Math::Vector4& direction, float* value);
// The first of `steps` + 1 evenly spaced fractions of the displacement at
// which the capsule's core comes within its radius of a triangle (the core
// sampled at 65 points); 1 when it never does.
float SampledCapsuleSweep(const qmgl::CCollisionCapsule& capsule, const Math::Vector4& displacement,
                          const Triangles& triangles, int steps);

// A height map decoded from its image bytes, independently of the engine.
struct HeightGrid {
    int cellsX = 0;
    int cellsZ = 0;
    float cellSize = 0.0f;
    std::vector<float> heights;  // local, row by row
    std::vector<int> flags;

    static HeightGrid FromImage(const std::vector<uint8_t>& image);
    float Height(int c, int r) const { return heights[static_cast<size_t>(c + r * (cellsX + 1))]; }
    // Both triangles of every cell, local space, in the split the flag gives.
    Triangles LocalTriangles() const;
    // The height of the triangle whose X-Z projection holds the local point,
    // found by searching every triangle; NaN outside the grid.
    float GroundHeight(float localX, float localZ) const;
};

template <typename Shape>
float BisectRayHit(const Shape& shape, const qmgl::CCollisionRay& ray, float maxT, float step,
                   Math::Vector4* normal);

// --- Broad phase ---
// Every pair (i, j), i < j, whose boxes overlap strictly on x, y and z (the
// max of each above the min of the other; touching boxes do not pair), by
// testing all pairs.
std::vector<std::pair<uint32_t, uint32_t>> StrictOverlapPairs(const std::vector<qmgl::CCollisionAabb>& boxes);

// Pair depths from the analytic formulas (in double precision): the sum of
// the radii less the distance of the centres (spheres) or of the core
// segments (capsules); positive when the pair overlaps.
double SpherePairDepth(const qmgl::CCollisionSphere& a, const qmgl::CCollisionSphere& b);
double CapsulePairDepth(const qmgl::CCollisionCapsule& a, const qmgl::CCollisionCapsule& b);
// The distance of two segments (exact closest points, double precision).
double SegmentDistance(const qmgl::CCollisionSegment& a, const qmgl::CCollisionSegment& b);

// The triangle clipped by the six planes of the axis-aligned box (points on
// a plane kept): the polygon left, empty when they do not meet.
Points ClipTriangleByBox(const qmgl::CCollisionTriangle& triangle, const qmgl::CCollisionAabb& box);

}  // namespace shapeoracle
