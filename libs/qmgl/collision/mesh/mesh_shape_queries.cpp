#include "qmgl/collision/mesh/mesh_shape_queries.h"

#include <cfloat>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/mesh/mesh_contact_gatherers.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/mesh_contact_reduction.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl::collision {

namespace {

template <typename Shape>
Shape ToMeshSpace(const Shape& shape, const Math::Matrix44& inverse)
{
    Shape copy = shape;
    MeshShapeKind<Shape>::ToMeshSpace(&copy, inverse);
    return copy;
}

template <typename Shape>
bool OverlapInMeshSpace(const Shape& shape, const CCollisionMesh& mesh)
{
    S_MESH_SPACE space;
    if (!space.Open(mesh))
        return false;
    MeshOverlapQuery<Shape> query{ToMeshSpace(shape, space.inverse), 0};
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf())
        return MeshLeafOverlap(space.view, &query.shapeCopy, root, space.flip);
    if (!MeshShapeKind<Shape>::NodeOverlap(query.shapeCopy, root.bounds))
        return false;
    MeshTraversal traversal{&space.view, space.flip, 0};
    TraverseMeshOverlap(&traversal, 0, root, &query);
    return query.overlapFound != 0;
}

template <typename Shape>
bool ContactInMeshSpace(Vector4* onShape, Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh,
                        Vector4* normal)
{
    S_MESH_SPACE space;
    if (!space.Open(mesh))
        return false;
    S_MESH_CONTACT_PAIR<Shape> pair;
    pair.shape = ToMeshSpace(shape, space.inverse);
    pair.margin = MeshShapeKind<Shape>::Margin(pair.shape);
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf()) {
        const MeshLeafContext<Shape> context{&pair.shape, &pair.buffer, pair.margin};
        MeshLeafContacts(space.view, &context, root, space.flip);
    } else if (MeshShapeKind<Shape>::NodeOverlap(pair.shape, root.bounds)) {
        MeshTraversal traversal{&space.view, space.flip, 0};
        TraverseMeshContacts(&traversal, 0, root, &pair);
    }
    if (!ReduceMeshContacts(&pair, mesh.matrix, normal))
        return false;
    *onShape = MeshPointToWorld(pair.pointOnShape, mesh.matrix);
    *onMesh = MeshPointToWorld(pair.pointOnMesh, mesh.matrix);
    return true;
}

template <typename Shape>
int ManifoldInMeshSpace(S_CONTACT_RESULT* result, const Shape& shape, const CCollisionMesh& mesh)
{
    S_MESH_SPACE space;
    if (!space.Open(mesh))
        return 0;
    S_MESH_MANIFOLD_PAIR<Shape> pair;
    pair.shape = ToMeshSpace(shape, space.inverse);
    pair.mesh = &mesh;
    pair.margin = MeshShapeKind<Shape>::Margin(pair.shape);
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf()) {
        const MeshGatherContext<Shape> context{&pair.shape, &pair.buffer, pair.margin};
        MeshLeafGather(space.view, &context, root, space.flip);
    } else if (MeshShapeKind<Shape>::NodeOverlap(pair.shape, root.bounds)) {
        MeshTraversal traversal{&space.view, space.flip, 0};
        TraverseMeshGather(&traversal, 0, root, &pair);
    }
    if (!ReduceMeshManifold(&pair, result))
        return 0;
    return result->count;
}

template <typename Shape>
bool ClosestInMeshSpace(Vector4* onShape, Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh)
{
    S_MESH_SPACE space;
    if (!space.Open(mesh))
        return false;
    const Shape copy = ToMeshSpace(shape, space.inverse);
    const S_BVH_NODE root = space.view.Node(0);
    S_MESH_CLOSEST_CANDIDATE best;
    if (root.IsLeaf()) {
        MeshLeafClosestContext<Shape> context;
        context.shape = &copy;
        if (MeshLeafClosestPoints(space.view, &context, root, space.flip))
            return false;
        best.distanceSquared = context.bestDistanceSquared;
        best.pointOnShape = context.pointOnShape;
        best.pointOnMesh = context.pointOnTriangle;
    } else {
        MeshTraversal traversal{&space.view, space.flip, 0};
        if (!TraverseMeshClosestPoints(traversal, copy, 0, root, &best))
            return false;
    }
    // No triangle was met (empty leaves): nothing was found, nothing to write.
    if (!(best.distanceSquared < FLT_MAX))
        return false;
    *onShape = MeshPointToWorld(best.pointOnShape, mesh.matrix);
    *onMesh = MeshPointToWorld(best.pointOnMesh, mesh.matrix);
    return true;
}

}  // namespace

