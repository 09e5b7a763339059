#include "qmgl/collision/pair/plane_queries.h"

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

// The shape's deepest point against the plane and its signed distance.
template <typename Shape>
float Deepest(Vector4* p, const Shape& shape, const CCollisionPlane& plane)
{
    const Vector4 n = Math::WithW(plane.plane, 0.0f);
    *p = shape.SupportPoint(-n);
    return Dot3(n, *p) + plane.plane.w;
}

template <typename Shape>
bool ClosestPoints(Vector4* onShape, Vector4* onPlane, const Shape& shape, const CCollisionPlane& plane)
{
    Vector4 p;
    const float s = Deepest(&p, shape, plane);
    *onShape = Math::WithW(p, 1.0f);
    *onPlane = Math::WithW(p - Math::WithW(plane.plane, 0.0f) * s, 1.0f);
    return s > 0.0f;
}

template <typename Shape>
bool Penetration(Vector4* onShape, Vector4* onPlane, const Shape& shape, const CCollisionPlane& plane,
                 Vector4* normal, float normalSign)
{
    Vector4 p;
    const float s = Deepest(&p, shape, plane);
    if (s > 0.0f)
        return false;
    *onShape = Math::WithW(p, 1.0f);
    *onPlane = Math::WithW(p - Math::WithW(plane.plane, 0.0f) * s, 1.0f);
    if (normal != nullptr)
        *normal = Math::WithW(plane.plane, 0.0f) * normalSign;
    return true;
}

template <typename Shape>
bool Overlap(const Shape& shape, const CCollisionPlane& plane)
{
    Vector4 p;
    return !(Deepest(&p, shape, plane) > 0.0f);
}

}  // namespace

