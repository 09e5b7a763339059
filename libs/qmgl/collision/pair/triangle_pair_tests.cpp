#include "qmgl/collision/pair/triangle_pair_tests.h"

#include <cmath>

#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/triangle_overlap.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

constexpr float kTriangleCentroidWeight = 0.33333334f;

Vector4 Centroid(const CCollisionTriangle& t)
{
    return (t.v[0] + t.v[1] + t.v[2]) * kTriangleCentroidWeight;
}

float PlaneDistance(const CCollisionTriangle& t, const Vector4& p)
{
    return Dot3(t.plane.plane, p) + t.plane.plane.w;
}

// The point's side of the triangle's edge k (vertex k to k + 1) within its
// plane: below 0 outside, measured along the inward direction normal x edge.
float TriangleEdgeSide(const CCollisionTriangle& t, int k, const Vector4& p)
{
    const Vector4 n = Math::WithW(t.plane.plane, 0.0f);
    const Vector4 edge = Math::WithW(t.v[(k + 1) % 3] - t.v[k], 0.0f);
    return Dot3(Math::WithW(p - t.v[k], 0.0f), Cross3(n, edge));
}

// Whether the convex outline of points in the triangle's plane (a point, a
// segment, or a coplanar triangle's vertices) touches the triangle: they are
// apart only when a line of the plane along an edge of one of them leaves
// the other strictly on its far side. NaN sides never separate.
bool PlaneSectionTouchesTriangle(const CCollisionTriangle& t, const Vector4* points, int count)
{
    for (int k = 0; k < 3; ++k) {
        bool allOutside = true;
        for (int i = 0; i < count && allOutside; ++i)
            allOutside = TriangleEdgeSide(t, k, points[i]) < 0.0f;
        if (allOutside)
            return false;
    }
    const Vector4 n = Math::WithW(t.plane.plane, 0.0f);
    const int outlineEdges = count == 3 ? 3 : count - 1;
    for (int i = 0; i < outlineEdges; ++i) {
        const Vector4& from = points[i];
        const Vector4 across = Cross3(n, Math::WithW(points[(i + 1) % count] - from, 0.0f));
        // The outline lies on the side of its third point (on the line for a segment).
        const float outline = count == 3 ? Dot3(Math::WithW(points[(i + 2) % 3] - from, 0.0f), across) : 0.0f;
        bool allBelow = true;
        bool allAbove = true;
        for (const Vector4& vertex : t.v) {
            const float side = Dot3(Math::WithW(vertex - from, 0.0f), across);
            allBelow = allBelow && side < 0.0f;
            allAbove = allAbove && side > 0.0f;
        }
        if ((allBelow && outline >= 0.0f) || (allAbove && outline <= 0.0f))
            return false;
    }
    return true;
}

Vector4 SupportVertex(const CCollisionTriangle& t, const Vector4& d)
{
    const float d0 = Dot3(t.v[0], d);
    const float d1 = Dot3(t.v[1], d);
    const float d2 = Dot3(t.v[2], d);
    if (d0 >= d1 && d0 >= d2)
        return t.v[0];
    return d1 >= d2 ? t.v[1] : t.v[2];
}

CCollisionTriangle ToBoxSpace(const CCollisionBox& box, const CCollisionTriangle& triangle)
{
    CCollisionTriangle local;
    for (int i = 0; i < 3; ++i)
        local.v[i] = box.WorldToLocal(triangle.v[i]);
    local.UpdatePlane();
    return local;
}

CCollisionAabb LocalBox(const CCollisionBox& box)
{
    return CCollisionAabb{Math::WithW(box.halfExtents, 0.0f), Math::WithW(box.halfExtents * -1.0f, 0.0f)};
}

}  // namespace

bool TriangleTriangleOverlap(const CCollisionTriangle& first, const CCollisionTriangle& second)
{
    float da[3];
    float db[3];
    for (int i = 0; i < 3; ++i) {
        da[i] = PlaneDistance(second, first.v[i]);
        db[i] = PlaneDistance(first, second.v[i]);
    }
    if (da[0] * da[1] > 0.0f && da[0] * da[2] > 0.0f)
        return false;
    if (db[0] * db[1] > 0.0f && db[0] * db[2] > 0.0f)
        return false;
    // Where the second triangle meets the first's plane.
    Vector4 points[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (db[i] * db[j] >= 0.0f) {
            if (db[i] == 0.0f)
                points[count++] = second.v[i];
        } else {
            const float t = db[i] / (db[i] - db[j]);
            points[count++] = second.v[i] * (1.0f - t) + second.v[j] * t;
        }
    }
    if (count == 0)
        return false;
    // The points bound where the second triangle meets the first's plane; the
    // pair overlaps exactly when that section touches the first triangle, not
    // whenever its end points lie outside different edges.
    return PlaneSectionTouchesTriangle(first, points, count);
}

float TriangleAxisSeparation(const CCollisionTriangle& first, const CCollisionTriangle& second,
                             const Vector4& firstCentroid, const Vector4& secondCentroid, const Vector4& difference,
                             Vector4* axis)
{
    if (Dot3(*axis, difference) < 0.0f)
        *axis = *axis * -1.0f;
    const Vector4& a = *axis;
    const Vector4 onFirst = SupportVertex(first, a * -1.0f);
    const Vector4 onSecond = SupportVertex(second, a);
    return std::fabs(Dot3(difference, a)) -
           (std::fabs(Dot3(Math::WithW(onSecond - secondCentroid, 0.0f), a)) +
            std::fabs(Dot3(Math::WithW(onFirst - firstCentroid, 0.0f), a)));
}

