// A sphere moving along a motion vector against one convex shape: the
// first t (in units of the motion) at which it touches, found by advancing
// the sphere conservatively with the sphere pair tests (at most five
// advances). Outputs on a hit: the sphere's contact point carried on by
// (1 - t) x motion, the shape's contact point, t and, when asked, the unit
// contact normal (pointing from the shape towards the sphere). False when
// the sphere moves away, too slowly (under 2 % of the motion's length) or
// still has a gap after five advances; the outputs are then untouched.
//
// Pure functions of their arguments; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCollisionObject;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionHeightMap;
struct CCollisionSegment;
struct CCollisionCylinder;
struct CCollisionPolyhedron;
struct CCollisionSphere;
struct CCollisionTriangle;

namespace collision {

using Math::Vector4;

// Advances before a sweep gives up.
constexpr int kSweepAdvances = 5;
// Approach speeds below this share of the motion's length never arrive.
constexpr float kSweepSlowShare = 0.02f;

bool SweepSphereBox(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                    const CCollisionBox& box, const Vector4& motion, Vector4* normal);
bool SweepSphereSphere(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                       const CCollisionSphere& other, const Vector4& motion, Vector4* normal);
bool SweepSphereCylinder(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionCylinder& cylinder, const Vector4& motion, Vector4* normal);
bool SweepSphereCapsule(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                        const CCollisionCapsule& capsule, const Vector4& motion, Vector4* normal);
bool SweepSpherePolyhedron(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                           const CCollisionPolyhedron& polyhedron, const Vector4& motion, Vector4* normal);
bool SweepSphereTriangle(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionTriangle& triangle, const Vector4& motion, Vector4* normal);
// The triangle member under the name the terrain sweep uses.
bool SweepTriangleSphere(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionTriangle& triangle, const Vector4& motion, Vector4* normal);

// The member of the object's shape type; meshes and height maps answer
// false. A hit counts only when t <= maxT.
bool SweepSphereObject(const Vector4& centre, float radius, float maxT, Vector4* onSphere, Vector4* onShape,
                       float* t, const CCollisionObject& object, const Vector4& motion, Vector4* normal);

// A capsule flat in the x-z plane (y ignored): the ground a sphere's path
// covers, seen from above.
struct S_FLAT_CAPSULE {
    Vector4 centre;  // y 0
    Vector4 axis;    // unit, y 0
    float halfLength = 0.0f;
    float radius = 0.0f;
};

// Below this horizontal length a path has no direction in the x-z plane:
// its footprint is the circle of the radius around the path's point.
constexpr float kMinFootprintLength = 1e-6f;

// The footprint of a path from a to b (x-z bounds' midpoint, half their
// diagonal, the horizontal direction of `direction`) with the radius.
S_FLAT_CAPSULE FootprintOf(const Vector4& a, const Vector4& b, const Vector4& direction, float radius);
// The segment comes within the radius of the capsule's core, all in x-z.
bool SegmentOverlapsCapsule2D(const CCollisionSegment& segment, const S_FLAT_CAPSULE& capsule);
// One of the rectangle's four edges meets the footprint, or the footprint's
// centre lies in the rectangle (bounds included).
bool RectangleTouchesFootprint(float x0, float z0, float x1, float z1, const S_FLAT_CAPSULE& footprint);

// The hits a sphere sweep over terrain keeps: the nearest t and every hit
// within the tolerance of it, up to `maxHits`. Arrays may be null; hits are
// written from index 0.
struct S_HEIGHTMAP_SWEEP_HITS {
    float best = 0.0f;  // the nearest t so far (the limit to start with)
    int32_t count = 0;
    int32_t maxHits = 1;
    Vector4* firstPoints = nullptr;   // on the sphere, w 1
    Vector4* secondPoints = nullptr;  // on the terrain, w 1
    Vector4* normals = nullptr;
};

// One terrain triangle of the sweep: with maxHits 1 a nearer t replaces the
// hit; otherwise a t more than the tolerance below the best restarts the
// list, one within the tolerance is added while there is room, a later one
// is ignored.
void SweepSphereHeightMapTriangle(S_HEIGHTMAP_SWEEP_HITS* hits, const CCollisionSphere& sphere,
                                  const CCollisionTriangle& triangle, const Vector4& motion);
// The cells of the x-z rectangle that are no hole and that the footprint
// touches, both triangles of each, in row then column order.
void SweepSphereHeightMapCells(S_HEIGHTMAP_SWEEP_HITS* hits, const CCollisionSphere& sphere, const Vector4& motion,
                               const CCollisionHeightMap& map, float xLow, float zLow, float xHigh, float zHigh,
                               const S_FLAT_CAPSULE& footprint);
// A sphere (centre, radius) swept from the centre along the unit direction
// `motion` for at most maxDistance over the terrain: the number of hits
// written (at most maxHits), t the nearest when there is one. A straight
// up or down sweep covers the circle of the radius around its path.
int32_t SweepSphereHeightMap(const Vector4& centre, float radius, float maxDistance, Vector4* firstPoints,
                             Vector4* secondPoints, float* t, const CCollisionHeightMap& map, const Vector4& motion,
                             Vector4* normals, int32_t maxHits);

}  // namespace collision
}  // namespace qmgl
