// Box pairs by separating axes (oriented) and by coordinates (axis-aligned).
#include "qmgl/collision/pair/box_pair_tests.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;

bool CCollisionAabb::Overlaps(const CCollisionAabb& other) const
{
    for (int i = 0; i < 3; ++i) {
        if (Lane(min, i) > Lane(other.max, i) || Lane(other.min, i) > Lane(max, i))
            return false;
    }
    return true;
}

namespace collision {
namespace {

Vector4 PointW1(const Vector4& p)
{
    return Math::WithW(p, 1.0f);
}

Vector4 BoxCentreOffset(const CCollisionBox& a, const CCollisionBox& b)
{
    return Math::WithW(b.centre - a.centre, 0.0f);
}

CCollisionBox BoxFromAabb(const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return box;
}

Vector4 AabbCentre(const CCollisionAabb& b)
{
    return Math::WithW((b.max + b.min) * 0.5f, 0.0f);
}

// The box's vertex (or edge, when an axis is nearly perpendicular to the
// direction) farthest along the direction.
struct BoxFeature {
    Vector4 point;
    int edgeAxis = -1;
};

BoxFeature FarthestFeature(const CCollisionBox& box, const Vector4& direction)
{
    BoxFeature f;
    f.point = box.centre;
    for (int k = 0; k < 3; ++k) {
        const float t = Dot3(direction, box.axes[k]);
        const float h = Lane(box.halfExtents, k);
        if (std::fabs(t) > kCollisionTolerance)
            f.point = f.point + box.axes[k] * (t > 0.0f ? h : -h);
        else
            f.edgeAxis = k;
    }
    f.point.w = 0.0f;
    return f;
}

CCollisionSegment FeatureSegment(const CCollisionBox& box, const BoxFeature& f)
{
    const Vector4 half = box.axes[f.edgeAxis] * Lane(box.halfExtents, f.edgeAxis);
    return CCollisionSegment{Math::WithW(f.point + half, 0.0f), Math::WithW(f.point - half, 0.0f)};
}

// Closest points from the box side: x on `a`, y on `b`, both w 1.
void TwoPassClosestPoints(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionBox& b)
{
    Vector4 x = a.SupportPoint(BoxCentreOffset(a, b));
    Vector4 y = b.ClosestPoint(x);
    x = a.ClosestPoint(y);
    y = b.ClosestPoint(x);
    x = a.ClosestPoint(y);
    *onA = PointW1(x);
    *onB = PointW1(y);
}

bool BoxesApartPoints(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionBox& b)
{
    CBoxPairTest test;
    test.boxA = &a;
    test.boxB = &b;
    if (test.TestAxes(BoxCentreOffset(a, b)))
        return false;
    TwoPassClosestPoints(onA, onB, a, b);
    return true;
}

}  // namespace

bool CBoxPairTest::TestAxes(const Vector4& d)
{
    const CCollisionBox& a = *boxA;
    const CCollisionBox& b = *boxB;
    const float* hA = &a.halfExtents.x;
    const float* hB = &b.halfExtents.x;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot3(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(R[i][j]);
        }
        T[i] = Dot3(d, a.axes[i]);
        separation[i] = hA[i] + absR[i][0] * hB[0] + absR[i][1] * hB[1] + absR[i][2] * hB[2] - std::fabs(T[i]);
        if (separation[i] < 0.0f)
            return false;
    }
    T[3] = 0.0f;
    for (int j = 0; j < 3; ++j) {
        separation[3 + j] = hB[j] + absR[0][j] * hA[0] + absR[1][j] * hA[1] + absR[2][j] * hA[2] -
                            std::fabs(Dot3(d, b.axes[j]));
        if (separation[3 + j] < 0.0f)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            float& s = separation[6 + 3 * i + j];
            // Nearly parallel axes: the cross product is too short to trust.
            if (std::fabs(R[i1][j]) <= kCollisionTolerance || std::fabs(R[i2][j]) <= kCollisionTolerance) {
                s = FLT_MAX;
                continue;
            }
            s = hA[i1] * absR[i2][j] + hA[i2] * absR[i1][j] + hB[j1] * absR[i][j2] + hB[j2] * absR[i][j1] -
                std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]);
            if (s < 0.0f)
                return false;
        }
    }
    return true;
}

