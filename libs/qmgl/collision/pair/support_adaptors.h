// qmgl::collision::CSupportAdaptor: one convex shape behind a small virtual
// interface (a centre, support points, closest points) for the convex
// solver. Adaptors live on the stack of the routine that builds them and
// never outlive the shape they point to (not owned). Every slot writes its
// result to `out`; the base class writes nothing.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionSegment;
struct CCollisionTriangle;

namespace collision {

class CSupportAdaptor {
public:
    virtual ~CSupportAdaptor() = default;
    virtual void GetCentre(Math::Vector4* /*out*/) const {}
    virtual void GetSupportPoint(Math::Vector4* /*out*/, const Math::Vector4& /*direction*/) const {}
    virtual void GetClosestPoint(Math::Vector4* /*out*/, const Math::Vector4& /*point*/) const {}
    // The support point and, for shapes made of numbered vertices, the
    // number of the vertex returned; the others leave `feature` alone.
    virtual void GetSupportPointIndexed(Math::Vector4* out, const Math::Vector4& direction, int32_t* /*feature*/) const
    {
        GetSupportPoint(out, direction);
    }
};

class CCapsuleSupportAdaptor final : public CSupportAdaptor {
public:
    explicit CCapsuleSupportAdaptor(const CCollisionCapsule* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;  // the centre
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;  // on the surface

private:
    const CCollisionCapsule* m_shape;
};

class CCylinderSupportAdaptor final : public CSupportAdaptor {
public:
    explicit CCylinderSupportAdaptor(const CCollisionCylinder* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;  // the centre
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionCylinder* m_shape;
};

class CSegmentSupportAdaptor final : public CSupportAdaptor {
public:
    explicit CSegmentSupportAdaptor(const CCollisionSegment* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;  // the midpoint, all four lanes
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionSegment* m_shape;
};

class CTriangleSupportAdaptor final : public CSupportAdaptor {
public:
    explicit CTriangleSupportAdaptor(const CCollisionTriangle* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;  // the centroid, all four lanes
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionTriangle* m_shape;
};

}  // namespace collision
}  // namespace qmgl
