#include "qmgl/collision/mesh/mesh_traversals.h"

#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/mesh/mesh_contact_gatherers.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// The shared descent: leaf children are handled while the children are
// examined, then the internal children that passed are descended in order.
template <typename Policy>
void Descend(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node, Policy& policy)
{
    uint64_t slots[kMaxNodeChildren];
    S_BVH_NODE children[kMaxNodeChildren];
    uint32_t count = 0;
    const uint64_t first = nodeIndex + node.firstChild;
    for (uint64_t c = first; c < first + node.childCount; ++c) {
        const S_BVH_NODE child = traversal->mesh->Node(c);
        if (child.IsLeaf()) {
            if (policy.Leaf(*traversal, child)) {
                traversal->stop = 1;
                return;
            }
        } else if (count < kMaxNodeChildren && policy.Child(child)) {
            slots[count] = c;
            children[count] = child;
            ++count;
        }
    }
    for (uint32_t k = 0; k < count; ++k) {
        Descend(traversal, slots[k], children[k], policy);
        if (traversal->stop != 0)
            return;
    }
}

template <typename Shape>
struct OverlapPolicy {
    MeshOverlapQuery<Shape>* query;
    bool Child(const S_BVH_NODE& child) const { return MeshShapeKind<Shape>::NodeOverlap(query->shapeCopy, child.bounds); }
    bool Leaf(const MeshTraversal& t, const S_BVH_NODE& leaf) const
    {
        if (!MeshLeafOverlap(*t.mesh, &query->shapeCopy, leaf, t.flip))
            return false;
        query->overlapFound = 1;
        return true;
    }
};

template <typename Shape>
struct ContactsPolicy {
    S_MESH_CONTACT_PAIR<Shape>* query;
    bool Child(const S_BVH_NODE& child) const { return MeshShapeKind<Shape>::NodeOverlap(query->shape, child.bounds); }
    bool Leaf(const MeshTraversal& t, const S_BVH_NODE& leaf) const
    {
        const MeshLeafContext<Shape> context{&query->shape, &query->buffer, query->margin};
        MeshLeafContacts(*t.mesh, &context, leaf, t.flip);
        return false;
    }
};

template <typename Shape>
struct GatherPolicy {
    S_MESH_MANIFOLD_PAIR<Shape>* query;
    bool Child(const S_BVH_NODE& child) const { return MeshShapeKind<Shape>::NodeOverlap(query->shape, child.bounds); }
    bool Leaf(const MeshTraversal& t, const S_BVH_NODE& leaf) const
    {
        const MeshGatherContext<Shape> context{&query->shape, &query->buffer, query->margin};
        return MeshLeafGather(*t.mesh, &context, leaf, t.flip);
    }
};

struct ContainsPointPolicy {
    S_MESH_POINT_QUERY* query;
    bool Child(const S_BVH_NODE& child) const { return child.bounds.ContainsPoint(query->point); }
    bool Leaf(const MeshTraversal& t, const S_BVH_NODE& leaf) const
    {
        if (MeshLeafPointOutside(*t.mesh, &query->point, leaf, t.flip))
            return false;
        query->found = 1;
        return true;
    }
};

struct ClosestPointPolicy {
    S_MESH_CLOSEST_POINT_QUERY* query;
    bool Child(const S_BVH_NODE& child) const
    {
        const Vector4& p = query->point;
        if (child.bounds.ContainsPoint(p))
            return true;
        const CCollisionAabb& b = child.bounds;
        const Vector4 clamped{p.x < b.min.x ? b.min.x : (p.x > b.max.x ? b.max.x : p.x),
                              p.y < b.min.y ? b.min.y : (p.y > b.max.y ? b.max.y : p.y),
                              p.z < b.min.z ? b.min.z : (p.z > b.max.z ? b.max.z : p.z), 0.0f};
        const Vector4 d = Math::WithW(clamped - p, 0.0f);
        return Dot3(d, d) < query->bestDistanceSquared;
    }
    bool Leaf(const MeshTraversal& t, const S_BVH_NODE& leaf) const
    {
        float best = 3.4028235e38f;
        Vector4 point = query->point;
        const MeshLeafPointContext context{Math::WithW(query->point, 0.0f), &best, &point};
        MeshLeafClosestPointToPoint(*t.mesh, &context, leaf, t.flip);
        if (best < query->bestDistanceSquared) {
            query->bestDistanceSquared = best;
            query->bestPoint = point;
        }
        return false;
    }
};

// Cuts the candidates after the first at the first one farther than it, and
// restores the order (a candidate moves only before a strictly larger one).
void CutAndResort(S_MESH_CLOSEST_CANDIDATE* candidates, uint32_t* count)
{
    const float best = candidates[0].distanceSquared;
    for (uint32_t i = 1; i < *count; ++i) {
        if (candidates[i].distanceSquared > best) {
            *count = i;
            break;
        }
    }
    SortCandidates(candidates, *count);
}

}  // namespace

template <typename Shape>
void TraverseMeshOverlap(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                         MeshOverlapQuery<Shape>* query)
{
    OverlapPolicy<Shape> policy{query};
    Descend(traversal, nodeIndex, node, policy);
}

template <typename Shape>
void TraverseMeshContacts(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                          S_MESH_CONTACT_PAIR<Shape>* query)
{
    ContactsPolicy<Shape> policy{query};
    Descend(traversal, nodeIndex, node, policy);
}

