#include "qmgl/collision/shape/collision_box.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

CCollisionAabb LocalBounds(const CCollisionBox& box)
{
    CCollisionAabb bounds{box.halfExtents, -box.halfExtents};
    bounds.EnsureNonEmpty();
    return bounds;
}

}  // namespace

void CCollisionBox::GetAabb(CCollisionAabb* out) const
{
    BoundsFromSupport(*this, out);
}

bool CCollisionBox::ContainsPoint(const Vector4& p) const
{
    const CCollisionAabb bounds = LocalBounds(*this);
    const Vector4 d = p - centre;
    for (int i = 0; i < 3; ++i) {
        const float c = Dot3(d, axes[i]);
        if (!(Lane(bounds.min, i) - kCollisionTolerance < c && c < Lane(halfExtents, i) + kCollisionTolerance))
            return false;
    }
    return true;
}

Vector4 CCollisionBox::ClosestPoint(const Vector4& p) const
{
    const Vector4 local = WorldToLocal(p);
    const Vector4 q = LocalBounds(*this).ClosestSurfacePoint(local);
    return LocalToWorld(q);
}

Vector4 CCollisionBox::SupportPoint(const Vector4& direction) const
{
    Vector4 out = centre;
    for (int i = 0; i < 3; ++i) {
        const float s = Dot3(axes[i], direction) > 0.0f ? 1.0f : -1.0f;
        out = out + axes[i] * (s * Lane(halfExtents, i));
    }
    return out;
}

void CCollisionBox::GetFaceCorners(Vector4 corners[4], int axis, float sign) const
{
    const int j = (axis + 1) % 3;
    const int m = (axis + 2) % 3;
    const Vector4 a = axes[axis] * (sign * Lane(halfExtents, axis));
    const Vector4 b = axes[j] * Lane(halfExtents, j);
    const Vector4 c = axes[m] * Lane(halfExtents, m);
    corners[0] = centre + a + b + c;
    corners[1] = centre + a + b - c;
    corners[2] = centre + a - b - c;
    corners[3] = centre + a - b + c;
}

void CCollisionBox::GetSupportFace(S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    const float dots[3] = {Dot3(axes[0], direction), Dot3(axes[1], direction), Dot3(axes[2], direction)};
    int axis = 0;
    float sign = -1.0f;
    ChooseSupportAxis(dots, &axis, &sign);
    GetFaceCorners(out->points, axis, sign);
    out->count = 4;
}

void CCollisionBox::Set(const Vector4& c, const Vector4& a0, const Vector4& a1, const Vector4& a2,
                        const Vector4& h)
{
    centre = Math::WithW(c, 0.0f);
    axes[0] = Math::WithW(a0, 0.0f);
    axes[1] = Math::WithW(a1, 0.0f);
    axes[2] = Math::WithW(a2, 0.0f);
    halfExtents = Math::WithW(h, 0.0f);
}

void CCollisionBox::SetFromAxes(const Vector4& c, const Vector4 axesIn[3], const Vector4& h)
{
    centre = Math::WithW(c, 0.0f);
    for (int i = 0; i < 3; ++i)
        axes[i] = axesIn[i];
    halfExtents = Math::WithW(h, 0.0f);
}

void CCollisionBox::SetFromAabb(const CCollisionAabb& bounds)
{
    centre = (bounds.max + bounds.min) * 0.5f;
    halfExtents = bounds.max - centre;
    axes[0] = Vector4{1, 0, 0, 0};
    axes[1] = Vector4{0, 1, 0, 0};
    axes[2] = Vector4{0, 0, 1, 0};
}

void CCollisionBox::SetFromTransform(const Vector4& c, const Math::Quaternion& q, const Vector4& h)
{
    centre = Math::WithW(c, 0.0f);
    halfExtents = Math::WithW(h, 0.0f);
    RotationRows(axes, q);
}

void CCollisionBox::Rotate(const Math::Quaternion& q)
{
    RotationRows(axes, q);
}

Math::Quaternion CCollisionBox::GetOrientation() const
{
    return OrientationFromRows(axes[0], axes[1], axes[2]);
}

void CCollisionBox::Transform(const Math::Matrix44& m)
{
    const float k = MatrixScale(m);
    centre = Math::Vector4Transform(Math::WithW(centre, 1.0f), m);
    for (Vector4& axis : axes)
        axis = Math::WithW(Normalized3(Rotate3(axis, m)), axis.w);
    halfExtents = Vector4{halfExtents.x * k, halfExtents.y * k, halfExtents.z * k, halfExtents.w};
}

Vector4 CCollisionBox::LocalToWorld(const Vector4& q) const
{
    return Math::WithW(centre + axes[0] * q.x + axes[1] * q.y + axes[2] * q.z, centre.w);
}

Vector4 CCollisionBox::WorldToLocal(const Vector4& p) const
{
    const Vector4 d = p - centre;
    return Vector4{Dot3(d, axes[0]), Dot3(d, axes[1]), Dot3(d, axes[2]), 0.0f};
}

Vector4 CCollisionBox::LocalToWorldVector(const Vector4& v) const
{
    return Math::WithW(axes[0] * v.x + axes[1] * v.y + axes[2] * v.z, 0.0f);
}

Vector4 CCollisionBox::WorldToLocalVector(const Vector4& v) const
{
    return Vector4{Dot3(v, axes[0]), Dot3(v, axes[1]), Dot3(v, axes[2]), 0.0f};
}

CCollisionPlane CCollisionBox::GetFacePlane(int face) const
{
    const float s = face > 2 ? -1.0f : 1.0f;
    const int i = face % 3;
    const Vector4 normal = Math::WithW(axes[i] * s, 0.0f);
    const float d = -Dot3(normal, centre + normal * Lane(halfExtents, i));
    return CCollisionPlane{Math::WithW(normal, d)};
}

void CCollisionBox::GetFacePlanes(CCollisionPlane planes[6]) const
{
    const Vector4 k = axes[0] * halfExtents.x + axes[1] * halfExtents.y + axes[2] * halfExtents.z;
    for (int i = 0; i < 3; ++i) {
        const Vector4 axis = Math::WithW(axes[i], 0.0f);
        planes[2 * i] = CCollisionPlane{Math::WithW(axis, -Dot3(axis, centre + k))};
        planes[2 * i + 1] = CCollisionPlane{Math::WithW(-axis, Dot3(axis, centre - k))};
    }
}

bool CCollisionBox::IsValid() const
{
    if (!(std::fabs(Dot3(axes[0], axes[1])) <= kCollisionTolerance &&
          std::fabs(Dot3(axes[1], axes[2])) <= kCollisionTolerance &&
          std::fabs(Dot3(axes[0], axes[2])) <= kCollisionTolerance))
        return false;
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f))
        return false;
    for (const Vector4& axis : axes) {
        const float length = std::sqrt(Math::Vector3LengthSquared(axis));
        if (!(length >= kUnitLow && length <= kUnitHigh))
            return false;
    }
    return true;
}

}  // namespace qmgl
