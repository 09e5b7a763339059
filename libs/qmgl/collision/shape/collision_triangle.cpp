#include "qmgl/collision/shape/collision_triangle.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

Vector4 TriangleCentroid(const CCollisionTriangle& t)
{
    return (t.v[0] + t.v[1] + t.v[2]) * (1.0f / 3.0f);
}

float PlaneDistance(const CCollisionPlane& plane, const Vector4& p)
{
    return Dot3(plane.plane, p) + plane.plane.w;
}

}  // namespace

void CCollisionTriangle::GetAabb(CCollisionAabb* out) const
{
    out->max = v[0];
    out->min = v[0];
    for (int k = 1; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            const float c = Lane(v[k], i);
            if (c > Lane(out->max, i))
                Lane(out->max, i) = c;
            else if (c < Lane(out->min, i))
                Lane(out->min, i) = c;
        }
    }
}

void CCollisionTriangle::UpdatePlane()
{
    Math::PlaneFromPoints(&plane.plane, v[0], v[1], v[2]);
}

bool CCollisionTriangle::ContainsPointInPrism(const Vector4& p) const
{
    for (int i = 0; i < 3; ++i) {
        const Vector4 e = v[(i + 1) % 3] - v[i];
        if (Dot3(Cross3(e, plane.plane), p - v[i]) > 0.0f)
            return false;
    }
    return true;
}

bool CCollisionTriangle::ContainsPoint(const Vector4& p) const
{
    const float s = PlaneDistance(plane, p);
    if (s < -kCollisionTolerance || s > kCollisionTolerance)
        return false;
    return ContainsPointInPrism(p);
}

bool CCollisionTriangle::IsAbove(const Vector4& p) const
{
    return PlaneDistance(plane, p) > 0.0f;
}

Vector4 CCollisionTriangle::ClosestPoint(const Vector4& p) const
{
    const Vector4& a = v[0];
    const Vector4& b = v[1];
    const Vector4& c = v[2];
    const Vector4 ab = b - a;
    const Vector4 ac = c - a;
    const float d1 = Dot3(ab, p - a);
    const float d2 = Dot3(ac, p - a);
    const float d3 = Dot3(ab, p - b);
    const float d4 = Dot3(ac, p - b);
    const float d5 = Dot3(ab, p - c);
    const float d6 = Dot3(ac, p - c);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    return ClosestPlanePoint(p);
}

Vector4 CCollisionTriangle::ClosestPlanePoint(const Vector4& p) const
{
    return Math::WithW(p - plane.plane * PlaneDistance(plane, p), p.w);
}

Vector4 CCollisionTriangle::ClosestPointByEdges(const Vector4& p) const
{
    const Vector4 q = Math::WithW(p - plane.plane * PlaneDistance(plane, p), 0.0f);
    if (ContainsPointInPrism(q))
        return q;
    Vector4 best;
    float bestDistance = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const CCollisionSegment edge{v[i], v[(i + 1) % 3]};
        const Vector4 e = edge.ClosestPoint(p);
        const float distance = Math::Vector3LengthSquared(e - p);
        // Edge 1 needs to be strictly nearer than edge 0; edge 2 wins a tie.
        const bool take = i == 0 || (i == 1 ? bestDistance > distance : !(distance > bestDistance));
        if (take) {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}

int CCollisionTriangle::SupportIndex(const Vector4& direction) const
{
    const float d0 = Dot3(direction, v[0]);
    const float d1 = Dot3(direction, v[1]);
    const float d2 = Dot3(direction, v[2]);
    int best = d1 > d0 ? 1 : 0;
    const float bestDot = best == 1 ? d1 : d0;
    if (d2 >= bestDot)
        best = 2;
    return best;
}

Vector4 CCollisionTriangle::SupportPoint(const Vector4& direction) const
{
    return v[SupportIndex(direction)];
}

void CCollisionTriangle::GetEdgeNormals(Vector4 out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = Cross3(plane.plane, v[(i + 1) % 3] - v[i]);
}

void CCollisionTriangle::SetWithNormal(const Vector4& a, const Vector4& b, const Vector4& c, const Vector4& normal)
{
    v[0] = Math::WithW(a, 0.0f);
    v[1] = Math::WithW(b, 0.0f);
    v[2] = Math::WithW(c, 0.0f);
    plane.plane = Math::WithW(normal, -Dot3(normal, v[0]));
}

void CCollisionTriangle::Transform(const Math::Matrix44& m)
{
    for (Vector4& vertex : v)
        vertex = TransformPoint3(vertex, m);
    UpdatePlane();
}

void CCollisionTriangle::Translate(const Vector4& offset)
{
    for (Vector4& vertex : v)
        vertex = vertex + offset;
    plane.plane.w -= Dot3(plane.plane, offset);
}

void CCollisionTriangle::Scale(const Vector4& factors)
{
    const Vector4 c = TriangleCentroid(*this);
    for (Vector4& vertex : v) {
        const Vector4 scaled = c + Math::MultiplyLanes(vertex - c, factors);
        vertex = Math::WithW(scaled, vertex.w);
    }
    UpdatePlane();
}

Math::Quaternion CCollisionTriangle::GetOrientation() const
{
    const Vector4 c = TriangleCentroid(*this);
    const Vector4 z = Normalized3(v[0] - c);
    const Vector4 y = Math::WithW(plane.plane, 0.0f);
    const Vector4 x = Cross3(y, z);
    return OrientationFromRows(x, y, z);
}

void CCollisionTriangle::Rotate(const Math::Quaternion& q)
{
    const Math::Quaternion q0 = GetOrientation();
    const Math::Quaternion r = Math::QuaternionMultiply(q, Math::QuaternionConjugate(q0));
    Math::Matrix44 rotation;
    Math::MatrixFromQuaternion(&rotation, r);
    const Vector4 c = TriangleCentroid(*this);
    for (Vector4& vertex : v)
        vertex = Math::WithW(c + Rotate3(vertex - c, rotation), vertex.w);
    UpdatePlane();
}

bool CCollisionTriangle::IsNonDegenerate(const Vector4& p0, const Vector4& p1, const Vector4& p2)
{
    Vector4 p;
    Math::PlaneFromPoints(&p, p0, p1, p2);
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z) || std::isnan(p.w))
        return false;
    return !AllStrictlyWithin(p, kCollisionTolerance);
}

namespace collision {

void ClearW(Vector4* v)
{
    v->w = 0.0f;
}

void ClearW(CCollisionTriangle* triangle)
{
    for (Vector4& vertex : triangle->v)
        vertex.w = 0.0f;
}

}  // namespace collision
}  // namespace qmgl
