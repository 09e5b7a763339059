// The capsule-triangle contact taken again from the core segment's closest
// points, for contacts the penetration search reports from beside a
// triangle (see RefineCapsuleContact).
#include <cfloat>
#include <cmath>

#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl::collision {

namespace {

float CoreClamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// The closest points of segments p0-p1 and q0-q1 (degenerate ones as points).
void ClosestSegmentPoints(Vector4* onP, Vector4* onQ, const Vector4& p0, const Vector4& p1, const Vector4& q0,
                          const Vector4& q1)
{
    const Vector4 d1 = Math::WithW(p1 - p0, 0.0f);
    const Vector4 d2 = Math::WithW(q1 - q0, 0.0f);
    const Vector4 r = Math::WithW(p0 - q0, 0.0f);
    const float a = Dot3(d1, d1);
    const float e = Dot3(d2, d2);
    const float f = Dot3(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= FLT_EPSILON && e <= FLT_EPSILON) {
        s = 0.0f;
        t = 0.0f;
    } else if (a <= FLT_EPSILON) {
        t = CoreClamp01(f / e);
    } else {
        const float c = Dot3(d1, r);
        if (e <= FLT_EPSILON) {
            s = CoreClamp01(-c / a);
        } else {
            const float b = Dot3(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 0.0f ? CoreClamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = CoreClamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = CoreClamp01((b - c) / a);
            }
        }
    }
    *onP = p0 + d1 * s;
    *onQ = q0 + d2 * t;
}

// True when the segment crosses or touches the triangle's face.
bool SegmentMeetsFace(const Vector4& p0, const Vector4& p1, const CCollisionTriangle& triangle)
{
    const Vector4 n = Math::WithW(triangle.plane.plane, 0.0f);
    const float d0 = Dot3(n, p0) + triangle.plane.plane.w;
    const float d1 = Dot3(n, p1) + triangle.plane.plane.w;
    if ((d0 > 0.0f && d1 > 0.0f) || (d0 < 0.0f && d1 < 0.0f))
        return false;
    const float span = d0 - d1;
    const Vector4 hit = span != 0.0f ? p0 + Math::WithW(p1 - p0, 0.0f) * (d0 / span) : p0;
    return triangle.ContainsPointInPrism(hit);
}

}  // namespace

bool RefineCapsuleContact(Vector4* onCapsule, Vector4* onTriangle, const CCollisionCapsule& capsule,
                          const CCollisionTriangle& triangle, uint32_t)
{
    const CCollisionSegment core = capsule.GetSegment();
    const Vector4 p0 = Math::WithW(core.p0, 1.0f);
    const Vector4 p1 = Math::WithW(core.p1, 1.0f);
    if (SegmentMeetsFace(p0, p1, triangle))
        return CapsuleTriangleContact(onCapsule, onTriangle, capsule, triangle, nullptr);

    // The nearest of: either end against the face, the core against each edge.
    Vector4 bestCore = p0;
    Vector4 bestTriangle = Math::WithW(triangle.ClosestPoint(p0), 1.0f);
    float best = Math::Vector3LengthSquared(bestTriangle - bestCore);
    const auto consider = [&](const Vector4& c, const Vector4& t) {
        const float d = Math::Vector3LengthSquared(t - c);
        if (d < best) {
            best = d;
            bestCore = c;
            bestTriangle = t;
        }
    };
    consider(p1, Math::WithW(triangle.ClosestPoint(p1), 1.0f));
    for (int i = 0; i < 3; ++i) {
        Vector4 c;
        Vector4 t;
        ClosestSegmentPoints(&c, &t, p0, p1, triangle.v[i], triangle.v[(i + 1) % 3]);
        consider(Math::WithW(c, 1.0f), Math::WithW(t, 1.0f));
    }
    const float distance = std::sqrt(best);
    if (distance > capsule.radius)
        return false;
    // The core on the triangle: no direction to push along, so the
    // penetration's own points stand.
    if (distance < kCollisionTolerance)
        return CapsuleTriangleContact(onCapsule, onTriangle, capsule, triangle, nullptr);
    const Vector4 toward = Math::WithW(bestTriangle - bestCore, 0.0f) * (1.0f / distance);
    *onCapsule = Math::WithW(bestCore + toward * capsule.radius, 1.0f);
    *onTriangle = bestTriangle;
    return true;
}

}  // namespace qmgl::collision
