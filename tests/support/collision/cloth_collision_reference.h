// The all-pairs reference of the solver part's collider-by-collider pass:
// every node of the ranges and (when asked) every edge against every
// active collider in array order, with the same contact tests but without
// the cell grid. Header-only, for the tests and the benchmark.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/solver/cloth_solver_records.h"

namespace testsupport {

// Returns the node tests run.
inline uint64_t ClothCollideAllPairs(Math::Vector4* positions, const std::vector<std::pair<uint32_t, uint32_t>>& ranges,
                                     const qmgl::ClothDistanceConstraint* edges, uint32_t edgeCount,
                                     std::vector<qmgl::ClothCollider> colliders, bool withEdges, bool alwaysLimit)
{
    uint64_t tests = 0;
    for (qmgl::ClothCollider& c : colliders) {
        if ((c.flags & qmgl::kClothSolverShapeEnabled) == 0)
            continue;
        for (const auto& range : ranges) {
            for (uint32_t i = range.first; i <= range.second; ++i) {
                ++tests;
                Math::Vector4 moved{};
                if (qmgl::ClothColliderNodeContact(c, &moved, positions[i], false, Math::Vector4{}))
                    positions[i] = moved;
            }
        }
        if (!withEdges)
            continue;
        for (uint32_t k = 0; k < edgeCount; ++k)
            qmgl::ClothColliderEdgeContact(c, edges[k], positions, alwaysLimit);
    }
    return tests;
}

}  // namespace testsupport