template <typename Shape>
bool MeshOverlap(const Shape& shape, const CCollisionMesh& mesh)
{
    return OverlapInMeshSpace(shape, mesh);
}

template <typename Shape>
bool MeshOverlap(const CCollisionMesh& mesh, const Shape& shape)
{
    return OverlapInMeshSpace(shape, mesh);
}

template <>
bool MeshOverlap<CCollisionAabb>(const CCollisionMesh& mesh, const CCollisionAabb& box)
{
    return OverlapInMeshSpace(NodeBox(box), mesh);
}

template <typename Shape>
bool MeshContact(Vector4* onShape, Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh, Vector4* normal)
{
    return ContactInMeshSpace(onShape, onMesh, shape, mesh, normal);
}

template <typename Shape>
bool MeshContact(Vector4* onMesh, Vector4* onShape, const CCollisionMesh& mesh, const Shape& shape, Vector4* normal)
{
    if (!ContactInMeshSpace(onShape, onMesh, shape, mesh, normal))
        return false;
    if (normal != nullptr)
        *normal = -*normal;
    return true;
}

template <typename Shape>
int MeshManifold(S_CONTACT_RESULT* result, const Shape& shape, const CCollisionMesh& mesh)
{
    return ManifoldInMeshSpace(result, shape, mesh);
}

template <typename Shape>
bool MeshClosestPoints(Vector4* onShape, Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh)
{
    return ClosestInMeshSpace(onShape, onMesh, shape, mesh);
}

template <typename Shape>
bool MeshClosestPoints(Vector4* onMesh, Vector4* onShape, const CCollisionMesh& mesh, const Shape& shape)
{
    return ClosestInMeshSpace(onShape, onMesh, shape, mesh);
}

template <>
bool MeshContact<CCollisionAabb>(Vector4* onShape, Vector4* onMesh, const CCollisionAabb& box,
                                 const CCollisionMesh& mesh, Vector4* normal)
{
    return MeshContact(onShape, onMesh, NodeBox(box), mesh, normal);
}

template <>
bool MeshContact<CCollisionAabb>(Vector4* onMesh, Vector4* onShape, const CCollisionMesh& mesh,
                                 const CCollisionAabb& box, Vector4* normal)
{
    return MeshContact(onMesh, onShape, mesh, NodeBox(box), normal);
}

template <>
bool MeshClosestPoints<CCollisionAabb>(Vector4* onShape, Vector4* onMesh, const CCollisionAabb& box,
                                       const CCollisionMesh& mesh)
{
    return MeshClosestPoints(onShape, onMesh, NodeBox(box), mesh);
}

template <>
bool MeshClosestPoints<CCollisionAabb>(Vector4* onMesh, Vector4* onShape, const CCollisionMesh& mesh,
                                       const CCollisionAabb& box)
{
    return MeshClosestPoints(onMesh, onShape, mesh, NodeBox(box));
}

S_MESH_CONTACT_PAIR<CCollisionBox>* InitBoxMeshPair(S_MESH_CONTACT_PAIR<CCollisionBox>* pair,
                                                    const CCollisionBox& box, const CCollisionMesh& mesh)
{
    pair->pointOnShape = Math::WithW(pair->pointOnShape, 0.0f);
    pair->pointOnMesh = Math::WithW(pair->pointOnMesh, 0.0f);
    for (S_TRIANGLE_CONTACT& entry : pair->buffer.entries) {
        for (Vector4& v : entry.triangle.v)
            v.w = 0.0f;
        entry.pointOnShape.w = 0.0f;
        entry.pointOnTriangle.w = 0.0f;
    }
    pair->buffer.count = 0;
    pair->buffer.droppedCount = 0;
    Math::Matrix44 inverse{};
    if (!Matrix34InverseAffine(&inverse, mesh.matrix))
        return nullptr;
    pair->shape = ToMeshSpace(box, inverse);
    pair->margin = MeshShapeKind<CCollisionBox>::Margin(pair->shape);
    return pair;
}

