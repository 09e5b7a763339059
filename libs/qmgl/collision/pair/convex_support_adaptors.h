// Support adaptors of the box, the sphere, the convex polyhedron and the
// backward triangle prism for the convex solver (mpr_solver.h): CPolyhedronWorldSupport answers through the
// polyhedron's own matrix; CPolyhedronSupport holds a copy of the record at
// the origin of the polyhedron's own space (identity matrix), for the pair
// tests that move the other shape there instead. Both polyhedron adaptors
// report the number of the vertex they return.
//
// Thread rules: local values of one query; the shapes are only read and
// must outlive the adaptor (CPolyhedronSupport keeps only the resource).
#pragma once
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace qmgl {

struct CCollisionBox;
struct CCollisionSphere;

class CBoxSupport final : public collision::CSupportAdaptor {
public:
    explicit CBoxSupport(const CCollisionBox* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionBox* m_shape;
};

class CSphereSupport final : public collision::CSupportAdaptor {
public:
    explicit CSphereSupport(const CCollisionSphere* shape) : m_shape(shape) {}
    void GetCentre(Math::Vector4* out) const override;
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionSphere* m_shape;
};

class CPolyhedronWorldSupport final : public collision::CSupportAdaptor {
public:
    explicit CPolyhedronWorldSupport(const CCollisionPolyhedron* shape) : m_shape(shape) {}
    // The translation row, w 0.
    void GetCentre(Math::Vector4* out) const override;
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetSupportPointIndexed(Math::Vector4* out, const Math::Vector4& direction, int32_t* feature) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const CCollisionPolyhedron* m_shape;
};

class CPolyhedronSupport final : public collision::CSupportAdaptor {
public:
    // The polyhedron of `resource` at the origin of its own space.
    explicit CPolyhedronSupport(CCollisionShapeData* resource);
    // The origin.
    void GetCentre(Math::Vector4* out) const override;
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    void GetSupportPointIndexed(Math::Vector4* out, const Math::Vector4& direction, int32_t* feature) const override;
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;
    const CCollisionPolyhedron& GetLocalShape() const { return m_shape; }

private:
    CCollisionPolyhedron m_shape;
};

// A triangle swept backwards: the solid between the face and its copy moved
// by -2 * thickness along the face's unit normal (away from the side the
// normal faces).
struct S_TRIANGLE_PRISM {
    CCollisionTriangle triangle;
    float thickness = 0.0f;
};

class CTrianglePrismSupport final : public collision::CSupportAdaptor {
public:
    explicit CTrianglePrismSupport(const S_TRIANGLE_PRISM* shape) : m_shape(shape) {}
    // The centroid moved thickness behind the face.
    void GetCentre(Math::Vector4* out) const override;
    // The triangle's support vertex, moved to the back face when the
    // direction points behind the face.
    void GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const override;
    // The face's closest point (the prism's sides and back are not searched).
    void GetClosestPoint(Math::Vector4* out, const Math::Vector4& point) const override;

private:
    const S_TRIANGLE_PRISM* m_shape;
};

}  // namespace qmgl