bool AabbPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionAabb* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneAabbClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionAabb* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool AabbPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionAabb* shape, const CCollisionPlane* plane,
                          Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneAabbPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionAabb* shape,
                          Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool AabbPlaneOverlap(const CCollisionAabb* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneAabbOverlap(const CCollisionPlane* plane, const CCollisionAabb* shape)
{
    return Overlap(*shape, *plane);
}

bool BoxPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionBox* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneBoxClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionBox* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool BoxPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionBox* shape, const CCollisionPlane* plane,
                         Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneBoxPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionBox* shape,
                         Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool BoxPlaneOverlap(const CCollisionBox* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneBoxOverlap(const CCollisionPlane* plane, const CCollisionBox* shape)
{
    return Overlap(*shape, *plane);
}

bool CapsulePlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionCapsule* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneCapsuleClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionCapsule* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool CapsulePlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionCapsule* shape, const CCollisionPlane* plane,
                             Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneCapsulePenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionCapsule* shape,
                             Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool CapsulePlaneOverlap(const CCollisionCapsule* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneCapsuleOverlap(const CCollisionPlane* plane, const CCollisionCapsule* shape)
{
    return Overlap(*shape, *plane);
}

bool CylinderPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionCylinder* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneCylinderClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionCylinder* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool CylinderPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionCylinder* shape, const CCollisionPlane* plane,
                              Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneCylinderPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionCylinder* shape,
                              Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool CylinderPlaneOverlap(const CCollisionCylinder* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneCylinderOverlap(const CCollisionPlane* plane, const CCollisionCylinder* shape)
{
    return Overlap(*shape, *plane);
}

namespace {

// The mesh's deepest point against the plane and its signed distance;
// false when the mesh has no support point.
bool MeshDeepest(Vector4* p, float* distance, const CCollisionMesh& mesh, const CCollisionPlane& plane)
{
    const Vector4 n = Math::WithW(plane.plane, 0.0f);
    if (!mesh.SupportPoint(p, -n))
        return false;
    *distance = Dot3(n, *p) + plane.plane.w;
    return true;
}

bool MeshClosestToPlane(Vector4* onShape, Vector4* onPlane, const CCollisionMesh& mesh, const CCollisionPlane& plane)
{
    Vector4 p;
    float s = 0.0f;
    if (!MeshDeepest(&p, &s, mesh, plane))
        return false;
    *onShape = Math::WithW(p, 1.0f);
    *onPlane = Math::WithW(p - Math::WithW(plane.plane, 0.0f) * s, 1.0f);
    return s > 0.0f;
}

bool MeshIntoPlane(Vector4* onShape, Vector4* onPlane, const CCollisionMesh& mesh, const CCollisionPlane& plane,
                   Vector4* normal, float normalSign)
{
    Vector4 p;
    float s = 0.0f;
    if (!MeshDeepest(&p, &s, mesh, plane) || s > 0.0f)
        return false;
    *onShape = Math::WithW(p, 1.0f);
    *onPlane = Math::WithW(p - Math::WithW(plane.plane, 0.0f) * s, 1.0f);
    if (normal != nullptr)
        *normal = Math::WithW(plane.plane, 0.0f) * normalSign;
    return true;
}

}  // namespace

bool MeshPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionMesh* shape, const CCollisionPlane* plane)
{
    return MeshClosestToPlane(onShape, onPlane, *shape, *plane);
}

bool PlaneMeshClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionMesh* shape)
{
    return MeshClosestToPlane(onShape, onPlane, *shape, *plane);
}

bool MeshPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionMesh* shape, const CCollisionPlane* plane,
                          Vector4* normal)
{
    return MeshIntoPlane(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneMeshPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionMesh* shape,
                          Vector4* normal)
{
    return MeshIntoPlane(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool MeshPlaneOverlap(const CCollisionMesh* shape, const CCollisionPlane* plane)
{
    Vector4 p;
    float s = 0.0f;
    return MeshDeepest(&p, &s, *shape, *plane) && !(s > 0.0f);
}

bool PlaneMeshOverlap(const CCollisionPlane* plane, const CCollisionMesh* shape)
{
    return MeshPlaneOverlap(shape, plane);
}

bool PolyhedronPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionPolyhedron* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlanePolyhedronClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionPolyhedron* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PolyhedronPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionPolyhedron* shape, const CCollisionPlane* plane,
                                Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlanePolyhedronPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionPolyhedron* shape,
                                Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool PolyhedronPlaneOverlap(const CCollisionPolyhedron* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlanePolyhedronOverlap(const CCollisionPlane* plane, const CCollisionPolyhedron* shape)
{
    return Overlap(*shape, *plane);
}

bool SegmentPlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionSegment* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneSegmentClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionSegment* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool SegmentPlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionSegment* shape, const CCollisionPlane* plane,
                             Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneSegmentPenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionSegment* shape,
                             Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool SegmentPlaneOverlap(const CCollisionSegment* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneSegmentOverlap(const CCollisionPlane* plane, const CCollisionSegment* shape)
{
    return Overlap(*shape, *plane);
}

bool SpherePlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionSphere* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneSphereClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionSphere* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool SpherePlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionSphere* shape, const CCollisionPlane* plane,
                            Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneSpherePenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionSphere* shape,
                            Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool SpherePlaneOverlap(const CCollisionSphere* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneSphereOverlap(const CCollisionPlane* plane, const CCollisionSphere* shape)
{
    return Overlap(*shape, *plane);
}

bool TrianglePlaneClosestPoints(Vector4* onShape, Vector4* onPlane, const CCollisionTriangle* shape, const CCollisionPlane* plane)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool PlaneTriangleClosestPoints(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionTriangle* shape)
{
    return ClosestPoints(onShape, onPlane, *shape, *plane);
}

bool TrianglePlanePenetration(Vector4* onShape, Vector4* onPlane, const CCollisionTriangle* shape, const CCollisionPlane* plane,
                              Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, 1.0f);
}

bool PlaneTrianglePenetration(Vector4* onPlane, Vector4* onShape, const CCollisionPlane* plane, const CCollisionTriangle* shape,
                              Vector4* normal)
{
    return Penetration(onShape, onPlane, *shape, *plane, normal, -1.0f);
}

bool TrianglePlaneOverlap(const CCollisionTriangle* shape, const CCollisionPlane* plane)
{
    return Overlap(*shape, *plane);
}

bool PlaneTriangleOverlap(const CCollisionPlane* plane, const CCollisionTriangle* shape)
{
    return Overlap(*shape, *plane);
}

}  // namespace qmgl::collision
