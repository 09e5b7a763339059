#include "qmgl/collision/mesh/mesh_leaf_walkers.h"

#include <cmath>
#include <cstring>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// Candidate records are 48 bytes with the sort key first.
constexpr uint32_t kCandidateSize = 48;

}  // namespace

bool PointsAlongNormal(const Vector4& a, const Vector4& b, const Vector4& n)
{
    const Vector4 d = Math::WithW(a - b, 0.0f);
    const float lengthSquared = Dot3(d, d);
    if (!(lengthSquared > 0.0f))
        return true;
    const Vector4 u = d * (1.0f / std::sqrt(lengthSquared));
    const float t = kCollisionTolerance;
    return !(u.x - t > n.x || n.x > u.x + t) && !(u.y - t > n.y || n.y > u.y + t) &&
           !(u.z - t > n.z || n.z > u.z + t);
}

void AssembleMeshTriangle(CCollisionTriangle* out, const S_MESH_VIEW& mesh, uint32_t t, bool flip,
                          uint16_t indices[3])
{
    uint16_t index[3];
    mesh.TriangleIndices(t, index);
    out->v[0] = mesh.Vertex(index[0]);
    out->v[1] = mesh.Vertex(index[flip ? 2 : 1]);
    out->v[2] = mesh.Vertex(index[flip ? 1 : 2]);
    if (mesh.planeOffset != 0) {
        out->plane = mesh.Plane(t);
        if (flip)
            out->plane.plane = -out->plane.plane;
    } else {
        out->UpdatePlane();
    }
    if (indices != nullptr)
        std::memcpy(indices, index, sizeof(index));
}

template <typename Shape>
bool MeshLeafContacts(const S_MESH_VIEW& mesh, const MeshLeafContext<Shape>* context, const S_BVH_NODE& leaf,
                      uint8_t flip)
{
    using Kind = MeshShapeKind<Shape>;
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        Vector4 a;
        Vector4 b;
        if (!Kind::Contact(&a, &b, *context->shape, triangle))
            continue;
        if (PointsAlongNormal(a, b, triangle.plane.plane)) {
            // The shape's deepest point behind the face and its foot on it;
            // a shape wholly in front keeps the routine's points.
            Vector4 deep;
            Vector4 foot;
            if (Kind::PlaneContact(&deep, &foot, *context->shape, triangle.plane)) {
                a = deep;
                b = foot;
            }
        }
        AppendTriangleContact(context->buffer, triangle, a, b);
    }
    return false;
}

template <typename Shape>
bool MeshLeafOverlap(const S_MESH_VIEW& mesh, const Shape* shape, const S_BVH_NODE& leaf, uint8_t flip)
{
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        if (MeshShapeKind<Shape>::Overlap(*shape, triangle))
            return true;
    }
    return false;
}

template <typename Shape>
bool MeshLeafClosestPoints(const S_MESH_VIEW& mesh, MeshLeafClosestContext<Shape>* context, const S_BVH_NODE& leaf,
                           uint8_t flip)
{
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        Vector4 a;
        Vector4 b;
        if (!MeshShapeKind<Shape>::Closest(&a, &b, *context->shape, triangle))
            return true;
        const Vector4 d = Math::WithW(a - b, 0.0f);
        const float squared = Dot3(d, d);
        if (!(context->bestDistanceSquared <= squared)) {
            context->bestDistanceSquared = squared;
            context->pointOnShape = a;
            context->pointOnTriangle = b;
        }
    }
    return false;
}

bool MeshLeafClosestPointToPoint(const S_MESH_VIEW& mesh, const MeshLeafPointContext* context,
                                 const S_BVH_NODE& leaf, uint8_t flip)
{
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        const Vector4 c = triangle.ClosestPoint(context->point);
        const Vector4 d = Math::WithW(c - context->point, 0.0f);
        const float squared = Dot3(d, d);
        if (!(*context->bestDistanceSquared <= squared)) {
            *context->bestDistanceSquared = squared;
            *context->bestPoint = c;
        }
    }
    return false;
}

bool MeshLeafSupport(const S_MESH_VIEW& mesh, MeshLeafSupportContext* context, const S_BVH_NODE& leaf, uint8_t flip)
{
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        const Vector4 s = triangle.SupportPoint(context->direction);
        const float value = Dot3(s, context->direction);
        if (value > context->bestValue) {
            context->bestPoint = s;
            context->bestValue = value;
            *context->bestTriangle = triangle;
        }
    }
    return false;
}

bool MeshLeafPointOutside(const S_MESH_VIEW& mesh, const Vector4* point, const S_BVH_NODE& leaf, uint8_t flip)
{
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        const uint32_t t = leaf.firstTriangle + k;
        Vector4 plane;
        if (mesh.planeOffset != 0) {
            // The stored plane alone: the vertices are not read.
            plane = mesh.Plane(t).plane;
            if (flip != 0)
                plane = -plane;
        } else {
            CCollisionTriangle triangle;
            AssembleMeshTriangle(&triangle, mesh, t, flip != 0);
            plane = triangle.plane.plane;
        }
        if (Dot3(plane, *point) + plane.w > 0.0f)
            return true;
    }
    return false;
}

void SortCandidates(void* records, uint32_t count)
{
    auto* bytes = static_cast<uint8_t*>(records);
    uint8_t held[kCandidateSize];
    for (uint32_t i = 1; i < count; ++i) {
        std::memcpy(held, bytes + uint64_t{i} * kCandidateSize, kCandidateSize);
        float key;
        std::memcpy(&key, held, sizeof(key));
        uint32_t j = i;
        while (j > 0) {
            float other;
            std::memcpy(&other, bytes + uint64_t{j - 1} * kCandidateSize, sizeof(other));
            if (key >= other)
                break;
            std::memcpy(bytes + uint64_t{j} * kCandidateSize, bytes + uint64_t{j - 1} * kCandidateSize,
                        kCandidateSize);
            --j;
        }
        std::memcpy(bytes + uint64_t{j} * kCandidateSize, held, kCandidateSize);
    }
}

#define QMGL_MESH_WALKERS(Shape)                                                                                    \
    template bool MeshLeafContacts<Shape>(const S_MESH_VIEW&, const MeshLeafContext<Shape>*, const S_BVH_NODE&,     \
                                          uint8_t);                                                                 \
    template bool MeshLeafOverlap<Shape>(const S_MESH_VIEW&, const Shape*, const S_BVH_NODE&, uint8_t);            \
    template bool MeshLeafClosestPoints<Shape>(const S_MESH_VIEW&, MeshLeafClosestContext<Shape>*,                 \
                                               const S_BVH_NODE&, uint8_t);

QMGL_MESH_WALKERS(CCollisionBox)
QMGL_MESH_WALKERS(CCollisionSphere)
QMGL_MESH_WALKERS(CCollisionCylinder)
QMGL_MESH_WALKERS(CCollisionCapsule)
QMGL_MESH_WALKERS(CCollisionTriangle)
QMGL_MESH_WALKERS(CCollisionPolyhedron)
QMGL_MESH_WALKERS(CCollisionSegment)

#undef QMGL_MESH_WALKERS

}  // namespace qmgl::collision
