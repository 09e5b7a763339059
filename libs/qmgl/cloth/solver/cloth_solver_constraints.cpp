// The position constraints of the solver part: distances in four stiffness
// groups, the triangle (bend) constraint that holds a middle node at its
// distance from the centre of three, and the tethers.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kConstraintTolerance = 1.1920929e-05f;  // squared lengths this small have no direction
constexpr float kGroup3Stiffness = 0.8f;                 // distance group 3 always runs at this
constexpr uint32_t kDistanceGroups = 4;
constexpr float kConeCorrection = 0.9f;    // share of a cone excess taken back per application
constexpr float kCurveBlendBound = 0.8f;   // the most a stretched curve leans towards its far end
constexpr float kCurveBlendGain = 1.5f;

bool Significant(float q)
{
    return std::isfinite(q) && std::fabs(q) > kConstraintTolerance;
}

Vector4 ConeRow(const float* v)
{
    return Vector4{v[0], v[1], v[2], 0.0f};
}

// v over its three-lane length; `fallback` when that is not significant.
Vector4 CurveUnitOr(const Vector4& v, const Vector4& fallback)
{
    const float q = Math::Dot3(v, v);
    if (!Significant(q))
        return fallback;
    return Math::WithW(v * (1.0f / std::sqrt(q)), 0.0f);
}

// The cone's limit at azimuth v (half turns), piecewise linear between
// the limits at 0, +-1/2 and +-1.
float ConeLimitAtAzimuth(const ClothAngleFrame& f, float v)
{
    const float* l = f.limits;  // +-1, 0, -1/2, +1/2
    if (v > 0.0f && v < 0.5f)
        return (1.0f - 2.0f * v) * l[1] + 2.0f * v * l[3];
    if (v >= 0.5f) {
        const float w = 2.0f * (v - 0.5f);
        return (1.0f - w) * l[3] + w * l[0];
    }
    if (v > -0.5f)
        return (1.0f + 2.0f * v) * l[1] - 2.0f * v * l[2];
    const float w = -2.0f * (v + 0.5f);
    return (1.0f - w) * l[2] + w * l[0];
}

}  // namespace

bool CClothNuno3Part::CurvePlacementUsable(const ClothCurvePlacement& cp) const
{
    const int32_t nodes[] = {cp.target, cp.p[0], cp.p[1], cp.p[2], cp.p[3], cp.side0, cp.side1};
    for (const int32_t i : nodes) {
        if (i < 0 || static_cast<uint32_t>(i) >= m_nodeCount)
            return false;
    }
    return true;
}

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
        if ((m_partFlags & ClothSolverFlag::kAngleLimits) != 0)
            ApplyConeLimits();
    }
}

void CClothNuno3Part::ApplyConeLimit(Vector4* positions, const ClothAngleFrame& f) const
{
    const Vector4& parent = positions[f.node];
    Vector4& child = positions[f.lower];
    const Vector4 d = child - parent;
    const float q = Math::Dot3(d, d);
    if (!Significant(q))
        return;
    const float length = std::sqrt(q);
    const Vector4 u = d * (1.0f / length);
    const Vector4 row0 = ConeRow(f.axis1), row1 = ConeRow(f.direction), row2 = ConeRow(f.axis2);
    const float o = Math::Dot3(u, row1);
    const float r = Math::Dot3(u, row0);
    const float t = Math::Dot3(u, row2);
    const float theta = std::acos(std::clamp(o, -1.0f, 1.0f));
    const float limit = ConeLimitAtAzimuth(f, std::atan2(t, r) / Math::kPi);
    if (!(theta > limit))
        return;
    const float turned = theta + kConeCorrection * (limit - theta);
    const float c = FastCos(turned);
    const float n2 = c * c + r * r + t * t;
    if (!Significant(n2))
        return;
    const float inverse = 1.0f / std::sqrt(n2);
    const Vector4 direction = row1 * (c * inverse) + row0 * (r * inverse) + row2 * (t * inverse);
    child = Math::WithW(parent + direction * length, parent.w);
}