template <typename Shape>
void TraverseMeshGather(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                        S_MESH_MANIFOLD_PAIR<Shape>* query)
{
    GatherPolicy<Shape> policy{query};
    Descend(traversal, nodeIndex, node, policy);
}

void TraverseMeshContainsPoint(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                               S_MESH_POINT_QUERY* query)
{
    ContainsPointPolicy policy{query};
    Descend(traversal, nodeIndex, node, policy);
}

void TraverseMeshClosestPointToPoint(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                                     S_MESH_CLOSEST_POINT_QUERY* query)
{
    ClosestPointPolicy policy{query};
    Descend(traversal, nodeIndex, node, policy);
}

template <typename Shape>
bool TraverseMeshClosestPoints(const MeshTraversal& traversal, const Shape& shape, uint64_t nodeIndex,
                               const S_BVH_NODE& node, S_MESH_CLOSEST_CANDIDATE* output)
{
    S_MESH_CLOSEST_CANDIDATE candidates[kMaxNodeChildren];
    uint32_t count = 0;
    const uint64_t first = nodeIndex + node.firstChild;
    for (uint64_t c = first; c < first + node.childCount && count < kMaxNodeChildren; ++c) {
        S_MESH_CLOSEST_CANDIDATE& candidate = candidates[count++];
        candidate.node = static_cast<uint32_t>(c);
        candidate.pointOnShape = Vector4{};
        candidate.pointOnMesh = Vector4{};
        Vector4 a;
        Vector4 b;
        if (MeshShapeKind<Shape>::NodeClosest(&a, &b, shape, traversal.mesh->Node(c).bounds)) {
            const Vector4 d = Math::WithW(a - b, 0.0f);
            candidate.distanceSquared = Dot3(d, d);
            candidate.pointOnShape = a;
            candidate.pointOnMesh = b;
        } else {
            candidate.distanceSquared = 0.0f;
        }
    }
    SortCandidates(candidates, count);
    while (count > 0 && candidates[0].node != S_MESH_CLOSEST_CANDIDATE::kVisited) {
        S_MESH_CLOSEST_CANDIDATE& best = candidates[0];
        const S_BVH_NODE child = traversal.mesh->Node(best.node);
        if (child.IsLeaf()) {
            MeshLeafClosestContext<Shape> context;
            context.pointOnShape = Vector4{};
            context.pointOnTriangle = Vector4{};
            context.shape = &shape;
            if (MeshLeafClosestPoints(*traversal.mesh, &context, child, traversal.flip))
                return false;
            best.distanceSquared = context.bestDistanceSquared;
            best.pointOnShape = context.pointOnShape;
            best.pointOnMesh = context.pointOnTriangle;
        } else if (!TraverseMeshClosestPoints(traversal, shape, best.node, child, &best)) {
            return false;
        }
        best.node = S_MESH_CLOSEST_CANDIDATE::kVisited;
        CutAndResort(candidates, &count);
    }
    if (count == 0)
        return false;
    *output = candidates[0];
    return true;
}

#define QMGL_MESH_TRAVERSALS(Shape)                                                                             \
    template void TraverseMeshOverlap<Shape>(MeshTraversal*, uint64_t, const S_BVH_NODE&,                       \
                                             MeshOverlapQuery<Shape>*);                                         \
    template void TraverseMeshContacts<Shape>(MeshTraversal*, uint64_t, const S_BVH_NODE&,                      \
                                              S_MESH_CONTACT_PAIR<Shape>*);                                     \
    template bool TraverseMeshClosestPoints<Shape>(const MeshTraversal&, const Shape&, uint64_t,               \
                                                   const S_BVH_NODE&, S_MESH_CLOSEST_CANDIDATE*);

QMGL_MESH_TRAVERSALS(CCollisionBox)
QMGL_MESH_TRAVERSALS(CCollisionSphere)
QMGL_MESH_TRAVERSALS(CCollisionCylinder)
QMGL_MESH_TRAVERSALS(CCollisionCapsule)
QMGL_MESH_TRAVERSALS(CCollisionTriangle)
QMGL_MESH_TRAVERSALS(CCollisionPolyhedron)
QMGL_MESH_TRAVERSALS(CCollisionSegment)

// The gathering walk has no segment member (a segment has no manifold).
#define QMGL_MESH_GATHER_TRAVERSAL(Shape)                                                                      \
    template void TraverseMeshGather<Shape>(MeshTraversal*, uint64_t, const S_BVH_NODE&,                        \
                                            S_MESH_MANIFOLD_PAIR<Shape>*);

QMGL_MESH_GATHER_TRAVERSAL(CCollisionBox)
QMGL_MESH_GATHER_TRAVERSAL(CCollisionSphere)
QMGL_MESH_GATHER_TRAVERSAL(CCollisionCylinder)
QMGL_MESH_GATHER_TRAVERSAL(CCollisionCapsule)
QMGL_MESH_GATHER_TRAVERSAL(CCollisionTriangle)
QMGL_MESH_GATHER_TRAVERSAL(CCollisionPolyhedron)

#undef QMGL_MESH_GATHER_TRAVERSAL

#undef QMGL_MESH_TRAVERSALS

}  // namespace qmgl::collision
