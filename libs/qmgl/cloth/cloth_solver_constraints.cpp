// The position constraints of the solver part: distances in four stiffness
// groups, the triangle (bend) constraint that holds a middle node at its
// distance from the centre of three, and the tethers.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_solver_part.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kConstraintTolerance = 1.1920929e-05f;  // squared lengths this small have no direction
constexpr float kGroup3Stiffness = 0.8f;                 // distance group 3 always runs at this
constexpr uint32_t kDistanceGroups = 4;

bool Significant(float q)
{
    return std::isfinite(q) && std::fabs(q) > kConstraintTolerance;
}

}  // namespace

float CClothNuno3Part::StepStiffness(float s) const
{
    if ((m_partFlags & ClothSolverFlag::kScaledTime) == 0)
        return s;
    return 1.0f - std::pow(1.0f - s, m_stiffnessExponent);
}

void CClothNuno3Part::SolveDistanceConstraint(Vector4* positions, const ClothDistanceConstraint& c,
                                              float stiffness) const
{
    Vector4& a = positions[c.a];
    Vector4& b = positions[c.b];
    const Vector4 d = a - b;
    const float q = Math::Dot3(d, d);
    float length = 0.0f;
    Vector4 n{1.0f, 0.0f, 0.0f, 0.0f};
    float nw = 0.0f;
    // Coincident nodes separate along +x.
    if (Significant(q)) {
        length = std::sqrt(q);
        n = Math::WithW(d * (1.0f / length), 0.0f);
        nw = (a.w - b.w) / length;
    }
    const float correction = (length - c.rest) * stiffness;
    if ((c.flags & 1u) != 0 && IsMovable(c.a)) {
        const float s = correction * c.wa;
        a = a + n * s;
        a.w += nw * s;
    }
    if ((c.flags & 2u) != 0 && IsMovable(c.b)) {
        const float s = correction * c.wb;
        b = b + n * s;
        b.w += nw * s;
    }
}

void CClothNuno3Part::SolveDistanceConstraints(uint32_t iterations, const float* groupStiffness)
{
    float stiffness[kDistanceGroups];
    bool enabled[kDistanceGroups];
    for (uint32_t g = 0; g < kDistanceGroups; ++g) {
        const float s = g < kDistanceGroups - 1 ? std::clamp(groupStiffness[g], 0.0f, 1.0f) : kGroup3Stiffness;
        stiffness[g] = StepStiffness(s);
        enabled[g] = g == kDistanceGroups - 1 || std::fabs(stiffness[g]) > kConstraintTolerance;
    }
    for (uint32_t k = 0; k < iterations; ++k) {
        for (uint32_t i = 0; i < m_distanceCount; ++i) {
            const ClothDistanceConstraint& c = m_distance[i];
            if (c.kind < kDistanceGroups && enabled[c.kind])
                SolveDistanceConstraint(m_positions, c, stiffness[c.kind]);
        }
    }
}

void CClothNuno3Part::SolveTriangleConstraint(Vector4* positions, const ClothBendConstraint& c, float stiffness,
                                              float threshold) const
{
    Vector4& p0 = positions[c.a];
    Vector4& p1 = positions[c.b];
    Vector4& p2 = positions[c.c];
    const Vector4 offset = p2 - (p0 + p1 + p2) * (1.0f / 3.0f);
    const float q = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z + offset.w * offset.w;
    if (std::fabs(q) <= kConstraintTolerance)
        return;
    float k = 1.0f - c.rest / q;
    if (!(std::fabs(k) > threshold))
        return;
    k *= stiffness;
    if ((c.flags & ClothBendFlag::kEndA) != 0 && IsMovable(c.a))
        p0 = p0 + offset * (k * c.wa);
    if ((c.flags & ClothBendFlag::kEndB) != 0 && IsMovable(c.b))
        p1 = p1 + offset * (k * c.wb);
    if ((c.flags & ClothBendFlag::kMiddle) != 0 && IsMovable(c.c))
        p2 = p2 + offset * (k * c.wc);
}

void CClothNuno3Part::ApplyTethers()
{
    for (uint32_t i = 0; i < m_longRangeCount; ++i) {
        const ClothLongRangeConstraint& t = m_longRange[i];
        Vector4& node = m_positions[t.node];
        const Vector4& anchor = m_positions[t.anchor];
        const Vector4 d = node - anchor;
        const float q = Math::Dot3(d, d);
        if (!Significant(q) || !(q > t.maxDistanceSq))
            continue;
        node = anchor + d * std::sqrt(t.maxDistanceSq / q);
    }
}

}  // namespace qmgl
