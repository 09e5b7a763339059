#include "qmgl/collision/pair/capsule_shape_tests.h"

#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/segment_box_pairs.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

float CapDistance(const CCollisionPlane& plane, const Vector4& p)
{
    return std::fabs(Dot3(plane.plane, p) + plane.plane.w);
}

}  // namespace

bool CBoxCylinderPairTest::ClosestPoints(Vector4* onBox, Vector4* onCylinder, Vector4* normal) const
{
    const Vector4 cB = Math::WithW(box->centre, 0.0f);
    const Vector4 cC = Math::WithW(cylinder->centre, 0.0f);
    const Vector4 between = cB - cC;
    CCollisionSegment core = cylinder->GetSegment();
    core.p0.w = 0.0f;
    core.p1.w = 0.0f;
    Vector4 p;
    Vector4 q;
    const bool coreApart = BoxSegmentClosestPoints(&p, &q, *box, core);
    const Vector4 d = Math::WithW(p - q, 0.0f);
    Vector4 axes[5];
    axes[0] = AllStrictlyWithin(d, kCollisionTolerance) ? Normalized3(between)
                                                        : Normalized3(d) * (coreApart ? 1.0f : -1.0f);
    axes[1] = Math::WithW(cylinder->axis, 0.0f);
    for (int i = 0; i < 3; ++i)
        axes[2 + i] = Math::WithW(box->axes[i], 0.0f);

    float smallestPositive = FLT_MAX;
    int separating = -1;
    float largest = -FLT_MAX;
    int deepest = 0;
    for (int i = 0; i < 5; ++i) {
        Vector4& a = axes[i];
        if (Dot3(a, between) < 0.0f)
            a = -a;
        const Vector4 sB = box->SupportPoint(-a);
        const Vector4 sC = cylinder->SupportPoint(a);
        const float separation =
            std::fabs(Dot3(a, between)) - (std::fabs(Dot3(a, sC - cC)) + std::fabs(Dot3(a, sB - cB)));
        if (separation > 0.0f) {
            if (separation < smallestPositive) {
                smallestPositive = separation;
                separating = i;
            }
        } else if (separation > largest) {
            largest = separation;
            deepest = i;
        }
    }

    if (separating >= 0) {
        const Vector4 a = axes[separating];
        Vector4 pB = box->ClosestPoint(cylinder->SupportPoint(a));
        Vector4 pC = pB;
        float previous = 0.0f;
        for (int pass = 0; pass < kRefinePasses; ++pass) {
            pC = cylinder->ClosestPoint(pB);
            pB = box->ClosestPoint(pC);
            const float distance = Math::Vector3LengthSquared(pB - pC);
            if (distance == previous)
                break;
            previous = distance;
        }
        *onBox = Math::WithW(pB, 1.0f);
        *onCylinder = Math::WithW(pC, 1.0f);
        return true;
    }

    const Vector4 a = axes[deepest];
    const float s = largest;
    CCollisionCylinder moved = *cylinder;
    moved.centre = moved.centre + a * (3.0f * s);
    Vector4 pB = box->ClosestPoint(moved.centre);
    const Vector4 pC = moved.ClosestPoint(pB);
    pB = box->ClosestPoint(pC);
    const Vector4 first = Math::WithW(pB, 1.0f);
    const Vector4 second = Math::WithW(pB - a * s, 1.0f);
    *onBox = first;
    *onCylinder = second;
    if (normal != nullptr) {
        Vector4 n = a;
        if (!NearlyEqual(first, second, kCollisionTolerance)) {
            if (Dot3(first - second, n) < 0.0f)
                n = -n;
        } else if (Dot3(cC - cB, n) < 0.0f) {
            n = -n;
        }
        *normal = Math::WithW(n, 0.0f);
    }
    return false;
}

void CCapsuleShapeTest::SetCapsule(const CCollisionCapsule* capsuleIn)
{
    capsule = capsuleIn;
    core = capsule->GetSegment();
}

bool CCapsuleShapeTest::Finish(Vector4* onShape, Vector4* onCapsule, Vector4* normal, const Vector4& p,
                               const Vector4& q, bool apart, const Vector4& centre) const
{
    Vector4 dir;
    float sign;
    if (!NearlyEqual(p, q, kCollisionTolerance)) {
        dir = Math::WithW(p - q, 0.0f);
        sign = apart ? 1.0f : -1.0f;
    } else {
        dir = Math::WithW(core.ClosestPoint(centre) - centre, 0.0f);
        sign = -1.0f;
    }
    const Vector4 unit = Normalized3(dir);
    const Vector4 second = q + unit * (sign * capsule->radius);
    *onShape = p;
    *onCapsule = second;
    if (apart && !capsule->ContainsPoint(p))
        return false;
    if (normal != nullptr) {
        Vector4 n;
        if (NearlyEqual(p, second, kCollisionTolerance)) {
            const float t = core.GetParameter(second);
            if (t > 1.0f)
                n = capsule->GetEndPoint(true) - second;
            else if (t >= 0.0f && t <= 1.0f)
                n = core.ClosestPoint(second) - second;
            else
                n = capsule->GetEndPoint(false) - second;
            n = Normalized3(Math::WithW(n, 0.0f));
        } else {
            n = unit * -sign;
            if (Dot3(p - second, n) < 0.0f)
                n = -n;
        }
        *normal = Math::WithW(n, 0.0f);
    }
    return true;
}

