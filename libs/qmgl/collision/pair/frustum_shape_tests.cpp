// Shapes against a frustum: the conservative plane tests, the axis-aligned
// box cull, the plane cut test, and the frustum's intersection tests with
// their exact face-triangle grade.
#include "qmgl/collision/pair/frustum_shape_tests.h"

#include <algorithm>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/plane_queries.h"
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/triangle_overlap.h"

namespace qmgl {
namespace collision {
namespace {

using Math::Vector4;

// The cull order: the side planes and the near plane reject most.
constexpr int kCullPlaneOrder[6] = {kFrustumLeft, kFrustumRight, kFrustumNear,
                                    kFrustumBottom, kFrustumTop, kFrustumFar};

// The twelve face triangles over the corners: top, near, left, far, right,
// bottom, two each.
constexpr int kFaceTriangles[12][3] = {
    {0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 1}, {0, 4, 7}, {0, 7, 3},
    {7, 6, 2}, {7, 2, 3}, {1, 5, 6}, {1, 6, 2}, {4, 5, 6}, {4, 6, 7},
};

float FrustumPlaneDistance(const CCollisionPlane& plane, const Vector4& p)
{
    return Dot3(plane.plane, p) + plane.plane.w;
}

template <typename Shape>
bool PassesPlanes(const Shape& shape, const CCollisionFrustum& frustum,
                  bool (*overlap)(const Shape*, const CCollisionPlane*))
{
    for (int slot : kCullPlaneOrder) {
        if (!overlap(&shape, &frustum.planes[slot]))
            return false;
    }
    return true;
}

void BuildFaceTriangle(CCollisionTriangle* out, const Vector4 corners[8], int index)
{
    for (int k = 0; k < 3; ++k)
        out->v[k] = Math::WithW(corners[kFaceTriangles[index][k]], 0.0f);
    out->UpdatePlane();
}

// Whether any face triangle satisfies the test; the first hit ends it.
template <typename Test>
bool AnyFaceTriangle(const Vector4 corners[8], const Test& test)
{
    CCollisionTriangle triangle;
    for (int i = 0; i < 12; ++i) {
        BuildFaceTriangle(&triangle, corners, i);
        if (test(triangle))
            return true;
    }
    return false;
}

}  // namespace

bool BoxFrustumOverlap(const CCollisionBox& box, const CCollisionFrustum& frustum)
{
    return PassesPlanes(box, frustum, &BoxPlaneOverlap);
}

bool FrustumBoxOverlap(const CCollisionFrustum& frustum, const CCollisionBox& box)
{
    return BoxFrustumOverlap(box, frustum);
}

bool CapsuleFrustumOverlap(const CCollisionCapsule& capsule, const CCollisionFrustum& frustum)
{
    return PassesPlanes(capsule, frustum, &CapsulePlaneOverlap);
}

bool FrustumCapsuleOverlap(const CCollisionFrustum& frustum, const CCollisionCapsule& capsule)
{
    return CapsuleFrustumOverlap(capsule, frustum);
}

bool CylinderFrustumOverlap(const CCollisionCylinder& cylinder, const CCollisionFrustum& frustum)
{
    return PassesPlanes(cylinder, frustum, &CylinderPlaneOverlap);
}

bool FrustumCylinderOverlap(const CCollisionFrustum& frustum, const CCollisionCylinder& cylinder)
{
    return CylinderFrustumOverlap(cylinder, frustum);
}

bool MeshFrustumOverlap(const CCollisionMesh& mesh, const CCollisionFrustum& frustum)
{
    return PassesPlanes(mesh, frustum, &MeshPlaneOverlap);
}

bool FrustumMeshOverlap(const CCollisionFrustum& frustum, const CCollisionMesh& mesh)
{
    return MeshFrustumOverlap(mesh, frustum);
}

bool PolyhedronFrustumOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionFrustum& frustum)
{
    return PassesPlanes(polyhedron, frustum, &PolyhedronPlaneOverlap);
}

bool FrustumPolyhedronOverlap(const CCollisionFrustum& frustum, const CCollisionPolyhedron& polyhedron)
{
    return PolyhedronFrustumOverlap(polyhedron, frustum);
}

bool SegmentFrustumOverlap(const CCollisionSegment& segment, const CCollisionFrustum& frustum)
{
    return PassesPlanes(segment, frustum, &SegmentPlaneOverlap);
}

bool FrustumSegmentOverlap(const CCollisionFrustum& frustum, const CCollisionSegment& segment)
{
    return SegmentFrustumOverlap(segment, frustum);
}

bool SphereFrustumOverlap(const CCollisionSphere& sphere, const CCollisionFrustum& frustum)
{
    return PassesPlanes(sphere, frustum, &SpherePlaneOverlap);
}

bool FrustumSphereOverlap(const CCollisionFrustum& frustum, const CCollisionSphere& sphere)
{
    return SphereFrustumOverlap(sphere, frustum);
}

bool TriangleFrustumOverlap(const CCollisionTriangle& triangle, const CCollisionFrustum& frustum)
{
    return PassesPlanes(triangle, frustum, &TrianglePlaneOverlap);
}

bool FrustumTriangleOverlap(const CCollisionFrustum& frustum, const CCollisionTriangle& triangle)
{
    return TriangleFrustumOverlap(triangle, frustum);
}

bool AabbFrustumOverlap(const CCollisionAabb& box, const CCollisionFrustum& frustum)
{
    for (int slot : kCullPlaneOrder) {
        const uint8_t* sign = frustum.signs[slot];
        const Vector4 deepest{sign[0] != 0 ? box.max.x : box.min.x, sign[1] != 0 ? box.max.y : box.min.y,
                              sign[2] != 0 ? box.max.z : box.min.z, 0.0f};
        if (FrustumPlaneDistance(frustum.planes[slot], deepest) >= 0.0f)
            return false;
    }
    return true;
}

bool FrustumAabbOverlap(const CCollisionFrustum& frustum, const CCollisionAabb& box)
{
    return AabbFrustumOverlap(box, frustum);
}

bool PlaneFrustumOverlap(const CCollisionPlane& plane, const CCollisionFrustum& frustum)
{
    Vector4 corners[8];
    frustum.GetCorners(corners);
    bool below = false;
    bool above = false;
    for (const Vector4& c : corners) {
        const float s = FrustumPlaneDistance(plane, c);
        below = below || s < 0.0f;
        above = above || s > 0.0f;
    }
    return below && above;
}

bool FrustumPlaneOverlap(const CCollisionFrustum& frustum, const CCollisionPlane& plane)
{
    return PlaneFrustumOverlap(plane, frustum);
}

}  // namespace collision

