// qmgl::CCollisionFrustum: a camera's view volume as six planes with outward
// unit normals (a point p is outside plane i when n.p + d > 0), built from a
// row-vector clip matrix (clip = (x, y, z, 1) * M). Slots: 0 left, 1 right,
// 2 bottom, 3 top, 4 near (the viewer's side, also with reversed depth),
// 5 far. Planes pair up as {0, 1}, {2, 3}, {4, 5}.
//
// Corners are numbered by the planes meeting there:
//   0 near-left-top   1 near-right-top   2 far-right-top   3 far-left-top
//   4 near-left-bottom 5 near-right-bottom 6 far-right-bottom 7 far-left-bottom
//
// The renderer passes options kFrustumDepthZeroToOne and reversedDepth =
// bit 1 of the engine camera's flag word. The shape tests against a frustum
// are in frustum_shape_tests.h.
//
// A frustum is a plain value: each user builds and keeps its own.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionSphere;

// Options bit: the clip depth runs 0 to 1 (else -w to w).
constexpr uint32_t kFrustumDepthZeroToOne = 2;

enum EFrustumPlane : int {
    kFrustumLeft = 0,
    kFrustumRight = 1,
    kFrustumBottom = 2,
    kFrustumTop = 3,
    kFrustumNear = 4,
    kFrustumFar = 5,
};

struct CCollisionFrustum {
    CCollisionPlane planes[6];
    // Per plane: 1 when the normal's x (y, z) is negative, so box tests pick
    // the box corner deepest on the inner side without comparing.
    uint8_t signs[6][3] = {};

    void SetFromMatrix(const Math::Matrix44& clip, bool reversedDepth, uint32_t options);
    // Chooses reversedDepth from the matrix's handedness and depth column.
    void SetFromMatrixAuto(const Math::Matrix44& clip, uint32_t options);
    void ExtractPlanes(const Math::Matrix44& clip, bool reversedDepth, uint32_t options);
    void UpdateSigns();

    // Inside or on all six planes.
    bool ContainsPoint(const Math::Vector4& p) const;
    // The point where three planes meet (w 1). Planes without a single
    // common point give (0, 0, 0, 1) and false, never a non-finite point.
    bool IntersectPlanes(Math::Vector4* out, int a, int b, int c) const;
    // The eight corners in the order above (w 1); false when a plane triple
    // has no single point (those corners are (0, 0, 0, 1)).
    bool GetCorners(Math::Vector4 corners[8]) const;
    // Bounds of the corners, each axis made non-empty; the corners too when
    // asked. False as GetCorners.
    bool GetAabb(CCollisionAabb* out, Math::Vector4 corners[8] = nullptr) const;
    // The corner farthest along the direction (w 1).
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const;
    // The edge where planes a and b meet, from its end on the first plane
    // of the remaining pair to its end on the second (w 0). Two planes of
    // one pair share no edge: a zero segment and false.
    bool GetEdge(CCollisionSegment* out, int a, int b) const;

    // Intersection tests (frustum_shape_tests.cpp). Without `exact` they may
    // accept shapes near the frustum's edges and corners; with it they test
    // the twelve face triangles.
    bool IntersectsAabb(const CCollisionAabb& box, bool exact) const;
    bool IntersectsBox(const CCollisionBox& box, bool exact) const;
    bool IntersectsMesh(const CCollisionMesh& mesh, bool exact) const;
    bool IntersectsPolyhedron(const CCollisionPolyhedron& polyhedron, bool exact) const;
    bool IntersectsCapsule(const CCollisionCapsule& capsule, bool exact) const;
    bool IntersectsSphere(const CCollisionSphere& sphere) const;
    // The capsule's core within its radius of a face triangle (or crossing one).
    static bool CapsuleTouchesFaces(const Math::Vector4 corners[8], const CCollisionCapsule& capsule,
                                    const CCollisionSegment& core, float radiusSquared);
};

static_assert(sizeof(CCollisionFrustum) == 6 * 16 + 18 + 14, "six planes and their sign bytes");

}  // namespace qmgl
