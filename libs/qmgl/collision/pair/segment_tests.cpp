#include "qmgl/collision/pair/segment_tests.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

using Math::Lane;
using Math::Vector4;

namespace {

float DistanceSquared(const Vector4& a, const Vector4& b)
{
    const Vector4 d = Math::WithW(a - b, 0.0f);
    return Dot3(d, d);
}

// A ray parameter: 0 for a point behind the ray's origin (or NaN).
float ClampedRayParameter(float x)
{
    return x > 0.0f ? x : 0.0f;
}

bool Apart(const Vector4& a, const Vector4& b, float e)
{
    for (int i = 0; i < 3; ++i) {
        if (Lane(b, i) - e > Lane(a, i) || Lane(a, i) > Lane(b, i) + e)
            return true;
    }
    return false;
}

}  // namespace

// The closest points of the rays from each first end, the parameter along
// A then clamped to A, and B's point clamped to B with A's point put back
// nearest B's end. Parameters are distances along the unit directions, so
// neither segment is normalised again nor a parameter divided. A of length
// 0 has a zero direction and takes the parallel branch to its point p0.
void MeasuredSegmentPoints(Vector4* pointA, Vector4* pointB, const S_MEASURED_SEGMENT& a, const S_MEASURED_SEGMENT& b)
{
    const Vector4& d = a.unit;
    const Vector4& u = b.unit;
    const Vector4 w = Math::WithW(b.p0 - a.p0, 0.0f);
    const Vector4 c = Cross3(d, u);
    // An s of 0 or past A's end takes B's parameter from that end below.
    float s = 0.0f;
    float t = 0.0f;
    if (AllWithin(c, kCollisionTolerance)) {
        // Parallel: A's projection of B's start.
        s = ClampedRayParameter(Dot3(d, w));
    } else {
        const float denominator = Math::Vector3LengthSquared(c);
        const float sa = Dot3(Cross3(w, u), c) / denominator;
        const float tb = Dot3(Cross3(w, d), c) / denominator;
        if (sa >= 0.0f && tb >= 0.0f) {
            s = sa;
            t = tb;
        } else if (!(sa < 0.0f && tb > sa)) {
            s = ClampedRayParameter(Dot3(w, d));
        }
    }
    Vector4 onA = a.p0;
    if (s != 0.0f && s <= a.length) {
        onA = a.p0 + d * s;
    } else {
        if (s != 0.0f)
            onA = a.p1;
        t = ClampedRayParameter(Dot3(onA - b.p0, u));
    }
    Vector4 onB = b.p0;
    if (t > b.length) {
        onB = b.p1;
        const float r = Dot3(b.p1 - a.p0, d);
        onA = !(r >= 0.0f) ? a.p0 : r > a.length ? a.p1 : a.p0 + d * r;
    } else if (t != 0.0f) {
        onB = b.p0 + u * t;
    }
    *pointA = Math::WithW(onA, 1.0f);
    *pointB = Math::WithW(onB, 1.0f);
}

bool CSegmentPairTest::ClosestPoints(Vector4* pointA, Vector4* pointB, Vector4* normal) const
{
    const S_MEASURED_SEGMENT mb = MeasureSegment(b->p0, b->p1);
    if (!(mb.length >= kCollisionFineTolerance)) {
        // B is (nearly) a point: dividing by its length would make the
        // outputs NaN or wildly rounded, so it is taken as its first end.
        *pointB = Math::WithW(b->p0, 1.0f);
        *pointA = Math::WithW(a->ClosestPoint(Math::WithW(b->p0, 0.0f)), 1.0f);
        if (Apart(*pointA, *pointB, 0.0f))
            return true;
        if (normal != nullptr) {
            const Vector4 along = Math::WithW(a->p1 - a->p0, 0.0f);
            *normal = Dot3(along, along) > 0.0f ? PerpendicularUnit(along) : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        }
        return false;
    }
    MeasuredSegmentPoints(pointA, pointB, MeasureSegment(a->p0, a->p1), mb);
    const Vector4& u = mb.unit;
    const float e = mb.length * kCollisionFineTolerance;
    if (Apart(*pointA, *pointB, e))
        return true;
    if (normal != nullptr) {
        const Vector4 n = Cross3(a->p1 - a->p0, u);
        *normal = AllStrictlyWithin(n, e) ? PerpendicularUnit(u) : Normalized3(n);
    }
    return false;
}

