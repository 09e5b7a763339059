// The best-first support search over a mesh's tree: each child is bounded
// by the support value of its box, and children are opened, best first,
// only while their bound can still beat the best exact value found. Every
// candidate keeps the triangle that gave its exact value, so the winner's
// triangle is the one returned. Reentrant; candidate lists are fixed arrays
// on the stack; recursion is as deep as the tree (checked at load).
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_BVH_NODE;

namespace collision {

struct S_MESH_VIEW;

struct S_SUPPORT_CANDIDATE {
    static constexpr uint64_t kOpened = ~uint64_t{0};

    float key = 0.0f;  // an upper bound, then the exact support value
    uint8_t resolved = 0;
    uint64_t node = kOpened;  // node number until the candidate is opened
    Math::Vector4 point;      // the point that gives `key` (mesh space)
    CCollisionTriangle triangle;  // the triangle that holds it, once resolved
};

// Stable insertion sort by key, largest first.
void SortSupportCandidates(S_SUPPORT_CANDIDATE* candidates, uint32_t count);

// The search below an internal node; `direction` is unit in x, y, z. The
// result's key stays -FLT_MAX when no leaf below holds a triangle.
void SearchMeshSupport(S_SUPPORT_CANDIDATE* result, const S_MESH_VIEW& mesh, uint8_t flip, uint64_t nodeIndex,
                       const S_BVH_NODE& node, const Math::Vector4& direction);
// One leaf's support (w 1) and triangle.
void MeshLeafSupportOf(S_SUPPORT_CANDIDATE* result, const S_MESH_VIEW& mesh, uint8_t flip, const S_BVH_NODE& leaf,
                       const Math::Vector4& direction);

}  // namespace collision
}  // namespace qmgl
