// Contacts of a shape with a triangle mesh gathered triangle by triangle:
// the capsule's push-out normals and depths for the character controller,
// and world-space triangle contacts for any convex kind.
#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// Fills the pair's buffer with every triangle the (mesh-space) shape
// touches: a leaf root is walked directly, an internal root after its box
// test.
template <typename Shape>
void GatherInMeshSpace(const S_MESH_SPACE& space, S_MESH_CONTACT_PAIR<Shape>* pair)
{
    pair->buffer.count = 0;
    pair->margin = MeshShapeKind<Shape>::Margin(pair->shape);
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf()) {
        const MeshLeafContext<Shape> context{&pair->shape, &pair->buffer, pair->margin};
        MeshLeafContacts(space.view, &context, root, space.flip);
    } else if (MeshShapeKind<Shape>::NodeOverlap(pair->shape, root.bounds)) {
        MeshTraversal traversal{&space.view, space.flip, 0};
        TraverseMeshContacts(&traversal, 0, root, pair);
    }
}

}  // namespace

int CCollisionMesh::CollectCapsuleContacts(Vector4 out[kMaxCapsuleContacts], const CCollisionCapsule& capsule) const
{
    S_MESH_SPACE space;
    if (!space.Open(*this))
        return 0;
    S_MESH_CONTACT_PAIR<CCollisionCapsule> pair;
    pair.shape = capsule;
    pair.shape.Transform(space.inverse);
    GatherInMeshSpace(space, &pair);
    const CCollisionSegment core = pair.shape.GetSegment();
    const int count = static_cast<int>(std::min<uint64_t>(pair.buffer.count, kMaxCapsuleContacts));
    for (int i = 0; i < count; ++i) {
        const S_TRIANGLE_CONTACT& entry = pair.buffer.entries[i];
        const Vector4& s = entry.pointOnShape;
        // Beyond either end of the core the nearer end point pushes out.
        const float u = core.GetParameter(s);
        const Vector4 c = u < 0.0f ? core.p0 : (u > 1.0f ? core.p1 : core.p0 * (1.0f - u) + core.p1 * u);
        const Vector4 normal = Normalized3(Rotate3(Math::WithW(c - s, 0.0f), matrix));
        const Vector4 gap = Math::Vector4Transform(Math::WithW(s - entry.pointOnTriangle, 0.0f), matrix);
        const float depth = std::sqrt(Dot3(gap, gap) + gap.w * gap.w);
        out[i] = Math::WithW(normal, -depth);
    }
    return count;
}

namespace collision {

template <typename Shape>
uint64_t GatherMeshContacts(const CCollisionMesh& mesh, S_TRIANGLE_CONTACT* out, const Shape& shape,
                            uint64_t capacity)
{
    S_MESH_SPACE space;
    if (!space.Open(mesh))
        return 0;
    S_MESH_CONTACT_PAIR<Shape> pair;
    pair.shape = shape;
    MeshShapeKind<Shape>::ToMeshSpace(&pair.shape, space.inverse);
    GatherInMeshSpace(space, &pair);
    const uint64_t count = std::min(pair.buffer.count, capacity);
    for (uint64_t i = 0; i < count; ++i) {
        const S_TRIANGLE_CONTACT& entry = pair.buffer.entries[i];
        S_TRIANGLE_CONTACT& result = out[i];
        for (int k = 0; k < 3; ++k)
            result.triangle.v[k] = TransformPoint3(entry.triangle.v[k], mesh.matrix);
        result.triangle.UpdatePlane();
        result.pointOnShape = TransformPoint3(entry.pointOnShape, mesh.matrix);
        result.pointOnTriangle = TransformPoint3(entry.pointOnTriangle, mesh.matrix);
    }
    return count;
}

template <>
uint64_t GatherMeshContacts<CCollisionAabb>(const CCollisionMesh& mesh, S_TRIANGLE_CONTACT* out,
                                            const CCollisionAabb& box, uint64_t capacity)
{
    return GatherMeshContacts(mesh, out, NodeBox(box), capacity);
}

#define QMGL_MESH_GATHERERS(Shape)                                                                            \
    template uint64_t GatherMeshContacts<Shape>(const CCollisionMesh&, S_TRIANGLE_CONTACT*, const Shape&, \
                                                uint64_t);

QMGL_MESH_GATHERERS(CCollisionBox)
QMGL_MESH_GATHERERS(CCollisionSphere)
QMGL_MESH_GATHERERS(CCollisionCylinder)
QMGL_MESH_GATHERERS(CCollisionCapsule)
QMGL_MESH_GATHERERS(CCollisionTriangle)
QMGL_MESH_GATHERERS(CCollisionPolyhedron)
QMGL_MESH_GATHERERS(CCollisionSegment)

#undef QMGL_MESH_GATHERERS

}  // namespace collision
}  // namespace qmgl