bool CSegmentTriangleTest::ClosestPoints(Vector4* trianglePoint, Vector4* segmentPoint, Vector4* normal) const
{
    float best = FLT_MAX;
    const Vector4* v = triangle->v;
    const CCollisionSegment edges[3] = {{Math::WithW(v[1], 0.0f), Math::WithW(v[0], 0.0f)},
                                        {Math::WithW(v[2], 0.0f), Math::WithW(v[1], 0.0f)},
                                        {Math::WithW(v[0], 0.0f), Math::WithW(v[2], 0.0f)}};
    for (const CCollisionSegment& edge : edges) {
        Vector4 onEdge;
        Vector4 onSegment;
        Vector4 scratch;
        CSegmentPairTest{&edge, segment}.ClosestPoints(&onEdge, &onSegment, &scratch);
        const float d = DistanceSquared(onEdge, onSegment);
        if (d < best) {
            best = d;
            *trianglePoint = onEdge;
            *segmentPoint = onSegment;
        }
    }
    const Vector4& plane = triangle->plane.plane;
    for (const Vector4* p : {&segment->p0, &segment->p1}) {
        const Vector4 projected = Math::WithW(*p - plane * (Dot3(plane, *p) + plane.w), 0.0f);
        const float d = DistanceSquared(projected, *p);
        if (triangle->ContainsPointInPrism(projected) && d < best) {
            best = d;
            *trianglePoint = projected;
            *segmentPoint = *p;
        }
    }
    CSegmentTriangleTest crossing{Vector4{}, triangle, segment};
    if (!crossing.Intersects())
        return true;
    if (normal != nullptr) {
        // The plane normal, turned towards the segment's side of the centroid.
        const Vector4 centroid = (v[0] + v[1] + v[2]) * 0.33333334f;
        const Vector4 midpoint = (segment->p0 + segment->p1) * 0.5f;
        Vector4 n = Math::WithW(plane, 0.0f);
        if (Dot3(n, midpoint - centroid) < 0.0f)
            n = -n;
        *normal = n;
    }
    return false;
}

bool CSegmentTriangleTest::Intersects()
{
    const Vector4& plane = triangle->plane.plane;
    const float s0 = Dot3(plane, segment->p0) + plane.w;
    const float s1 = Dot3(plane, segment->p1) + plane.w;
    if (s1 * s0 > 0.0f)
        return false;
    const CCollisionRay ray{Math::WithW(segment->p0, 0.0f), Normalized3(Math::WithW(segment->p1 - segment->p0, 0.0f))};
    Vector4 normal;
    return triangle->RayCast(&hitPoint, &normal, ray, nullptr);
}

void CSegmentAabbTest::TestAxes()
{
    const Vector4 c = (box->max + box->min) * 0.5f;
    const Vector4 e = (box->max - box->min) * 0.5f;
    const Vector4 m = (segment->p0 + segment->p1) * 0.5f;
    const Vector4 h = Math::WithW((segment->p1 - segment->p0) * 0.5f, 0.0f);
    const Vector4 t = Math::WithW(m - c, 0.0f);
    offset = t;
    halfSegment = h;
    for (int i = 0; i < 3; ++i)
        separations[i] = std::fabs(Lane(t, i)) - (Lane(e, i) + std::fabs(Lane(h, i)));
    separations[3] = std::fabs(t.y * h.z - t.z * h.y) - (e.y * std::fabs(h.z) + e.z * std::fabs(h.y));
    separations[4] = std::fabs(t.z * h.x - t.x * h.z) - (e.x * std::fabs(h.z) + e.z * std::fabs(h.x));
    separations[5] = std::fabs(t.x * h.y - t.y * h.x) - (e.x * std::fabs(h.y) + e.y * std::fabs(h.x));
}

