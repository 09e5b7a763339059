// The descents of a mesh's bounding-volume tree. The caller handles the
// root (a leaf root goes straight to a walker; an internal root whose box
// meets the query comes here) and owns the query record; a traversal visits
// the node's children, walks every leaf child at once without testing its
// box, and descends the internal children that pass the kind's test, in
// child order, depth first. `stop` ends every level once the answer is in.
//
// The closest-points search is best first instead: children ordered by their
// box distance, far ones dropped once a nearer triangle is known.
//
// Shape templates are instantiated for the box, sphere, cylinder, capsule,
// triangle, polyhedron and segment records. Reentrant; nothing allocates; recursion
// is as deep as the tree (checked at load).
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionMesh;
struct S_BVH_NODE;

namespace collision {

struct S_MESH_VIEW;

struct MeshTraversal {
    const S_MESH_VIEW* mesh = nullptr;
    uint8_t flip = 0;  // the mesh's flip byte, handed to the walkers
    uint8_t stop = 0;
};

template <typename Shape>
struct MeshOverlapQuery {
    Shape shapeCopy;  // in mesh space
    uint8_t overlapFound = 0;
};

// One mesh contact query: the shape in mesh space, the buffer the leaves
// fill, and the two result points (mesh space) the reducer writes.
template <typename Shape>
struct S_MESH_CONTACT_PAIR {
    Math::Vector4 pointOnShape;
    Math::Vector4 pointOnMesh;
    Shape shape;
    S_TRIANGLE_CONTACT_BUFFER buffer;
    float margin = 0.0f;
};

// One mesh manifold query: the shape in mesh space, the indexed buffer the
// gatherers fill, the mesh (its matrix carries the record back) and the
// shape's margin for the gatherers' back-face prism.
template <typename Shape>
struct S_MESH_MANIFOLD_PAIR {
    Shape shape;
    S_INDEXED_CONTACT_BUFFER buffer;
    const CCollisionMesh* mesh = nullptr;
    float margin = 0.0f;
};

struct S_MESH_POINT_QUERY {
    Math::Vector4 point;
    uint8_t found = 0;  // inside: behind or on every plane of some leaf
};

struct S_MESH_CLOSEST_POINT_QUERY {
    Math::Vector4 point;
    Math::Vector4 bestPoint;
    float bestDistanceSquared = 3.4028235e38f;
};

// A record of the best-first search (48 bytes, the key first, as
// SortCandidates expects).
struct S_MESH_CLOSEST_CANDIDATE {
    static constexpr uint32_t kVisited = 0xFFFFFFFFu;

    float distanceSquared = 0.0f;
    uint32_t node = kVisited;  // node number, kVisited once searched
    Math::Vector4 pointOnShape;
    Math::Vector4 pointOnMesh;
};
static_assert(sizeof(S_MESH_CLOSEST_CANDIDATE) == 48, "the sort's record size");

template <typename Shape>
void TraverseMeshOverlap(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                         MeshOverlapQuery<Shape>* query);
template <typename Shape>
void TraverseMeshContacts(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                          S_MESH_CONTACT_PAIR<Shape>* query);
// Every leaf below the nodes the shape's box test passes goes to the
// shape's gatherer (MeshLeafGather).
template <typename Shape>
void TraverseMeshGather(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                        S_MESH_MANIFOLD_PAIR<Shape>* query);
void TraverseMeshContainsPoint(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                               S_MESH_POINT_QUERY* query);
void TraverseMeshClosestPointToPoint(MeshTraversal* traversal, uint64_t nodeIndex, const S_BVH_NODE& node,
                                     S_MESH_CLOSEST_POINT_QUERY* query);
// False when some triangle intersects the shape (the output untouched);
// true with the smallest squared distance and its two points.
template <typename Shape>
bool TraverseMeshClosestPoints(const MeshTraversal& traversal, const Shape& shape, uint64_t nodeIndex,
                               const S_BVH_NODE& node, S_MESH_CLOSEST_CANDIDATE* output);

}  // namespace collision
}  // namespace qmgl
