// The piercing repair of the solver part: a capsule that passed right
// through a cloth triangle leaves the corners outside it on the wrong side,
// where the node tests would hold them; the repair pushes them back to the
// side of the triangle's reference node.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_vector_math.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kPierceTolerance = 1.1920929e-05f;
constexpr float kCollinearLow = 0.9999881f;   // |cos| in this band: no plane to pierce
constexpr float kCollinearHigh = 1.0000119f;
constexpr float kPiercePushBound = 0.35f;     // of the capsule radius, before the push factor
constexpr uint32_t kPiercedBit = 1u << 1;

float DotXZ(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.z * b.z;
}

}  // namespace

bool CClothNuno3Part::PierceTriangle(Vector4* positions, const ClothTriangle& t, const ClothSolverShapeRecord& capsule,
                                     float pushFactor)
{
    const uint16_t corners[3] = {t.a, t.b, t.c};
    Vector4 local[3];
    for (int k = 0; k < 3; ++k) {
        local[k] = clothmath::Transform4(positions[corners[k]], capsule.inversePartMatrix);
        if (std::fabs(local[k].y) > capsule.sizes[1])
            return false;
    }
    const Vector4 e1 = local[1] - local[0];
    const Vector4 e2 = local[2] - local[0];
    const float l1 = DotXZ(e1, e1), l2 = DotXZ(e2, e2);
    if (l1 <= kPierceTolerance || l2 <= kPierceTolerance)
        return false;
    const float a = DotXZ(e1, e2);
    const float cosine = std::fabs(a / std::sqrt(l1 * l2));
    if (cosine >= kCollinearLow && cosine <= kCollinearHigh)
        return false;
    // Where the axis (x, z) = (0, 0) meets the triangle's projection.
    const float w = -DotXZ(local[0], e1);
    const float v = -DotXZ(local[0], e2);
    const float b = 1.0f / (l2 * l1 - a * a);
    const float s = (w * l2 - v * a) * b;
    const float u = (v * l1 - w * a) * b;
    const float r = 1.0f - s - u;
    if (!(s > 0.0f && s < 1.0f && u > 0.0f && u < 1.0f && r > 0.0f && r < 1.0f))
        return false;
    const Vector4 reference = clothmath::Transform4(positions[t.owner], capsule.inversePartMatrix);
    const float referenceLength2 = DotXZ(reference, reference);
    Vector4 direction = referenceLength2 > kPierceTolerance
                            ? Vector4{reference.x, 0.0f, reference.z, 0.0f} * (1.0f / std::sqrt(referenceLength2))
                            : Vector4{reference.x, reference.y, reference.z, 0.0f};
    const Vector4 partDirection = clothmath::Turn(direction, capsule.partMatrix);
    if (!m_contactResetHeld) {
        const float bound = -kPiercePushBound * capsule.sizes[0];
        for (int k = 0; k < 3; ++k) {
            if ((t.flags & (1u << k)) == 0)
                continue;
            const float along = DotXZ(local[k], direction);
            if (along < 0.0f)
                positions[corners[k]] = positions[corners[k]] + partDirection * (-std::max(along, bound) * pushFactor);
        }
    }
    for (const uint16_t corner : corners)
        m_nodeScratch[corner] |= kPiercedBit;
    return true;
}

void CClothNuno3Part::PierceRepair(uint32_t count, ClothSolverShapeRecord* colliders)
{
    for (uint32_t k = 0; k < count; ++k) {
        const ClothSolverShapeRecord& c = colliders[k];
        if ((c.flags & kClothSolverShapeEnabled) == 0 || c.type != ClothSolverShapeType::kCapsule ||
            (static_cast<uint32_t>(c.cellMask) & m_cellUnion) == 0)
            continue;
        for (uint32_t i = 0; i < m_triangleCount; ++i)
            PierceTriangle(m_positions, m_triangles[i], c, kClothPiercePushFactor);
    }
    if (m_contactResetHeld)
        PullPiercedChains();
}

}  // namespace qmgl