bool CSegmentAabbTest::Overlaps()
{
    const Vector4 c = (box->max + box->min) * 0.5f;
    const Vector4 e = (box->max - box->min) * 0.5f;
    const Vector4 m = (segment->p0 + segment->p1) * 0.5f;
    const Vector4 h = Math::WithW((segment->p1 - segment->p0) * 0.5f, 0.0f);
    const Vector4 t = Math::WithW(m - c, 0.0f);
    offset = t;
    halfSegment = h;
    for (int i = 0; i < 3; ++i) {
        separations[i] = std::fabs(Lane(t, i)) - (Lane(e, i) + std::fabs(Lane(h, i)));
        if (separations[i] > 0.0f)
            return false;
    }
    separations[3] = std::fabs(t.y * h.z - t.z * h.y) - (e.y * std::fabs(h.z) + e.z * std::fabs(h.y));
    if (separations[3] > 0.0f)
        return false;
    separations[4] = std::fabs(t.z * h.x - t.x * h.z) - (e.x * std::fabs(h.z) + e.z * std::fabs(h.x));
    if (separations[4] > 0.0f)
        return false;
    separations[5] = std::fabs(t.x * h.y - t.y * h.x) - (e.x * std::fabs(h.y) + e.y * std::fabs(h.x));
    return !(separations[5] > 0.0f);
}

bool CSegmentAabbTest::Intersecting() const
{
    for (float s : separations) {
        if (s > 0.0f)
            return false;
    }
    return true;
}

void CSegmentAabbTest::GetAxis(Vector4* out, int index) const
{
    if (index < 3) {
        Vector4 axis{};
        Lane(axis, index) = Lane(offset, index) <= 0.0f ? -1.0f : 1.0f;
        *out = axis;
        return;
    }
    const Vector4 d = Normalized3(halfSegment);
    Vector4 axis = index == 3 ? Vector4{0.0f, d.z, -d.y, 0.0f}
                   : index == 4 ? Vector4{-d.z, 0.0f, d.x, 0.0f}
                                : Vector4{d.y, -d.x, 0.0f, 0.0f};
    if (!(Dot3(axis, offset) > 0.0f))
        axis = -axis;
    *out = Normalized3(axis);
}

void CSegmentAabbTest::ResolvePenetration(Vector4* boxPoint, Vector4* segmentPoint, Vector4* normal)
{
    // Window of a unit direction component that counts as along a box axis.
    constexpr float kAlongLow = 0.9f;
    constexpr float kAlongHigh = 1.1f;
    const float k = 1.0f / std::sqrt(Dot3(halfSegment, halfSegment));
    for (int i = 3; i < 6; ++i)
        separations[i] *= k;
    const Vector4 u = halfSegment * k;
    for (int i = 0; i < 3; ++i) {
        const float a = std::fabs(Lane(u, i));
        if (a >= kAlongLow && a <= kAlongHigh) {
            separations[3 + i] = -FLT_MAX;
            break;
        }
    }
    int index = 0;
    for (int i = 1; i < 6; ++i) {
        if (separations[i] > separations[index])
            index = i;
    }
    depth = -separations[index];
    Vector4 axis;
    GetAxis(&axis, index);
    if (index >= 3) {
        const Vector4 shift = axis * std::sqrt(Math::Vector3LengthSquared(box->max - box->min));
        const CCollisionSegment moved{segment->p0 + shift, segment->p1 + shift};
        Vector4 movedPoint;
        SegmentAabbApartPoints(boxPoint, &movedPoint, *box, moved);
        *segmentPoint = segment->ClosestPoint(*boxPoint);
    } else {
        Vector4 p = Dot3(axis, segment->p1) < Dot3(axis, segment->p0) ? segment->p1 : segment->p0;
        bool outside = false;
        for (int i = 0; i < 3; ++i) {
            if (Lane(p, i) <= Lane(box->min, i) - kCollisionTolerance ||
                Lane(p, i) >= Lane(box->max, i) + kCollisionTolerance)
                outside = true;
        }
        if (outside)
            p = box->ClosestSurfacePoint(p);
        *segmentPoint = p;
        *boxPoint = p + axis * depth;
    }
    boxPoint->w = 1.0f;
    segmentPoint->w = 1.0f;
    if (normal != nullptr)
        *normal = axis;
}