bool CCapsuleShapeTest::AabbPenetration(Vector4* onBox, Vector4* onCapsule, Vector4* normal) const
{
    const CCollisionAabb& box = *static_cast<const CCollisionAabb*>(shape);
    Vector4 p;
    Vector4 q;
    const bool apart = AabbSegmentClosestPoints(&p, &q, box, core);
    return Finish(onBox, onCapsule, normal, p, q, apart, (box.max + box.min) * 0.5f);
}

bool CCapsuleShapeTest::BoxPenetration(Vector4* onBox, Vector4* onCapsule, Vector4* normal) const
{
    const CCollisionBox& box = *static_cast<const CCollisionBox*>(shape);
    Vector4 p;
    Vector4 q;
    const bool apart = BoxSegmentClosestPoints(&p, &q, box, core);
    return Finish(onBox, onCapsule, normal, p, q, apart, box.centre);
}

bool CCapsuleShapeTest::TrianglePenetration(Vector4* onTriangle, Vector4* onCapsule, Vector4* normal) const
{
    const CCollisionTriangle& triangle = *static_cast<const CCollisionTriangle*>(shape);
    Vector4 p;
    Vector4 q;
    CSegmentTriangleTest test;
    test.triangle = &triangle;
    test.segment = &core;
    const bool apart = test.ClosestPoints(&p, &q, nullptr);
    const Vector4 centre = (triangle.v[0] + triangle.v[1] + triangle.v[2]) * 0.33333334f;
    return Finish(onTriangle, onCapsule, normal, p, q, apart, centre);
}

bool CCapsuleShapeTest::CylinderPenetration(Vector4* onCylinder, Vector4* onCapsule, Vector4* normal) const
{
    const CCollisionCylinder& cyl = *static_cast<const CCollisionCylinder*>(shape);
    const float r = capsule->radius;
    const float h = cyl.halfLength;
    const Vector4 a = Math::WithW(cyl.axis, 0.0f);
    Vector4 k;
    Vector4 q;
    if (CylinderSegmentPenetration(&k, &q, cyl, core, nullptr) && !NearlyEqual(k, q, kCollisionFineTolerance)) {
        const Vector4 e0 = Math::WithW(core.p0, 0.0f);
        const Vector4 e1 = Math::WithW(core.p1, 0.0f);
        const bool in0 = cyl.ContainsPoint(e0);
        const bool in1 = cyl.ContainsPoint(e1);
        const CCollisionPlane top = cyl.GetCapPlane(true);
        const CCollisionPlane bottom = cyl.GetCapPlane(false);
        bool haveCap = false;
        bool useTop = false;
        Vector4 e;
        float b = 0.0f;
        if (in0 != in1) {
            e = in0 ? e0 : e1;
            const Vector4 o = in0 ? e1 : e0;
            if (std::fabs(Dot3(a, e1 - e0)) <= kCollisionTolerance) {
                const float dT = CapDistance(top, e);
                const float dB = CapDistance(bottom, e);
                useTop = dT < dB;
                b = useTop ? dT : dB;
            } else {
                useTop = Dot3(a, o - e) > 0.0f;
                b = CapDistance(useTop ? top : bottom, e);
            }
            haveCap = true;
        } else if (in0 && in1) {
            const float dT0 = CapDistance(top, e0);
            const float dT1 = CapDistance(top, e1);
            const float dB0 = CapDistance(bottom, e0);
            const float dB1 = CapDistance(bottom, e1);
            if ((dT0 <= h && dT1 < h) || (dB0 <= h && dB1 < h)) {
                useTop = dT0 <= h && dT1 < h;
                const float d0 = useTop ? dT0 : dB0;
                const float d1 = useTop ? dT1 : dB1;
                e = d1 >= d0 ? e1 : e0;
            } else if (dT0 > h) {
                useTop = !(dB1 <= dT0);
                e = useTop ? e0 : e1;
            } else {
                useTop = !(dB0 <= dT1);
                e = useTop ? e1 : e0;
            }
            b = CapDistance(useTop ? top : bottom, e);
            haveCap = true;
        }
        if (haveCap && Math::Vector3LengthSquared(q - k) > b * b) {
            const Vector4 n = useTop ? a : -a;
            *onCylinder = Math::WithW(e + n * b, 1.0f);
            *onCapsule = Math::WithW(e - n * r, 1.0f);
            if (normal != nullptr)
                *normal = n;
            return true;
        }
        const Vector4 u = Normalized3(Math::WithW(q - k, 0.0f));
        *onCylinder = k;
        *onCapsule = Math::WithW(q + u * r, 1.0f);
        if (normal != nullptr)
            *normal = Math::WithW(-u, 0.0f);
        return true;
    }
    if (CylinderSegmentClosestPoints(&k, &q, cyl, core) && !NearlyEqual(k, q, kCollisionFineTolerance)) {
        if (Math::Vector3LengthSquared(k - q) - r * r >= kCollisionFineTolerance)
            return false;
        const Vector4 u = Normalized3(Math::WithW(k - q, 0.0f));
        *onCylinder = k;
        *onCapsule = Math::WithW(q + u * r, 1.0f);
        if (normal != nullptr)
            *normal = Math::WithW(-u, 0.0f);
        return true;
    }
    Vector4 n;
    if (!SolverPenetration(onCylinder, onCapsule, CCylinderSupportAdaptor(&cyl), CCapsuleSupportAdaptor(capsule), &n))
        return false;
    if (normal != nullptr)
        *normal = n;
    return true;
}

}  // namespace qmgl::collision