void CClothNuno3Part::ApplyConeLimits()
{
    for (uint32_t i = 0; i < m_angleFrameCount; ++i)
        ApplyConeLimit(m_positions, m_angleFrames[i]);
}

void CClothNuno3Part::ApplyCurvePlacements(const ClothCurvePlacement* placements, uint32_t count)
{
    ProfileScope scope(m_profiler, ClothSolverScope::kCurvePlacements);
    const Vector4 unitX{1.0f, 0.0f, 0.0f, 0.0f};
    const auto node = [&](int32_t i) -> const Vector4& { return m_positions[i]; };
    for (uint32_t k = 0; k < count; ++k) {
        const ClothCurvePlacement& cp = placements[k];
        if ((cp.flags & kClothCurvePlacementEnabled) == 0 || !CurvePlacementUsable(cp))
            continue;
        const Vector4& p0 = node(cp.p[0]);
        const Vector4& p1 = node(cp.p[1]);
        const Vector4& p2 = node(cp.p[2]);
        const Vector4& p3 = node(cp.p[3]);
        const Vector4 e = p1 - p2;
        const float e2 = Math::Dot3(e, e);
        float h = 1.0f;
        Vector4 eh = unitX;
        if (Significant(e2)) {
            h = std::sqrt(e2);
            eh = Math::WithW(e * (1.0f / h), 0.0f);
        }
        float a = cp.base;
        float v = 0.0f;
        float upper = 0.0f;
        float lower = 0.0f;
        // A zero bend divisor counts as a quotient of 0.
        const auto bend = [](float measure, float divisor) {
            return divisor != 0.0f ? std::clamp(measure / divisor, 0.0f, 1.0f) : 0.0f;
        };
        if (a < 0.5f) {
            const Vector4 f = CurveUnitOr(p1 - p0, unitX);
            v = bend(1.0f - (Math::Dot3(f, eh) + 1.0f) * 0.5f, cp.bendBefore);
            upper = 2.0f;
            lower = a < 0.0f ? v * a : 0.0f;
        } else {
            const Vector4 f = CurveUnitOr(p3 - p2, unitX);
            v = bend(1.0f - (Math::Dot3(f, eh) + 1.0f) * 0.5f, cp.bendAfter);
            upper = a > 1.0f ? (a - 1.0f) * v + 1.0f : 1.0f;
            lower = -1.0f;
        }
        v *= cp.offsetScale;
        if (cp.reference < h) {
            const float span = cp.lengthV + cp.lengthU - cp.reference;
            const float g =
                span != 0.0f ? std::clamp((h - cp.reference) / span * kCurveBlendGain, 0.0f, kCurveBlendBound) : 0.0f;
            a = (cp.lengthU / h) * g + (1.0f - g) * a;
            v *= 1.0f - g;
        } else if (cp.reference != 0.0f) {
            a = a * h / cp.reference;
        }
        const float s = a >= upper ? upper : std::max(lower, a);
        const float s2 = s * s, s3 = s2 * s, m = 1.0f - s;
        const float b0 = m * m * m / 6.0f;
        const float b1 = s3 * 0.5f - s2 + 2.0f / 3.0f;
        const float b2 = (-3.0f * s3 + 3.0f * s2 + 3.0f * s + 1.0f) / 6.0f;
        const float b3 = s3 / 6.0f;
        const Vector4 c = p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
        const Vector4 tangent = p0 * (-m * m * 0.5f) + p1 * (1.5f * s2 - 2.0f * s) + p2 * (s - 1.5f * s2 + 0.5f) +
                                p3 * (s2 * 0.5f);
        const Vector4 n = CurveUnitOr(Math::Cross3(tangent, node(cp.side0) - node(cp.side1)), unitX);
        m_positions[cp.target] = Math::WithW(c + n * v, 1.0f);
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
    ProfileScope scope(m_profiler, ClothSolverScope::kTethers);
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
