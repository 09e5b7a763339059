#include "qmgl/collision/mesh/mesh_contact_gatherers.h"

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/support_adaptors.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

template <typename Shape>
struct GatherAdaptor;
template <>
struct GatherAdaptor<CCollisionBox> {
    using Type = CBoxSupport;
};
template <>
struct GatherAdaptor<CCollisionSphere> {
    using Type = CSphereSupport;
};
template <>
struct GatherAdaptor<CCollisionCapsule> {
    using Type = CCapsuleSupportAdaptor;
};
template <>
struct GatherAdaptor<CCollisionCylinder> {
    using Type = CCylinderSupportAdaptor;
};
template <>
struct GatherAdaptor<CCollisionTriangle> {
    using Type = CTriangleSupportAdaptor;
};
template <>
struct GatherAdaptor<CCollisionPolyhedron> {
    using Type = CPolyhedronWorldSupport;
};

// The shape against the triangle swept 4 x margin behind its face. True,
// with both points (w 1) replaced, when the solver finds a penetration;
// `solver` keeps its portal for the caller's feature indices.
template <typename Shape>
bool PrismPenetration(Vector4* a, Vector4* b, CMprSolver* solver, const Shape& shape,
                      const CCollisionTriangle& triangle, float margin)
{
    S_TRIANGLE_PRISM prism;
    for (int i = 0; i < 3; ++i)
        prism.triangle.v[i] = Math::WithW(triangle.v[i], 0.0f);
    prism.triangle.UpdatePlane();
    prism.thickness = 2.0f * margin;
    const typename GatherAdaptor<Shape>::Type first(&shape);
    const CTrianglePrismSupport second(&prism);
    solver->Initialize(&first, &second);
    if (!solver->ComputePenetration(nullptr))
        return false;
    *a = Math::WithW(solver->pointOnFirst, 1.0f);
    *b = Math::WithW(solver->pointOnSecond, 1.0f);
    return true;
}

// The entry is kept only when the triangle's point lies on the face plane
// (not on a side or the back of the prism).
void AppendIfOnFace(S_INDEXED_CONTACT_BUFFER* buffer, const CCollisionTriangle& triangle, const Vector4& a,
                    const Vector4& b, const uint16_t* vertexNumbers, uint64_t triangleNumber, uint64_t feature)
{
    const Vector4& n = triangle.plane.plane;
    const float s = Dot3(n, b) + n.w;
    if (!(s >= -kCollisionTolerance && s <= kCollisionTolerance))
        return;
    AppendIndexedContact(buffer, triangle, a, b, vertexNumbers, triangleNumber, feature);
}

template <typename Shape>
bool GatherConvex(const MeshGatherContext<Shape>* context, const CCollisionTriangle& triangle,
                  const uint16_t* vertexNumbers, uint64_t triangleNumber)
{
    Vector4 a{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 b{0.0f, 0.0f, 0.0f, 0.0f};
    if (!MeshShapeKind<Shape>::Contact(&a, &b, *context->shape, triangle))
        return false;
    if (PointsAlongNormal(a, b, triangle.plane.plane)) {
        CMprSolver solver;
        PrismPenetration(&a, &b, &solver, *context->shape, triangle, context->margin);
    }
    AppendIfOnFace(context->buffer, triangle, a, b, vertexNumbers, triangleNumber, 0);
    return false;
}

// The gatherer of each shape kind, by overload, for the walker.
bool GatherFor(const MeshGatherContext<CCollisionBox>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherBoxContacts(c, t, v, n);
}
bool GatherFor(const MeshGatherContext<CCollisionCapsule>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherCapsuleContacts(c, t, v, n);
}
bool GatherFor(const MeshGatherContext<CCollisionCylinder>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherCylinderContacts(c, t, v, n);
}
bool GatherFor(const MeshGatherContext<CCollisionPolyhedron>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherPolyhedronContacts(c, t, v, n);
}
bool GatherFor(const MeshGatherContext<CCollisionSphere>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherSphereContacts(c, t, v, n);
}
bool GatherFor(const MeshGatherContext<CCollisionTriangle>* c, const CCollisionTriangle& t, const uint16_t* v,
               uint64_t n)
{
    return GatherTriangleContacts(c, t, v, n);
}

}  // namespace