uint64_t CBoxPairTest::SelectAxis()
{
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            float& s = separation[6 + 3 * i + j];
            if (s != FLT_MAX)
                s = s / std::sqrt(R[i1][j] * R[i1][j] + R[i2][j] * R[i2][j]) * kCrossAxisBias;
        }
    }
    uint64_t best = 0;
    for (int k = 1; k < kAxisCount; ++k) {
        if (separation[k] < separation[best])
            best = static_cast<uint64_t>(k);
    }
    axis = best;
    return best;
}

void CBoxPairTest::FacePenetrationPoints(Vector4* onA, Vector4* onB, int reference, int referenceAxis,
                                         const Vector4& d)
{
    const CCollisionBox& r = reference == 0 ? *boxA : *boxB;
    const CCollisionBox& incident = reference == 0 ? *boxB : *boxA;
    const int c = referenceAxis;
    Vector4 n = Math::WithW(r.axes[c], 0.0f);
    const float nd = Dot3(n, d);
    if (reference == 0 ? nd <= 0.0f : nd > 0.0f)
        n = -n;
    const Vector4 s = incident.SupportPoint(-n);
    const Vector4 v = Math::WithW(s - r.centre, 0.0f);
    const int m = (c + 1) % 3;
    const int u = (c + 2) % 3;
    const float hm = Lane(r.halfExtents, m);
    const float hu = Lane(r.halfExtents, u);
    const float f = Dot3(v, r.axes[c]);
    const float e1 = std::clamp(Dot3(v, r.axes[m]), -hm, hm);
    const float e2 = std::clamp(Dot3(v, r.axes[u]), -hu, hu);
    const Vector4 p = Math::WithW(r.centre + r.axes[c] * f + r.axes[m] * e1 + r.axes[u] * e2, 0.0f);
    const Vector4 faceCentre = r.centre + n * Lane(r.halfExtents, c);
    const float dist = Dot3(n, p) - Dot3(n, faceCentre);
    const Vector4 x = dist >= -kCollisionFineTolerance ? p : Math::WithW(p - n * dist, 0.0f);
    // x lies on the reference box, p on the incident one.
    *onA = reference == 0 ? x : p;
    *onB = reference == 0 ? p : x;
    axisNormal = n;
}

void CBoxPairTest::EdgePenetrationPoints(Vector4* onA, Vector4* onB, int axisA, int axisB, const Vector4& d)
{
    Vector4 n = Normalized3(Cross3(boxA->axes[axisA], boxB->axes[axisB]));
    n.w = 0.0f;
    if (Dot3(n, d) < 0.0f)
        n = -n;
    const BoxFeature fa = FarthestFeature(*boxA, n);
    const BoxFeature fb = FarthestFeature(*boxB, -n);
    if (fa.edgeAxis >= 0 && fb.edgeAxis >= 0) {
        const CCollisionSegment sa = FeatureSegment(*boxA, fa);
        const CCollisionSegment sb = FeatureSegment(*boxB, fb);
        CSegmentPairTest{&sa, &sb}.ClosestPoints(onA, onB, nullptr);
    } else if (fa.edgeAxis >= 0) {
        *onA = FeatureSegment(*boxA, fa).ClosestPoint(fb.point);
        *onB = fb.point;
    } else if (fb.edgeAxis >= 0) {
        *onA = fa.point;
        *onB = FeatureSegment(*boxB, fb).ClosestPoint(fa.point);
    } else {
        *onA = fa.point;
        *onB = fb.point;
    }
    axisNormal = n;
}

void CAabbPairTest::ClosestPoints(Vector4* onA, Vector4* onB) const
{
    Vector4 x = boxA->SupportPoint(AabbCentre(*boxB) - AabbCentre(*boxA));
    const Vector4 y = boxB->ClosestSurfacePoint(x);
    x = boxA->ClosestSurfacePoint(y);
    *onA = PointW1(x);
    *onB = PointW1(y);
}

