#include "qmgl/collision/pair/convex_support_adaptors.h"

#include <cmath>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

using Math::Vector4;

void CBoxSupport::GetCentre(Vector4* out) const
{
    *out = m_shape->centre;
}

void CBoxSupport::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CBoxSupport::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

void CSphereSupport::GetCentre(Vector4* out) const
{
    *out = m_shape->centre;
}

void CSphereSupport::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CSphereSupport::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

void CPolyhedronWorldSupport::GetCentre(Vector4* out) const
{
    const Vector4& t = m_shape->matrix.r[3];
    *out = Vector4{t.x, t.y, t.z, 0.0f};
}

void CPolyhedronWorldSupport::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape->SupportPoint(direction);
}

void CPolyhedronWorldSupport::GetSupportPointIndexed(Vector4* out, const Vector4& direction, int32_t* feature) const
{
    *out = m_shape->SupportVertex(direction, feature);
}

void CPolyhedronWorldSupport::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->ClosestPoint(point);
}

CPolyhedronSupport::CPolyhedronSupport(CCollisionShapeData* resource)
{
    m_shape.matrix = Math::IdentityMatrix();
    m_shape.data = resource;
    if (!CCollisionPolyhedron::ComputeAabb(resource, &m_shape.localBounds))
        m_shape.localBounds = CCollisionAabb{};
}

void CPolyhedronSupport::GetCentre(Vector4* out) const
{
    *out = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void CPolyhedronSupport::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    *out = m_shape.SupportPoint(direction);
}

void CPolyhedronSupport::GetSupportPointIndexed(Vector4* out, const Vector4& direction, int32_t* feature) const
{
    *out = m_shape.SupportVertex(direction, feature);
}

void CPolyhedronSupport::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape.ClosestPoint(point);
}

void CTrianglePrismSupport::GetCentre(Vector4* out) const
{
    const CCollisionTriangle& t = m_shape->triangle;
    const Vector4 n = Math::WithW(t.plane.plane, 0.0f);
    *out = Math::WithW((t.v[0] + t.v[1] + t.v[2]) * 0.33333334f - n * m_shape->thickness, 0.0f);
}

void CTrianglePrismSupport::GetSupportPoint(Vector4* out, const Vector4& direction) const
{
    const CCollisionTriangle& t = m_shape->triangle;
    const Vector4 n = Math::WithW(t.plane.plane, 0.0f);
    Vector4 s = t.SupportPoint(direction);
    if (-(n.x * direction.x + n.y * direction.y + n.z * direction.z) > 0.0f)
        s = s - n * (2.0f * m_shape->thickness);
    *out = s;
}

void CTrianglePrismSupport::GetClosestPoint(Vector4* out, const Vector4& point) const
{
    *out = m_shape->triangle.ClosestPoint(point);
}

}  // namespace qmgl
