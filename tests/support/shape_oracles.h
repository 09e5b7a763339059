// Brute-force references for the collision shapes: signed distances written
// from each shape's definition (containment and ray bisection), and dense
// surface samples (closest points and support points). Slow on purpose and
// independent of the shape routines they check: they read only the records'
// fields.
#pragma once
#include <vector>

#include "qmgl/collision/collision_aabb.h"
#include "qmgl/collision/collision_box.h"
#include "qmgl/collision/collision_capsule.h"
#include "qmgl/collision/collision_lines.h"
#include "qmgl/collision/collision_sphere.h"
#include "qmgl/collision/collision_triangle.h"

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
template <typename Shape>
float BisectRayHit(const Shape& shape, const qmgl::CCollisionRay& ray, float maxT, float step,
                   Math::Vector4* normal);

}  // namespace shapeoracle