void CAabbPairTest::Penetration(Vector4* onA, Vector4* onB, Vector4* normal) const
{
    const Vector4 cA = AabbCentre(*boxA);
    const Vector4 cB = AabbCentre(*boxB);
    const Vector4 offset = cB - cA;
    float o[3];
    for (int i = 0; i < 3; ++i) {
        const float halfA = (Lane(boxA->max, i) - Lane(boxA->min, i)) * 0.5f;
        const float halfB = (Lane(boxB->max, i) - Lane(boxB->min, i)) * 0.5f;
        o[i] = halfA + halfB - std::fabs(Lane(offset, i));
    }
    int chosen = o[0] > o[1] ? 1 : 0;
    if (!(o[2] > o[chosen]))
        chosen = 2;
    Vector4 v{};
    Lane(v, chosen) = o[chosen];
    if (Dot3(v, offset) < 0.0f)
        v = -v;
    CCollisionAabb moved;
    moved.max = boxB->max + v;
    moved.min = boxB->min + v;
    moved.EnsureNonEmpty();
    Vector4 p;
    Vector4 q;
    CAabbPairTest{boxA, &moved}.ClosestPoints(&p, &q);
    *onA = PointW1(p);
    *onB = PointW1(q - v);
    if (normal != nullptr) {
        // Boxes touching on that axis overlap by 0: the unit axis towards B
        // instead of 0 / 0.
        Vector4 n{};
        Lane(n, chosen) = Lane(offset, chosen) < 0.0f ? -1.0f : 1.0f;
        if (o[chosen] != 0.0f)
            n = Math::WithW(v * (1.0f / std::fabs(o[chosen])), 0.0f);
        *normal = n;
    }
}

bool BoxBoxOverlap(const CCollisionBox& a, const CCollisionBox& b)
{
    CBoxPairTest test;
    test.boxA = &a;
    test.boxB = &b;
    return test.TestAxes(BoxCentreOffset(a, b));
}

bool AabbBoxOverlap(const CCollisionAabb& a, const CCollisionBox& b)
{
    return BoxBoxOverlap(b, BoxFromAabb(a));
}

bool BoxAabbOverlap(const CCollisionBox& a, const CCollisionAabb& b)
{
    return BoxBoxOverlap(a, BoxFromAabb(b));
}

bool BoxBoxClosestPoints(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionBox& b)
{
    return BoxesApartPoints(onA, onB, a, b);
}

bool AabbBoxClosestPoints(Vector4* onA, Vector4* onB, const CCollisionAabb& a, const CCollisionBox& b)
{
    // The steps run from the box's side; the box of the bounds keeps its
    // point first in the outputs.
    return BoxesApartPoints(onB, onA, b, BoxFromAabb(a));
}

bool BoxAabbClosestPoints(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionAabb& b)
{
    return BoxesApartPoints(onA, onB, a, BoxFromAabb(b));
}

bool AabbAabbClosestPoints(Vector4* onA, Vector4* onB, const CCollisionAabb& a, const CCollisionAabb& b)
{
    if (a.Overlaps(b))
        return false;
    CAabbPairTest{&a, &b}.ClosestPoints(onA, onB);
    return true;
}

bool BoxBoxPenetration(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionBox& b, Vector4* normal)
{
    CBoxPairTest test;
    test.boxA = &a;
    test.boxB = &b;
    const Vector4 d = BoxCentreOffset(a, b);
    if (!test.TestAxes(d))
        return false;
    const uint64_t k = test.SelectAxis();
    if (k <= 2)
        test.FacePenetrationPoints(onA, onB, 0, static_cast<int>(k), d);
    else if (k <= 5)
        test.FacePenetrationPoints(onA, onB, 1, static_cast<int>(k - 3), d);
    else
        test.EdgePenetrationPoints(onA, onB, static_cast<int>((k - 6) / 3), static_cast<int>((k - 6) % 3), d);
    onA->w = 1.0f;
    onB->w = 1.0f;
    if (normal != nullptr) {
        Vector4 n = test.axisNormal;
        if (Dot3(n, d) < 0.0f)
            n = Vector4{-n.x, -n.y, -n.z, n.w};
        *normal = n;
    }
    return true;
}

bool AabbBoxPenetration(Vector4* onA, Vector4* onB, const CCollisionAabb& a, const CCollisionBox& b,
                        Vector4* normal)
{
    if (!BoxBoxPenetration(onB, onA, b, BoxFromAabb(a), normal))
        return false;
    if (normal != nullptr)
        *normal = Vector4{-normal->x, -normal->y, -normal->z, normal->w};
    return true;
}

bool BoxAabbPenetration(Vector4* onA, Vector4* onB, const CCollisionBox& a, const CCollisionAabb& b,
                        Vector4* normal)
{
    return BoxBoxPenetration(onA, onB, a, BoxFromAabb(b), normal);
}

bool AabbAabbPenetration(Vector4* onA, Vector4* onB, const CCollisionAabb& a, const CCollisionAabb& b,
                         Vector4* normal)
{
    if (!a.Overlaps(b))
        return false;
    CAabbPairTest{&a, &b}.Penetration(onA, onB, normal);
    return true;
}

}  // namespace collision
}  // namespace qmgl
