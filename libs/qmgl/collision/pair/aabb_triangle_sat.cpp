#include "qmgl/collision/pair/aabb_triangle_sat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/triangle_overlap.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using collision::Dot3;

namespace {

constexpr float kUnused = -FLT_MAX;

// Box axis k crossed with edge e.
Vector4 BoxAxisCross(int k, const Vector4& e)
{
    switch (k) {
    case 0: return Vector4{0.0f, -e.z, e.y, 0.0f};
    case 1: return Vector4{e.z, 0.0f, -e.x, 0.0f};
    default: return Vector4{-e.y, e.x, 0.0f, 0.0f};
    }
}

float Sign(float v) { return v > 0.0f ? 1.0f : -1.0f; }

bool Within(float v) { return v >= -kCollisionTolerance && v <= kCollisionTolerance; }

Vector4 Centre(const CCollisionAabb& box) { return Math::WithW((box.max + box.min) * 0.5f, 0.0f); }

Vector4 Clamp(const CCollisionAabb& box, const Vector4& p)
{
    return Vector4{std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y),
                   std::clamp(p.z, box.min.z, box.max.z), 0.0f};
}

}  // namespace

bool CAabbTriangleSat::Measure()
{
    const Vector4 c = Centre(*box);
    const Vector4 h = Math::WithW(box->max - c, 0.0f);
    const Vector4 p[3] = {Math::WithW(triangle->v[0] - c, 0.0f), Math::WithW(triangle->v[1] - c, 0.0f),
                          Math::WithW(triangle->v[2] - c, 0.0f)};
    const Vector4 e[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    // A triangle of no area has no normal to report a contact along.
    const Vector4 n = collision::Cross3(e[0], e[1]);
    if (!(Dot3(n, n) > 0.0f))
        return false;
    // Edge axes, edge by edge, each against X, Y, Z.
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) {
            const Vector4 a = BoxAxisCross(k, e[j]);
            const float d0 = Dot3(p[0], a);
            const float d1 = Dot3(p[1], a);
            const float d2 = Dot3(p[2], a);
            const float low = std::min({d0, d1, d2});
            const float high = std::max({d0, d1, d2});
            const float r = h.x * std::fabs(a.x) + h.y * std::fabs(a.y) + h.z * std::fabs(a.z);
            if (low > r || high < -r)
                return false;
            const int axis = 3 + 3 * k + j;
            const bool used = !Within(r);
            separations[2 * axis] = used ? -r - high : kUnused;
            separations[2 * axis + 1] = used ? low - r : kUnused;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const float low = std::min({Lane(p[0], k), Lane(p[1], k), Lane(p[2], k)});
        const float high = std::max({Lane(p[0], k), Lane(p[1], k), Lane(p[2], k)});
        const float hk = Lane(h, k);
        if (low > hk || high < -hk)
            return false;
        separations[2 * k] = -hk - high;
        separations[2 * k + 1] = low - hk;
    }
    const Vector4& plane = triangle->plane.plane;
    const Vector4 normal = Math::WithW(plane, 0.0f);
    const float above = Dot3(normal, box->SupportPoint(normal)) + plane.w;
    const float below = Dot3(normal, box->SupportPoint(normal * -1.0f)) + plane.w;
    if (above * below > 0.0f)
        return false;
    separations[2 * kNormalAxis] = -std::fabs(below);
    separations[2 * kNormalAxis + 1] = -std::fabs(above);
    for (int j = 0; j < 3; ++j)
        edges[j] = e[j];
    return true;
}

int CAabbTriangleSat::SelectAxis(float* depth, Vector4* normal)
{
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 3; ++j) {
            const Vector4& e = edges[j];
            const float length = k == 0 ? std::sqrt(e.y * e.y + e.z * e.z)
                                 : k == 1 ? std::sqrt(e.x * e.x + e.z * e.z)
                                          : std::sqrt(e.x * e.x + e.y * e.y);
            const int axis = 3 + 3 * k + j;
            for (int side = 0; side < 2; ++side) {
                if (separations[2 * axis + side] != kUnused)
                    separations[2 * axis + side] /= length;
            }
        }
    }
    int best = 0;
    int bestSide = 1;
    float bestValue = -FLT_MAX;
    bool found = false;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        for (int side : {1, 0}) {
            const float value = separations[2 * axis + side];
            if (!found || value > bestValue) {
                found = true;
                bestValue = value;
                best = axis;
                bestSide = side;
            }
        }
    }
    const float s = bestSide == 1 ? 1.0f : -1.0f;
    Vector4 n{0.0f, 0.0f, 0.0f, 0.0f};
    if (best < 3) {
        Lane(n, best) = s;
    } else if (best < kNormalAxis) {
        n = BoxAxisCross((best - 3) / 3, edges[(best - 3) % 3]);
    } else {
        n = Math::WithW(triangle->plane.plane, 0.0f) * s;
    }
    if (best >= 3) {
        const Vector4 centroid = (triangle->v[0] + triangle->v[1] + triangle->v[2]) * (1.0f / 3.0f);
        if (Dot3(n, Math::WithW(centroid - Centre(*box), 0.0f)) < 0.0f)
            n = n * -1.0f;
        if (Within(n.y) && Within(n.z)) {
            best = 0;
            n.x = Sign(n.x);
        } else if (Within(n.x)) {
            if (!Within(n.z) && Within(n.y)) {
                best = 2;
                n.z = Sign(n.z);
            } else if (Within(n.z)) {
                best = 1;
                n.y = Sign(n.y);
            }
        }
    }
    *depth = bestValue;
    *normal = n;
    return best;
}

