#include "qmgl/collision/pair/sphere_sweeps.h"

#include <cmath>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"

namespace qmgl::collision {

namespace {


template <typename S, bool (*Closest)(Vector4*, Vector4*, const CCollisionSphere&, const S&),
          bool (*Contact)(Vector4*, Vector4*, const CCollisionSphere&, const S&, Vector4*)>
bool Sweep(Vector4* onSphere, Vector4* onShape, float* tOut, const CCollisionSphere& start, const S& shape,
           const Vector4& motion, Vector4* normal)
{
    const float motionLength = std::sqrt(Dot3(motion, motion));
    CCollisionSphere sphere = start;
    float t = 0.0f;
    Vector4 p;
    Vector4 q;
    bool penetrating = false;
    for (int advances = 0;;) {
        if (!Closest(&p, &q, sphere, shape)) {
            penetrating = Contact(&p, &q, sphere, shape, nullptr);
            break;
        }
        const Vector4 g = Math::WithW(q - p, 0.0f);
        const float gap = std::sqrt(Dot3(g, g));
        if (gap < kCollisionTolerance)
            break;
        const float v = Dot3(g * (1.0f / gap), motion);
        if (v < kSweepSlowShare * motionLength + kCollisionTolerance)
            return false;
        t += gap / v;
        sphere.centre = start.centre + motion * t;
        if (++advances >= kSweepAdvances)
            return false;
    }
    *tOut = t;
    *onSphere = p + motion * (1.0f - t);
    *onShape = q;
    if (normal != nullptr) {
        Vector4 n = Math::WithW(penetrating ? q - p : p - q, 0.0f);
        if (AllStrictlyWithin(n, kCollisionTolerance))
            n = Math::WithW(sphere.centre - q, 0.0f);
        *normal = Normalized3(n);
    }
    return true;
}

}  // namespace

bool SweepSphereBox(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                    const CCollisionBox& box, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionBox, SphereBoxClosestPoints, SphereBoxContact>(onSphere, onShape, t, sphere, box, motion,
                                                                          normal);
}

bool SweepSphereSphere(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                       const CCollisionSphere& other, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionSphere, SphereSphereClosestPoints, SphereSphereContact>(onSphere, onShape, t, sphere,
                                                                                   other, motion, normal);
}

bool SweepSphereCylinder(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionCylinder& cylinder, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionCylinder, SphereCylinderClosestPoints, SphereCylinderContact>(onSphere, onShape, t, sphere,
                                                                                         cylinder, motion, normal);
}

bool SweepSphereCapsule(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                        const CCollisionCapsule& capsule, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionCapsule, SphereCapsuleClosestPoints, SphereCapsuleContact>(onSphere, onShape, t, sphere,
                                                                                      capsule, motion, normal);
}

bool SweepSpherePolyhedron(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                           const CCollisionPolyhedron& polyhedron, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionPolyhedron, SpherePolyhedronClosestPoints, SpherePolyhedronContact>(
        onSphere, onShape, t, sphere, polyhedron, motion, normal);
}

bool SweepSphereTriangle(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionTriangle& triangle, const Vector4& motion, Vector4* normal)
{
    return Sweep<CCollisionTriangle, SphereTriangleClosestPoints, TriangleSphereContact>(onSphere, onShape, t, sphere,
                                                                                         triangle, motion, normal);
}

bool SweepTriangleSphere(Vector4* onSphere, Vector4* onShape, float* t, const CCollisionSphere& sphere,
                         const CCollisionTriangle& triangle, const Vector4& motion, Vector4* normal)
{
    return SweepSphereTriangle(onSphere, onShape, t, sphere, triangle, motion, normal);
}

bool SweepSphereObject(const Vector4& centre, float radius, float maxT, Vector4* onSphere, Vector4* onShape,
                       float* t, const CCollisionObject& object, const Vector4& motion, Vector4* normal)
{
    const CCollisionSphere sphere{Math::WithW(centre, 0.0f), radius};
    float hitT = 0.0f;
    Vector4 p;
    Vector4 q;
    Vector4 n;
    Vector4* wantNormal = normal != nullptr ? &n : nullptr;
    bool hit = false;
    switch (object.GetShapeType()) {
    case kCollisionShapeBox:
        hit = SweepSphereBox(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionBox>(), motion, wantNormal);
        break;
    case kCollisionShapeSphere:
        hit = SweepSphereSphere(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionSphere>(), motion, wantNormal);
        break;
    case kCollisionShapeCylinder:
        hit = SweepSphereCylinder(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionCylinder>(), motion, wantNormal);
        break;
    case kCollisionShapeCapsule:
        hit = SweepSphereCapsule(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionCapsule>(), motion, wantNormal);
        break;
    case kCollisionShapeTriangle:
        hit = SweepSphereTriangle(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionTriangle>(), motion, wantNormal);
        break;
    case kCollisionShapePolyhedron:
        hit = SweepSpherePolyhedron(&p, &q, &hitT, sphere, object.ShapeAs<CCollisionPolyhedron>(), motion,
                                    wantNormal);
        break;
    default:
        return false;
    }
    if (!hit || !(hitT <= maxT))
        return false;
    *onSphere = p;
    *onShape = q;
    *t = hitT;
    if (normal != nullptr)
        *normal = n;
    return true;
}

}  // namespace qmgl::collision