using collision::Dot3;
using Math::Vector4;

bool CCollisionFrustum::IntersectsAabb(const CCollisionAabb& box, bool exact) const
{
    if (!collision::AabbFrustumOverlap(box, *this))
        return false;
    // The frustum's extent along each axis against the box's.
    static const Vector4 kDirections[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vector4 s;
    for (int i = 0; i < 3; ++i) {
        GetSupportPoint(&s, kDirections[i]);
        if (Math::Lane(s, i) < Math::Lane(box.min, i))
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        GetSupportPoint(&s, -kDirections[i]);
        if (Math::Lane(s, i) > Math::Lane(box.max, i))
            return false;
    }
    if (!exact)
        return true;
    Vector4 corners[8];
    GetCorners(corners);
    if (collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) {
            return collision::AabbTriangleOverlap(box, t);
        }))
        return true;
    // No face meets the box: it lies wholly inside or wholly outside.
    return ContainsPoint((box.max + box.min) * 0.5f);
}

bool CCollisionFrustum::IntersectsBox(const CCollisionBox& box, bool exact) const
{
    for (const CCollisionPlane& plane : planes) {
        if (!collision::BoxPlaneOverlap(&box, &plane))
            return false;
    }
    // The whole frustum in front of one of the box's faces.
    for (int face = 0; face < 6; ++face) {
        const CCollisionPlane facePlane = box.GetFacePlane(face);
        Vector4 s;
        GetSupportPoint(&s, -facePlane.plane);
        if (collision::FrustumPlaneDistance(facePlane, s) > 0.0f)
            return false;
    }
    if (!exact)
        return true;
    Vector4 corners[8];
    GetCorners(corners);
    if (collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) { return box.IntersectsTriangle(t); }))
        return true;
    return ContainsPoint(box.centre);
}

