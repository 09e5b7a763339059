// The collision broad phase of the solver part (node cell masks against
// collider cell masks) and its collider-by-collider pass.
#include <cmath>

#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

uint32_t AxisCell(float coordinate, float minimum, float scale)
{
    const float c = (coordinate - minimum) * scale;
    // Below 1 (and NaN) is cell 0; clamped before converting.
    if (!(c >= 1.0f))
        return 0;
    return c >= static_cast<float>(kClothCellsPerAxis - 1) ? kClothCellsPerAxis - 1 : static_cast<uint32_t>(c);
}

bool Inside(uint32_t nodeMask, uint32_t colliderMask)
{
    return (nodeMask & colliderMask) == nodeMask;
}

}  // namespace

bool CClothNuno3Part::RayMode(uint32_t node) const
{
    return m_pushDirections != nullptr && (m_nodeScratch[node] & kClothRayPushBit) != 0;
}

Math::Vector4 CClothNuno3Part::PushDirection(uint32_t node) const
{
    return m_pushDirections != nullptr ? m_pushDirections[node] : Math::Vector4{};
}

uint32_t CClothNuno3Part::CellMaskOf(const Math::Vector4& p) const
{
    return 1u << AxisCell(p.x, m_boundsMin.x, m_cellScale.x) |
           1u << (kClothCellsPerAxis + AxisCell(p.y, m_boundsMin.y, m_cellScale.y)) |
           1u << (2 * kClothCellsPerAxis + AxisCell(p.z, m_boundsMin.z, m_cellScale.z));
}

void CClothNuno3Part::UpdateCellGrid()
{
    UpdateBounds();
    m_cellUnion = 0;
    for (uint32_t r = 0; r < m_rangeCount; ++r) {
        for (uint32_t i = m_ranges[2 * r]; i <= m_ranges[2 * r + 1]; ++i) {
            const uint32_t mask = CellMaskOf(m_positions[i]);
            m_nodeCellMask[i] = static_cast<int32_t>(mask);
            m_cellUnion |= mask;
        }
    }
}

uint32_t CClothNuno3Part::ComputeShapeCellMask(const ClothSolverShapeRecord& collider) const
{
    return static_cast<uint32_t>(ClothShapeCellMask(collider, m_boundsMin, m_boundsMax, m_cellScale));
}

void CClothNuno3Part::CollideCollider(ClothSolverShapeRecord& c, bool withEdges)
{
    const auto mask = static_cast<uint32_t>(c.cellMask);
    if ((mask & m_cellUnion) == 0 || (c.flags & kClothSolverShapeEnabled) == 0)
        return;
    switch (c.type) {
    case ClothSolverShapeType::kBox:
    case ClothSolverShapeType::kCapsule:
    case ClothSolverShapeType::kSphere:
    case ClothSolverShapeType::kCylinder: break;
    default: return;
    }
    for (uint32_t r = 0; r < m_rangeCount; ++r) {
        for (uint32_t i = m_ranges[2 * r]; i <= m_ranges[2 * r + 1]; ++i) {
            if (!Inside(static_cast<uint32_t>(m_nodeCellMask[i]), mask))
                continue;
            ++m_nodeTests;
            // Nodes the chain pull moved leave capsules along their pull.
            Math::Vector4 moved{};
            if (!ClothColliderNodeContact(c, &moved, m_positions[i], RayMode(i), PushDirection(i)))
                continue;
            m_positions[i] = moved;
            const uint32_t nodeMask = CellMaskOf(moved);
            m_nodeCellMask[i] = static_cast<int32_t>(nodeMask);
            m_cellUnion |= nodeMask;
            m_nodeScratch[i] |= 1u;
        }
    }
    if (!withEdges)
        return;
    const bool alwaysLimit = (m_partFlags & ClothSolverFlag::kAlwaysLimitDisplacement) != 0;
    for (uint32_t k = 0; k < m_distanceCount; ++k) {
        const ClothDistanceConstraint& edge = m_distance[k];
        if (c.type == ClothSolverShapeType::kBox &&
            (!Inside(static_cast<uint32_t>(m_nodeCellMask[edge.a]), mask) ||
             !Inside(static_cast<uint32_t>(m_nodeCellMask[edge.b]), mask)))
            continue;
        ClothColliderEdgeContact(c, edge, m_positions, alwaysLimit);
    }
}

bool CClothNuno3Part::CollideNodeAveraged(uint32_t candidateCount, const uint32_t* candidates,
                                          ClothSolverShapeRecord* colliders, uint32_t node)
{
    const auto nodeMask = static_cast<uint32_t>(m_nodeCellMask[node]);
    Math::Vector4 sum{};
    uint32_t hits = 0;
    for (uint32_t k = 0; k < candidateCount; ++k) {
        ClothSolverShapeRecord& c = colliders[candidates[k]];
        if ((c.flags & kClothSolverShapeEnabled) == 0 || !Inside(nodeMask, static_cast<uint32_t>(c.cellMask)))
            continue;
        ++m_nodeTests;
        Math::Vector4 corrected{};
        if (ClothColliderNodeContact(c, &corrected, m_positions[node], RayMode(node), PushDirection(node))) {
            sum = sum + corrected;
            ++hits;
        }
    }
    if (hits == 0)
        return false;
    m_positions[node] = Math::WithW(sum * (1.0f / static_cast<float>(hits)), 1.0f);
    return true;
}

}  // namespace qmgl