bool PolyhedronToMeshSpace(const CCollisionMesh& mesh, CCollisionPolyhedron* out,
                           const CCollisionPolyhedron& polyhedron)
{
    Math::Matrix44 inverse;
    if (!Matrix34InverseAffine(&inverse, mesh.matrix))
        return false;
    PolyhedronToSpace(out, polyhedron, inverse);
    return true;
}

void GetTriangleFeature(uint64_t* feature, const CCollisionTriangle& triangle, const uint32_t vertexNumbers[3],
                        uint64_t triangleNumber, const Vector4& point)
{
    constexpr uint64_t kLowBits = (uint64_t{1} << 37) - 1;  // kind and both index fields
    const float t = kCollisionTolerance;
    const Vector4& n = triangle.plane.plane;
    const uint64_t faceNumber = (triangleNumber & kTriangleNumberMask) << kFirstIndexShift;
    const float distance = Dot3(n, point) + n.w;
    if (!(distance >= -t && distance <= t)) {
        *feature = (*feature & ~kLowBits) | kFeatureOffPlane | faceNumber;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (NearlyEqual(point, triangle.v[i], t)) {
            // The whole word: the vertex and, above it, the next vertex's number.
            *feature = kFeatureVertex | ((FeatureCode{vertexNumbers[i]} & kFirstIndexMask) << kFirstIndexShift) |
                       (FeatureCode{vertexNumbers[(i + 1) % 3]} << kSecondIndexShift);
            return;
        }
    }
    FeatureCode code = kFeatureFace | faceNumber;
    for (int i = 0; i < 3; ++i) {
        const Vector4& start = triangle.v[i];
        const Vector4& end = triangle.v[(i + 1) % 3];
        const Vector4 side = Normalized3(Math::WithW(Cross3(n, end - start), 0.0f));
        const float offset = Dot3(side, Math::WithW(point - start, 0.0f));
        if (offset >= -t && offset <= t) {
            code = MakeFeature(kFeatureEdge, vertexNumbers[i], vertexNumbers[(i + 1) % 3]);
            break;
        }
    }
    OrderEdgeFeature(&code);
    *feature = (*feature & ~kLowBits) | code;
}

#define QMGL_MESH_QUERIES(Shape)                                                                                  \
    template bool MeshOverlap<Shape>(const Shape&, const CCollisionMesh&);                                       \
    template bool MeshOverlap<Shape>(const CCollisionMesh&, const Shape&);                                       \
    template bool MeshContact<Shape>(Vector4*, Vector4*, const Shape&, const CCollisionMesh&, Vector4*);         \
    template bool MeshContact<Shape>(Vector4*, Vector4*, const CCollisionMesh&, const Shape&, Vector4*);         \
    template bool MeshClosestPoints<Shape>(Vector4*, Vector4*, const Shape&, const CCollisionMesh&);             \
    template int MeshManifold<Shape>(S_CONTACT_RESULT*, const Shape&, const CCollisionMesh&);                    \
    template bool MeshClosestPoints<Shape>(Vector4*, Vector4*, const CCollisionMesh&, const Shape&);

QMGL_MESH_QUERIES(CCollisionBox)
QMGL_MESH_QUERIES(CCollisionSphere)
QMGL_MESH_QUERIES(CCollisionCylinder)
QMGL_MESH_QUERIES(CCollisionCapsule)
QMGL_MESH_QUERIES(CCollisionTriangle)
QMGL_MESH_QUERIES(CCollisionPolyhedron)

// A segment has overlap, contact and closest points against a mesh, but no
// manifold.
template bool MeshOverlap<CCollisionSegment>(const CCollisionSegment&, const CCollisionMesh&);
template bool MeshOverlap<CCollisionSegment>(const CCollisionMesh&, const CCollisionSegment&);
template bool MeshContact<CCollisionSegment>(Vector4*, Vector4*, const CCollisionSegment&, const CCollisionMesh&,
                                             Vector4*);
template bool MeshContact<CCollisionSegment>(Vector4*, Vector4*, const CCollisionMesh&, const CCollisionSegment&,
                                             Vector4*);
template bool MeshClosestPoints<CCollisionSegment>(Vector4*, Vector4*, const CCollisionSegment&,
                                                   const CCollisionMesh&);
template bool MeshClosestPoints<CCollisionSegment>(Vector4*, Vector4*, const CCollisionMesh&,
                                                   const CCollisionSegment&);

#undef QMGL_MESH_QUERIES

}  // namespace qmgl::collision