uint64_t PortalFeatureCode(uint64_t code, int32_t a, int32_t b, int32_t c)
{
    if (a == c || c < 0)
        return code;
    if (a == b || b == c || b < 0)
        return MakeFeature(kFeatureEdge, static_cast<uint32_t>(a), static_cast<uint32_t>(c));
    // (a, c, b) rotated so that its smallest number leads, cyclic order kept.
    uint32_t x = static_cast<uint32_t>(a);
    uint32_t y = static_cast<uint32_t>(c);
    uint32_t z = static_cast<uint32_t>(b);
    if (c < a && c < b) {
        x = static_cast<uint32_t>(c);
        y = static_cast<uint32_t>(b);
        z = static_cast<uint32_t>(a);
    } else if (b < a && b < c) {
        x = static_cast<uint32_t>(b);
        y = static_cast<uint32_t>(a);
        z = static_cast<uint32_t>(c);
    }
    return FeatureCode{kFeatureIndexedTriangle} | (FeatureCode{x & 0xFFFFu} << 8) |
           (FeatureCode{y & 0xFFFFu} << 24) | (FeatureCode{z & 0xFFFFu} << 40);
}

bool GatherBoxContacts(const MeshGatherContext<CCollisionBox>* context, const CCollisionTriangle& triangle,
                       const uint16_t* vertexNumbers, uint64_t triangleNumber)
{
    return GatherConvex(context, triangle, vertexNumbers, triangleNumber);
}

bool GatherCapsuleContacts(const MeshGatherContext<CCollisionCapsule>* context, const CCollisionTriangle& triangle,
                           const uint16_t* vertexNumbers, uint64_t triangleNumber)
{
    return GatherConvex(context, triangle, vertexNumbers, triangleNumber);
}

bool GatherCylinderContacts(const MeshGatherContext<CCollisionCylinder>* context,
                            const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                            uint64_t triangleNumber)
{
    return GatherConvex(context, triangle, vertexNumbers, triangleNumber);
}

bool GatherSphereContacts(const MeshGatherContext<CCollisionSphere>* context, const CCollisionTriangle& triangle,
                          const uint16_t* vertexNumbers, uint64_t triangleNumber)
{
    return GatherConvex(context, triangle, vertexNumbers, triangleNumber);
}

bool GatherTriangleContacts(const MeshGatherContext<CCollisionTriangle>* context,
                            const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                            uint64_t triangleNumber)
{
    return GatherConvex(context, triangle, vertexNumbers, triangleNumber);
}

bool GatherPolyhedronContacts(const MeshGatherContext<CCollisionPolyhedron>* context,
                              const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                              uint64_t triangleNumber)
{
    S_CONTACT_RESULT result;
    for (S_CONTACT& record : result.contacts) {
        record.pointOnFirst = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        record.pointOnSecond = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        record.normal = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (PolyhedronTriangleManifold(&result, *context->shape, triangle) == 0)
        return false;
    Vector4 a = result.contacts[0].pointOnFirst;
    Vector4 b = result.contacts[0].pointOnSecond;
    uint64_t feature = result.contacts[0].firstFeature;
    if (PointsAlongNormal(a, b, triangle.plane.plane)) {
        CMprSolver solver;
        if (PrismPenetration(&a, &b, &solver, *context->shape, triangle, context->margin))
            feature = PortalFeatureCode(feature, solver.featureIndices[1], solver.featureIndices[2],
                                        solver.featureIndices[3]);
    }
    AppendIfOnFace(context->buffer, triangle, a, b, vertexNumbers, triangleNumber, feature);
    return false;
}

template <typename Shape>
bool MeshLeafGather(const S_MESH_VIEW& mesh, const MeshGatherContext<Shape>* context, const S_BVH_NODE& leaf,
                    uint8_t flip)
{
    CCollisionTriangle triangle;
    uint16_t numbers[3];
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        const uint32_t t = leaf.firstTriangle + k;
        AssembleMeshTriangle(&triangle, mesh, t, flip != 0, numbers);
        if (GatherFor(context, triangle, numbers, t))
            return true;
    }
    return false;
}

template bool MeshLeafGather<CCollisionBox>(const S_MESH_VIEW&, const MeshGatherContext<CCollisionBox>*,
                                            const S_BVH_NODE&, uint8_t);
template bool MeshLeafGather<CCollisionCapsule>(const S_MESH_VIEW&, const MeshGatherContext<CCollisionCapsule>*,
                                                const S_BVH_NODE&, uint8_t);
template bool MeshLeafGather<CCollisionCylinder>(const S_MESH_VIEW&, const MeshGatherContext<CCollisionCylinder>*,
                                                 const S_BVH_NODE&, uint8_t);
template bool MeshLeafGather<CCollisionPolyhedron>(const S_MESH_VIEW&,
                                                   const MeshGatherContext<CCollisionPolyhedron>*, const S_BVH_NODE&,
                                                   uint8_t);
template bool MeshLeafGather<CCollisionSphere>(const S_MESH_VIEW&, const MeshGatherContext<CCollisionSphere>*,
                                               const S_BVH_NODE&, uint8_t);
template bool MeshLeafGather<CCollisionTriangle>(const S_MESH_VIEW&, const MeshGatherContext<CCollisionTriangle>*,
                                                 const S_BVH_NODE&, uint8_t);

}  // namespace qmgl::collision
