#include "qmgl/collision/shape/collision_sphere.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

void CCollisionSphere::GetAabb(CCollisionAabb* out) const
{
    const Vector4 r{radius, radius, radius, 0.0f};
    out->max = Math::WithW(centre + r, 0.0f);
    out->min = Math::WithW(centre - r, 0.0f);
}

bool CCollisionSphere::ContainsPoint(const Vector4& p) const
{
    return Math::Vector3LengthSquared(p - centre) <= radius * radius;
}

Vector4 CCollisionSphere::ClosestPoint(const Vector4& p) const
{
    Vector4 d = p - centre;
    if (AllStrictlyWithin(d, kCollisionFineTolerance))
        d = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    return centre + d * (radius / std::sqrt(Math::Vector3LengthSquared(d)));
}

Vector4 CCollisionSphere::SupportPoint(const Vector4& unitDirection) const
{
    return centre + unitDirection * radius;
}

void CCollisionSphere::GetSupportFeature(S_SUPPORT_FEATURE* out, const Vector4& unitDirection) const
{
    out->points[0] = SupportPoint(unitDirection);
    out->count = 1;
}

void CCollisionSphere::Transform(const Math::Matrix44& m)
{
    centre = Math::Vector4Transform(Math::WithW(centre, 1.0f), m);
    radius *= MatrixScale(m);
}

}  // namespace qmgl