bool CCollisionFrustum::IntersectsMesh(const CCollisionMesh& mesh, bool exact) const
{
    const CCollisionAabb root = mesh.GetRootBox();
    CCollisionBox bounds;
    const Vector4 centre = (root.max + root.min) * 0.5f;
    bounds.Set(centre, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, centre - root.min);
    bounds.Transform(mesh.matrix);
    if (!IntersectsBox(bounds, exact))
        return false;
    for (const CCollisionPlane& plane : planes) {
        if (!collision::MeshPlaneOverlap(&mesh, &plane))
            return false;
    }
    if (!exact)
        return true;
    Vector4 corners[8];
    GetCorners(corners);
    if (collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) {
            return collision::MeshOverlap(t, mesh);
        }))
        return true;
    return ContainsPoint(mesh.matrix.r[3]);
}

bool CCollisionFrustum::IntersectsPolyhedron(const CCollisionPolyhedron& polyhedron, bool exact) const
{
    CCollisionBox bounds;
    const Vector4 centre = (polyhedron.localBounds.max + polyhedron.localBounds.min) * 0.5f;
    bounds.Set(centre, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
               centre - polyhedron.localBounds.min);
    bounds.Transform(polyhedron.matrix);
    if (!IntersectsBox(bounds, exact))
        return false;
    for (const CCollisionPlane& plane : planes) {
        if (!collision::PolyhedronPlaneOverlap(&polyhedron, &plane))
            return false;
    }
    if (!exact)
        return true;
    Vector4 corners[8];
    GetCorners(corners);
    if (collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) {
            return collision::PolyhedronTriangleOverlap(polyhedron, t);
        }))
        return true;
    return ContainsPoint(polyhedron.matrix.r[3]);
}

bool CCollisionFrustum::IntersectsCapsule(const CCollisionCapsule& capsule, bool exact) const
{
    const CCollisionSegment core = capsule.GetSegment();
    const float r = capsule.radius;
    int inside = 0;
    for (const CCollisionPlane& plane : planes) {
        const float a = collision::FrustumPlaneDistance(plane, core.p0);
        const float b = collision::FrustumPlaneDistance(plane, core.p1);
        if (a <= 0.0f && b <= 0.0f)
            ++inside;
        else if (a > 0.0f && b > 0.0f && std::min(a, b) >= r)
            return false;
    }
    if (inside == 6)
        return true;
    if (!exact)
        return collision::CapsuleFrustumOverlap(capsule, *this);
    Vector4 corners[8];
    GetCorners(corners);
    return CapsuleTouchesFaces(corners, capsule, core, r * r);
}

bool CCollisionFrustum::CapsuleTouchesFaces(const Vector4 corners[8], const CCollisionCapsule& /*capsule*/,
                                            const CCollisionSegment& core, float radiusSquared)
{
    return collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) {
        collision::CSegmentTriangleTest test;
        test.triangle = &t;
        test.segment = &core;
        if (test.Intersects())
            return true;
        Vector4 onTriangle;
        Vector4 onSegment;
        test.ClosestPoints(&onTriangle, &onSegment, nullptr);
        const Vector4 d = onTriangle - onSegment;
        return Dot3(d, d) <= radiusSquared;
    });
}

bool CCollisionFrustum::IntersectsSphere(const CCollisionSphere& sphere) const
{
    const float r = sphere.radius;
    bool outside = false;
    for (const CCollisionPlane& plane : planes) {
        const float distance = collision::FrustumPlaneDistance(plane, sphere.centre);
        if (distance - r > 0.0f)
            return false;
        outside = outside || distance > 0.0f;
    }
    if (!outside)
        return true;
    // The centre lies outside: the nearest point of the volume is on a face.
    // It need not lie on the edge or corner of the planes the centre is
    // beyond (where faces meet at obtuse angles it lies on a face), and
    // judging by those alone refused spheres that cut a face; the face
    // triangles give the true distance.
    Vector4 corners[8];
    GetCorners(corners);
    const float radiusSquared = r * r;
    return collision::AnyFaceTriangle(corners, [&](const CCollisionTriangle& t) {
        const Vector4 d = t.ClosestPoint(sphere.centre) - sphere.centre;
        return Dot3(d, d) <= radiusSquared;
    });
}

}  // namespace qmgl
