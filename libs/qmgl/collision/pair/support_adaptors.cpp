#include "qmgl/collision/pair/support_adaptors.h"

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

// The weight of each vertex in a triangle's centroid.
constexpr float kThird = 0.33333334f;

}  // namespace

void CCapsuleSupportAdaptor::GetCentre(Vector4* out) const
{
    *out = m_shape->centre;
}

void CCapsuleSupportAdaptor::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CCapsuleSupportAdaptor::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

void CCylinderSupportAdaptor::GetCentre(Vector4* out) const
{
    *out = m_shape->centre;
}

void CCylinderSupportAdaptor::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CCylinderSupportAdaptor::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

void CSegmentSupportAdaptor::GetCentre(Vector4* out) const
{
    *out = (m_shape->p0 + m_shape->p1) * 0.5f;
}

void CSegmentSupportAdaptor::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CSegmentSupportAdaptor::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

void CTriangleSupportAdaptor::GetCentre(Vector4* out) const
{
    *out = (m_shape->v[0] + m_shape->v[1] + m_shape->v[2]) * kThird;
}

void CTriangleSupportAdaptor::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CTriangleSupportAdaptor::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

}  // namespace qmgl::collision
