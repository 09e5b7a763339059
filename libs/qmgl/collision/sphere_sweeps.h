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
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCollisionObject;
struct CCollisionBox;
struct CCollisionCapsule;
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

}  // namespace collision
}  // namespace qmgl