bool TriangleTriangleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& first,
                             const CCollisionTriangle& second, Vector4* normal)
{
    const Vector4 cA = Centroid(first);
    const Vector4 cB = Centroid(second);
    const Vector4 d = Math::WithW(cA - cB, 0.0f);
    // 0: the first's face, 1: the second's face, 2: an edge pair.
    int kind = 0;
    int edgeA = 0;
    int edgeB = 0;
    Vector4 best = Math::WithW(first.plane.plane, 0.0f);
    float bestValue = TriangleAxisSeparation(first, second, cA, cB, d, &best);
    if (bestValue > 0.0f)
        return false;
    Vector4 axis = Math::WithW(second.plane.plane, 0.0f);
    float value = TriangleAxisSeparation(first, second, cA, cB, d, &axis);
    if (value > 0.0f)
        return false;
    if (value > bestValue) {
        bestValue = value;
        best = axis;
        kind = 1;
    }
    for (int i = 0; i < 3; ++i) {
        const Vector4 ea = Math::WithW(first.v[(i + 1) % 3] - first.v[i], 0.0f);
        for (int j = 0; j < 3; ++j) {
            const Vector4 eb = Math::WithW(second.v[(j + 1) % 3] - second.v[j], 0.0f);
            Vector4 cross = Cross3(ea, eb);
            if (AllWithin(cross, kCollisionTolerance))
                continue;
            cross = Normalized3(cross);
            value = TriangleAxisSeparation(first, second, cA, cB, d, &cross);
            if (value > 0.0f)
                return false;
            if (value > bestValue) {
                bestValue = value * kEdgeAxisBias;
                best = cross;
                kind = 2;
                edgeA = i;
                edgeB = j;
            }
        }
    }
    Vector4 pa;
    Vector4 pb;
    if (kind == 0) {
        // The second's support towards the first, moved onto the first's plane.
        pb = SupportVertex(second, best);
        pa = pb - Math::WithW(first.plane.plane, 0.0f) * PlaneDistance(first, pb);
    } else if (kind == 1) {
        pa = SupportVertex(first, best * -1.0f);
        pb = pa - Math::WithW(second.plane.plane, 0.0f) * PlaneDistance(second, pa);
    } else {
        SegmentPairClosestPoints(&pa, &pb, first.v[edgeA], first.v[(edgeA + 1) % 3], second.v[edgeB],
                                 second.v[(edgeB + 1) % 3]);
    }
    *onFirst = Math::WithW(pa, 1.0f);
    *onSecond = Math::WithW(pb, 1.0f);
    if (normal != nullptr)
        *normal = Math::WithW(Dot3(best, d) > 0.0f ? best * -1.0f : best, 0.0f);
    return true;
}

bool TriangleTriangleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& first,
                                   const CCollisionTriangle& second)
{
    if (TriangleTriangleOverlap(first, second))
        return false;
    const Vector4 d = Math::WithW(Centroid(second) - Centroid(first), 0.0f);
    const Vector4 s = SupportVertex(first, d);
    const Vector4 b1 = second.ClosestPoint(s);
    const Vector4 a1 = first.ClosestPoint(b1);
    const Vector4 b2 = second.ClosestPoint(a1);
    *onFirst = Math::WithW(a1, 1.0f);
    *onSecond = Math::WithW(b2, 1.0f);
    return true;
}

bool AabbTriangleContact(Vector4* onBox, Vector4* onTriangle, const CCollisionAabb& box,
                         const CCollisionTriangle& triangle, Vector4* normal)
{
    CAabbTriangleSat sat(box, triangle);
    if (!sat.Measure())
        return false;
    Vector4 pb;
    Vector4 pt;
    sat.ComputeContact(&pb, &pt, normal);
    *onBox = Math::WithW(pb, 1.0f);
    *onTriangle = Math::WithW(pt, 1.0f);
    return true;
}

bool AabbTriangleClosestPointsIfApart(Vector4* onBox, Vector4* onTriangle, const CCollisionAabb& box,
                                      const CCollisionTriangle& triangle)
{
    if (AabbTriangleOverlap(box, triangle))
        return false;
    AabbTriangleClosestPoints(onBox, onTriangle, box, triangle);
    onBox->w = onTriangle->w = 1.0f;
    return true;
}

bool BoxTriangleContact(Vector4* onBox, Vector4* onTriangle, const CCollisionBox& box,
                        const CCollisionTriangle& triangle, Vector4* normal)
{
    const CCollisionTriangle local = ToBoxSpace(box, triangle);
    Vector4 pb;
    Vector4 pt;
    Vector4 n;
    if (!AabbTriangleContact(&pb, &pt, LocalBox(box), local, normal != nullptr ? &n : nullptr))
        return false;
    *onBox = Math::WithW(box.LocalToWorld(pb), 1.0f);
    *onTriangle = Math::WithW(box.LocalToWorld(pt), 1.0f);
    if (normal != nullptr)
        *normal = Math::WithW(box.LocalToWorldVector(n), 0.0f);
    return true;
}

bool BoxTriangleClosestPoints(Vector4* onBox, Vector4* onTriangle, const CCollisionBox& box,
                              const CCollisionTriangle& triangle)
{
    const CCollisionTriangle local = ToBoxSpace(box, triangle);
    Vector4 pb;
    Vector4 pt;
    if (!AabbTriangleClosestPointsIfApart(&pb, &pt, LocalBox(box), local))
        return false;
    *onBox = Math::WithW(box.LocalToWorld(pb), 1.0f);
    *onTriangle = Math::WithW(box.LocalToWorld(pt), 1.0f);
    return true;
}

}  // namespace qmgl::collision