Vector4 CAabbTriangleSat::ClipEdges(int vertex) const
{
    const Vector4& v = triangle->v[vertex];
    const Vector4& next = triangle->v[(vertex + 1) % 3];
    const Vector4& previous = triangle->v[(vertex + 2) % 3];
    const Vector4 from[3] = {v, v, next};
    const Vector4 to[3] = {next, previous, previous};
    for (int i = 0; i < 3; ++i) {
        const Vector4 d = Math::WithW(to[i] - from[i], 0.0f);
        const float length = std::sqrt(Dot3(d, d));
        if (!(length > 0.0f))
            continue;
        Vector4 point;
        Vector4 faceNormal;
        if (box->IntersectRay(&point, &faceNormal, CCollisionRay{Math::WithW(from[i], 0.0f), d * (1.0f / length)}))
            return Math::WithW(point, 0.0f);
    }
    return Clamp(*box, v);
}

bool CAabbTriangleSat::ComputeContact(Vector4* onBox, Vector4* onTriangle, Vector4* normalOut)
{
    float depth = 0.0f;
    Vector4 n;
    const int axis = SelectAxis(&depth, &n);
    Vector4 boxPoint;
    Vector4 trianglePoint;
    if (axis < 3) {
        const Vector4 away = n * -1.0f;
        const float d0 = Dot3(triangle->v[0], away);
        const float d1 = Dot3(triangle->v[1], away);
        const float d2 = Dot3(triangle->v[2], away);
        int vertex = d1 > d0 ? 1 : 0;
        if (d2 >= (vertex == 1 ? d1 : d0))
            vertex = 2;
        const Vector4& v = triangle->v[vertex];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            inside = inside && Lane(box->min, k) - kCollisionTolerance < Lane(v, k) &&
                     Lane(v, k) < Lane(box->max, k) + kCollisionTolerance;
        }
        trianglePoint = inside ? Math::WithW(v, 0.0f) : ClipEdges(vertex);
        boxPoint = trianglePoint - n * depth;
    } else if (axis == kNormalAxis) {
        const Vector4& plane = triangle->plane.plane;
        boxPoint = box->SupportPoint(n);
        trianglePoint = boxPoint - Math::WithW(plane, 0.0f) * (Dot3(plane, boxPoint) + plane.w);
    } else {
        Vector4 e0;
        Vector4 e1;
        for (int k = 0; k < 3; ++k) {
            const float component = Lane(n, k);
            if (Within(component)) {
                Lane(e0, k) = Lane(box->min, k);
                Lane(e1, k) = Lane(box->max, k);
            } else {
                Lane(e0, k) = Lane(e1, k) = component > 0.0f ? Lane(box->max, k) : Lane(box->min, k);
            }
        }
        const int edge = (axis - 3) % 3;
        collision::SegmentPairClosestPoints(&boxPoint, &trianglePoint, e0, e1, triangle->v[edge],
                                            triangle->v[(edge + 1) % 3]);
    }
    *onBox = Math::WithW(boxPoint, 0.0f);
    *onTriangle = Math::WithW(trianglePoint, 0.0f);
    if (normalOut != nullptr) {
        Vector4 unit = collision::Normalized3(n);
        const Vector4 gap = Math::WithW(boxPoint - trianglePoint, 0.0f);
        if (!collision::AllWithin(gap, kCollisionTolerance)) {
            if (Dot3(gap, unit) < 0.0f)
                unit = unit * -1.0f;
        } else {
            const Vector4 centroid = (triangle->v[0] + triangle->v[1] + triangle->v[2]) * (1.0f / 3.0f);
            if (Dot3(Math::WithW(Centre(*box) - centroid, 0.0f), unit) > 0.0f)
                unit = unit * -1.0f;
        }
        *normalOut = Math::WithW(unit, 0.0f);
    }
    return true;
}

namespace collision {

void AabbTriangleClosestPoints(Vector4* onBox, Vector4* onTriangle, const CCollisionAabb& box,
                               const CCollisionTriangle& triangle)
{
    Vector4 t = triangle.ClosestPoint(Centre(box));
    Vector4 b = Clamp(box, t);
    t = triangle.ClosestPoint(b);
    b = Clamp(box, t);
    *onBox = b;
    *onTriangle = Math::WithW(t, 0.0f);
}

bool TriangleAabbOverlap(const CCollisionTriangle& triangle, const CCollisionAabb& box)
{
    return AabbTriangleOverlap(box, triangle);
}

void SegmentPairClosestPoints(Vector4* onFirst, Vector4* onSecond, const Vector4& a0, const Vector4& a1,
                              const Vector4& b0, const Vector4& b1)
{
    const Vector4 d1 = Math::WithW(a1 - a0, 0.0f);
    const Vector4 d2 = Math::WithW(b1 - b0, 0.0f);
    const Vector4 r = Math::WithW(a0 - b0, 0.0f);
    const float a = Dot3(d1, d1);
    const float e = Dot3(d2, d2);
    const float f = Dot3(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kCollisionFineTolerance && e <= kCollisionFineTolerance) {
        s = t = 0.0f;
    } else if (a <= kCollisionFineTolerance) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot3(d1, r);
        if (e <= kCollisionFineTolerance) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot3(d1, d2);
            const float denominator = a * e - b * b;
            s = denominator > 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    *onFirst = Math::WithW(a0 + d1 * s, 1.0f);
    *onSecond = Math::WithW(b0 + d2 * t, 1.0f);
}

}  // namespace collision
}  // namespace qmgl