bool NearlyEqual(const Vector4& a, const Vector4& b, float tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (!(Lane(b, i) - tolerance <= Lane(a, i) && Lane(a, i) <= Lane(b, i) + tolerance))
            return false;
    }
    return true;
}

namespace {

// Squared distance of p from the solid box, and the box's nearest point.
float BoxDistanceSquared(Vector4* nearest, const CCollisionAabb& box, const Vector4& p)
{
    *nearest = Vector4{std::fmin(std::fmax(p.x, box.min.x), box.max.x),
                       std::fmin(std::fmax(p.y, box.min.y), box.max.y),
                       std::fmin(std::fmax(p.z, box.min.z), box.max.z), 0.0f};
    const Vector4 d = Math::WithW(p - *nearest, 0.0f);
    return Dot3(d, d);
}

// The segment parameter nearest the box: the squared distance is convex
// along the segment, so a ternary search over [0, 1] finds its minimum.
float NearestSegmentParameter(const CCollisionAabb& box, const CCollisionSegment& segment)
{
    float lo = 0.0f;
    float hi = 1.0f;
    Vector4 scratch;
    for (int i = 0; i < 64 && hi - lo > 1e-7f; ++i) {
        const float a = lo + (hi - lo) / 3.0f;
        const float b = hi - (hi - lo) / 3.0f;
        const float fa = BoxDistanceSquared(&scratch, box, segment.p0 + (segment.p1 - segment.p0) * a);
        const float fb = BoxDistanceSquared(&scratch, box, segment.p0 + (segment.p1 - segment.p0) * b);
        if (fa <= fb)
            hi = b;
        else
            lo = a;
    }
    return 0.5f * (lo + hi);
}

}  // namespace

void SegmentAabbApartPoints(Vector4* boxPoint, Vector4* segmentPoint, const CCollisionAabb& box,
                            const CCollisionSegment& segment)
{
    const Vector4 dir = Math::WithW(segment.p1 - segment.p0, 0.0f);
    const float length = std::sqrt(Dot3(dir, dir));
    float r = 0.0f;
    bool found = false;
    if (length > 0.0f) {
        const CCollisionRay ray{Math::WithW(segment.p0, 0.0f), dir * (1.0f / length)};
        box.ClosestPointsToRay(boxPoint, &r, ray);
        if (r != 0.0f && r <= length) {
            *segmentPoint = segment.p0 + ray.direction * r;
            found = true;
        }
    }
    if (!found) {
        *segmentPoint = r > length ? segment.p1 : segment.p0;
        *boxPoint = box.ClosestSurfacePoint(Math::WithW(*segmentPoint, 0.0f));
    }
    if (!(length > 0.0f))
        return;
    // The ray's nearest pair is not always the segment's (a ray parameter
    // past an edge of the box can land far from it): keep the nearer of that
    // answer and the direct search, so a caller pruning by this distance
    // never sees it too large.
    const Vector4 d = Math::WithW(*segmentPoint - *boxPoint, 0.0f);
    const Vector4 p = segment.p0 + (segment.p1 - segment.p0) * NearestSegmentParameter(box, segment);
    Vector4 q;
    if (BoxDistanceSquared(&q, box, p) < Dot3(d, d)) {
        *segmentPoint = Math::WithW(p, segment.p0.w);
        *boxPoint = q;
    }
}

}  // namespace qmgl::collision
