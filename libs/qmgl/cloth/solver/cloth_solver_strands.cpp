// The solver part's hair passes: strand bases and layering, body shapes and
// anchor limits, run after each step.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_strands.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;
using namespace clothmath;

namespace {

constexpr float kStrandTolerance = 1.1920929e-05f;
constexpr float kLayerDistanceBound = 7.5f;

// a / b, or 0 when b is 0: a degenerate profile reads as its start.
float QuotientOrZero(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

Vector4 StrandToLocal(const ClothStrand& s, const Vector4& p)
{
    const Vector4 d = p - s.origin;
    return Vector4{Dot3(d, s.axis), Dot3(d, s.normal), Dot3(d, s.binormal), p.w};
}

Vector4 StrandToPart(const ClothStrand& s, const Vector4& l)
{
    Vector4 p = s.origin + s.axis * l.x + s.normal * l.y + s.binormal * l.z;
    p.w = l.w;
    return p;
}

// The tangent of the curve at s.
Vector4 StrandCurveTangent(const ClothStrandCurve& curve, float s)
{
    if (curve.segmentCount == 0 || curve.segments == nullptr)
        return Vector4{};
    const int64_t last = int64_t{curve.segmentCount} - 1;
    const int64_t k = std::clamp<int64_t>(static_cast<int64_t>(std::floor(s)), 0, last);
    const float u = s - static_cast<float>(k);
    const ClothSplinePoint& seg = curve.segments[k];
    float out[3];
    for (int a = 0; a < 3; ++a) {
        const ClothSplineAxis& c = seg.axis[a];
        out[a] = c.b + 2.0f * c.c * u + 3.0f * c.d * u * u;
    }
    return Vector4{out[0], out[1], out[2], 0.0f};
}

}  // namespace

ClothHairState* CClothNuno3Part::Hair()
{
    if (m_hair == nullptr) {
        void* block = GetSet()->GetAllocator()->AllocateAligned(sizeof(ClothHairState), 16, &kClothTag);
        if (block != nullptr)
            m_hair = new (block) ClothHairState{};
    }
    return m_hair;
}

void CClothNuno3Part::SetBodyShapes(ClothBodyShape* shapes, uint32_t count)
{
    ClothHairState* hair = shapes != nullptr ? Hair() : m_hair;
    if (hair == nullptr) {
        m_bodyShapeCount = 0;
        return;
    }
    hair->bodyShapes = shapes;
    m_bodyShapeCount = shapes != nullptr ? count : 0;
}

void CClothNuno3Part::SetStrands(ClothStrand* strands, uint32_t count)
{
    ClothHairState* hair = strands != nullptr ? Hair() : m_hair;
    if (hair == nullptr)
        return;
    hair->strands = strands;
    hair->strandCount = strands != nullptr ? count : 0;
}

void CClothNuno3Part::SetStrandParameters(const ClothStrandParameters& parameters)
{
    if (ClothHairState* hair = Hair())
        hair->parameters = parameters;
}

void CClothNuno3Part::SetAnchorPositions(const Vector4* anchors)
{
    ClothHairState* hair = anchors != nullptr ? Hair() : m_hair;
    if (hair != nullptr)
        hair->anchors = anchors;
}

bool CClothNuno3Part::PushToSurfacePlane(Vector4& node, const Vector4& point, const Vector4& normal, float margin)
{
    float h = Dot3(normal, point - node);
    if (h <= -margin)
        return false;
    if (h < 0.0f)
        h *= 1.0f - std::clamp(QuotientOrZero(-h, margin), 0.0f, 1.0f);
    node.x += normal.x * h;
    node.y += normal.y * h;
    node.z += normal.z * h;
    return true;
}

void CClothNuno3Part::UpdateStrandBases(bool useAlternate)
{
    const Vector4* positions = useAlternate && m_positionsB != nullptr ? m_positionsB : m_positions;
    if (positions == nullptr || m_hair == nullptr)
        return;
    for (uint32_t i = 0; i < m_hair->strandCount; ++i) {
        ClothStrand& s = m_hair->strands[i];
        const uint32_t middle = (uint32_t{s.root} + s.tip) / 2;
        if (s.nodes == nullptr || s.root >= s.nodeCount || s.tip >= s.nodeCount)
            continue;
        const uint32_t a = s.nodes[s.root], e = s.nodes[s.tip], m = s.nodes[middle];
        if (a >= m_nodeCount || e >= m_nodeCount || m >= m_nodeCount)
            continue;
        const Vector4& A = positions[a];
        const Vector4& E = positions[e];
        const Vector4& M = positions[m];
        const Vector4 d = A - E;
        const float q = Dot3(d, d);
        if (q <= kStrandTolerance) {
            s.axis = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        } else {
            const float q4 = q + d.w * d.w;
            s.axis = d * (1.0f / std::sqrt(q4));
        }
        s.length = std::sqrt(q);
        const Vector4 bend = (A + E) * 0.5f - M;
        Vector4 n = Cross3(bend, s.axis);
        if (Dot3(n, n) <= kStrandTolerance) {
            // A straight strand: +y, made square to the axis so that the
            // basis stays invertible (+z for a strand along y).
            n = Vector4{0.0f, 1.0f, 0.0f, 0.0f} - s.axis * s.axis.y;
            if (Dot3(n, n) <= kStrandTolerance)
                n = Vector4{0.0f, 0.0f, 1.0f, 0.0f} - s.axis * s.axis.z;
        }
        s.normal = Normalize3OrZero(n);
        Vector4 b = Cross3(s.axis, s.normal);
        s.binormal = Dot3(b, b) > kStrandTolerance ? Normalize3OrZero(b) : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        s.origin = E;
    }
}

Vector4 CClothNuno3Part::EvaluateStrandCurve(const ClothStrandCurve& curve, float s)
{
    if (curve.segmentCount == 0 || curve.segments == nullptr)
        return Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const int64_t last = int64_t{curve.segmentCount} - 1;
    const int64_t k = std::clamp<int64_t>(static_cast<int64_t>(std::floor(s)), 0, last);
    const float u = s - static_cast<float>(k);
    const ClothSplinePoint& seg = curve.segments[k];
    float out[3];
    for (int a = 0; a < 3; ++a) {
        const ClothSplineAxis& c = seg.axis[a];
        out[a] = ((c.d * u + c.c) * u + c.b) * u + c.a;
    }
    return Vector4{out[0], out[1], out[2], 1.0f};
}

void CClothNuno3Part::LayerStrands()
{
    if (m_hair == nullptr || m_hair->parameters.strands == 0 || m_hair->strandCount == 0 || m_positions == nullptr)
        return;
    UpdateStrandBases(false);
    Vector4* pos = m_positions;
    // A list position's node, or -1 when the list or the part has no such node.
    auto nodeAt = [this](const ClothStrand& s, int64_t j) -> int64_t {
        if (s.nodes == nullptr || j < 0 || j >= int64_t{s.nodeCount} || s.nodes[j] >= m_nodeCount)
            return -1;
        return s.nodes[j];
    };
    for (uint32_t i = 0; i < m_hair->strandCount; ++i) {
        ClothStrand& s = m_hair->strands[i];
        const int64_t tip = s.tip, first = s.compressFirst;
        const int64_t e = nodeAt(s, tip);
        if (e < 0)
            continue;
        const Vector4 E = pos[e];
        float d = 0.0f;
        for (int64_t j = tip - 1; j >= first; --j) {
            const int64_t n = nodeAt(s, j);
            if (n >= 0)
                d = std::max(d, Dot3(pos[n] - E, s.axis));
        }
        const float k = d > s.length - 1.0f ? (s.length - 1.0f) / d : 1.0f;
        if (d > 1.0f) {
            for (int64_t j = tip - 1; j >= first; --j) {
                const int64_t n = nodeAt(s, j);
                if (n < 0 || !IsMovable(static_cast<uint32_t>(n)))
                    continue;
                Vector4 local = StrandToLocal(s, pos[n]);
                local.x *= k;
                const float along = QuotientOrZero(static_cast<float>(j), static_cast<float>(tip - 1));
                local.z = std::min(local.z, std::clamp(along + 0.4f, 0.0f, 1.0f) * s.sideLimit);
                pos[n] = StrandToPart(s, local);
            }
        }
        // The curve through the compressed nodes, tip side first.
        ClothStrandCurve& curve = s.curve;
        uint32_t count = 0;
        if (curve.segments != nullptr) {
            for (int64_t j = tip - 1; j >= first && int64_t{count} < curve.capacity; --j) {
                const int64_t n = nodeAt(s, j);
                if (n < 0)
                    break;
                ClothSplinePoint& p = curve.segments[count++];
                p = ClothSplinePoint{};
                p.axis[0].a = pos[n].x;
                p.axis[1].a = pos[n].y;
                p.axis[2].a = pos[n].z;
            }
            BuildNaturalCubicSpline(curve.segments, count);
        }
        curve.segmentCount = count >= 2 ? count - 1 : 0;
    }
    // Layers: each node lies no lower than its strand's surface between the
    // neighbouring strands.
    for (uint32_t i = 0; i < m_hair->strandCount; ++i) {
        const ClothStrand& s = m_hair->strands[i];
        const int64_t tip = s.tip, first = s.compressFirst;
        for (int64_t r = int64_t{s.root} + 1; r <= s.layerEnd; ++r) {
            const int64_t n = nodeAt(s, r);
            if (n < 0 || !IsMovable(static_cast<uint32_t>(n)))
                continue;
            Vector4& p = pos[n];
            float best = FLT_MAX, bestF = 0.0f;
            int64_t bestJ = -1;
            for (int64_t j = tip - 2; j >= first; --j) {
                const int64_t a = nodeAt(s, j), b = nodeAt(s, j + 1);
                if (a < 0 || b < 0)
                    continue;
                const Vector4 ab = pos[b] - pos[a];
                const float q = Dot3(ab, ab);
                const float f = q > 0.0f ? std::clamp(Dot3(p - pos[a], ab) / q, 0.0f, 1.0f) : 0.0f;
                const Vector4 off = pos[a] + ab * f - p;
                const float dist = Dot3(off, off);
                if (dist < best) {
                    best = dist;
                    bestJ = j;
                    bestF = f;
                }
            }
            if (bestJ < 0 || best > kLayerDistanceBound * kLayerDistanceBound)
                continue;
            const float sp = static_cast<float>(tip - first - 1 - bestJ) - bestF;
            const Vector4 P = EvaluateStrandCurve(s.curve, sp);
            Vector4 side{0.0f, 0.0f, 1.0f, 0.0f};
            if (m_hair->strandCount > 1) {
                side = i + 1 < m_hair->strandCount ? EvaluateStrandCurve(m_hair->strands[i + 1].curve, sp) - P
                                             : P - EvaluateStrandCurve(m_hair->strands[i - 1].curve, sp);
            }
            const Vector4 normal = Normalize3OrZero(Cross3(side, StrandCurveTangent(s.curve, sp)));
            const Vector4 plane = P + normal * m_hair->parameters.layerOffset;
            const float w = Dot3(normal, plane - p);
            if (w > 0.0f) {
                p.x += normal.x * w;
                p.y += normal.y * w;
                p.z += normal.z * w;
            }
        }
    }
    // Straightened runs: the nodes between two ends spread evenly along the
    // line through them, keeping their offsets across it.
    for (uint32_t i = 0; i < m_hair->strandCount; ++i) {
        const ClothStrand& s = m_hair->strands[i];
        const int64_t f = s.straightenFirst, l = s.straightenLast;
        if (l - f + 1 <= 2)
            continue;
        const int64_t an = nodeAt(s, f), bn = nodeAt(s, l);
        if (an < 0 || bn < 0)
            continue;
        const Vector4 A = pos[an];
        const Vector4 ab = pos[bn] - A;
        const float q = Dot3(ab, ab);
        if (q <= kStrandTolerance)
            continue;
        const float L = std::sqrt(q);
        const Vector4 u = ab * (1.0f / L);
        for (int64_t j = f + 1; j < l; ++j) {
            const int64_t n = nodeAt(s, j);
            if (n < 0 || !IsMovable(static_cast<uint32_t>(n)))
                continue;
            const Vector4 rel = pos[n] - A;
            const float t = static_cast<float>(j - f) / static_cast<float>(l - f);
            Vector4 p = A + rel - u * Dot3(rel, u) + u * (t * L);
            p.w = A.w;
            pos[n] = p;
        }
    }
}

void CClothNuno3Part::ApplyAnchorLimits()
{
    if (m_hair == nullptr || (m_partFlags & ClothSolverFlag::kNodeRecordMode) == 0 || m_mesh == nullptr || m_mesh->nodeRecords == nullptr ||
        m_hair->anchors == nullptr || m_positions == nullptr)
        return;
    ProfileScope scope(m_profiler, ClothSolverScope::kAnchorLimits);
    const ClothStrandParameters& prm = m_hair->parameters;
    const float b = (2.0f - prm.radiusGain) * (prm.reach * 0.25f + 1.0f);
    const bool all = prm.anchorForAll != 0;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (!IsMovable(i))
            continue;
        const ClothNodeRecord& rec = m_mesh->nodeRecords[i];
        const uint32_t f = rec.flags;
        const float d = rec.weight;  // the anchor distance
        float r;
        if ((f & (ClothStrandFlag::kShapeAnchor | ClothStrandFlag::kShapeAnchorAveraged)) != 0) {
            float g = 1.0f;
            const ClothNodeBinding* binding = m_mesh->bindings != nullptr ? &m_mesh->bindings[i] : nullptr;
            if (binding != nullptr && binding->entryCount > 0 && m_hair->bodyShapes != nullptr) {
                const ClothBindingEntry& e = binding->entry[0];
                const uint32_t si = static_cast<uint32_t>(e.segment);
                if (si < m_bodyShapeCount) {
                    const ClothBodyShape& S = m_hair->bodyShapes[si];
                    if (e.axisPosition < 0.5f)
                        g = 1.0f - S.softness;
                    else if (S.next >= 0 && static_cast<uint32_t>(S.next) < m_bodyShapeCount)
                        g = 1.0f - m_hair->bodyShapes[S.next].softness;
                }
            }
            r = (all ? d : 1.0f) * std::min(g * g * b, 1.0f);
            if ((f & ClothStrandFlag::kShapeAnchorAveraged) != 0)
                r = (d + r) * 0.5f;
        } else {
            if (!all)
                continue;
            r = d;
        }
        r *= prm.anchorScale;
        const Vector4& anchor = m_hair->anchors[i];
        Vector4& p = m_positions[i];
        const Vector4 off = p - anchor;
        const float q = Dot3(off, off);
        if (q > r * r) {
            const float scale = r / std::sqrt(q);
            p = Vector4{anchor.x + off.x * scale, anchor.y + off.y * scale, anchor.z + off.z * scale, anchor.w};
        }
    }
}

namespace {

constexpr float kSpreadWeight = 0.6f;
constexpr float kStrandDegrees = 3.14159265358979f / 180.0f;

// The shape's radius at axial fraction t of its length.
float BodyShapeRadius(const ClothBodyShape& S, float t)
{
    const float sigma = S.split;
    if (t > sigma) {
        const float w = QuotientOrZero(t - sigma, 1.0f - sigma);
        return (1.0f - w) * S.radiusSplit + w * S.radiusTip;
    }
    const float w = QuotientOrZero(t, sigma);
    return (1.0f - w) * S.radiusBase + w * S.radiusSplit;
}

// v turned by `angle` about the unit `axis`.
Vector4 RotateAbout(const Vector4& v, const Vector4& axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + Cross3(axis, v) * s + axis * (Dot3(axis, v) * (1.0f - c));
}

}  // namespace

const ClothBodyShape* CClothNuno3Part::BodyShapeAt(int64_t index) const
{
    if (m_hair == nullptr || m_hair->bodyShapes == nullptr || index < 0 || index >= int64_t{m_bodyShapeCount})
        return nullptr;
    return &m_hair->bodyShapes[index];
}

bool CClothNuno3Part::BodyShapeExcluded(uint32_t node) const
{
    return !IsMovable(node) || (m_mesh->nodeRecords[node].flags & ClothStrandFlag::kNoBodyShapes) != 0;
}

void CClothNuno3Part::ApplyBodyShapes()
{
    if (m_hair == nullptr || m_hair->parameters.bodyShapes == 0 || m_hair->bodyShapes == nullptr || m_bodyShapeCount == 0 || m_mesh == nullptr ||
        m_mesh->nodeRecords == nullptr || m_mesh->bindings == nullptr || m_positions == nullptr)
        return;
    ProfileScope scope(m_profiler, ClothSolverScope::kBodyShapes);
    BodyShapeLimits();
    BodyShapeSpread();
    BodyShapeCaps();
}

void CClothNuno3Part::BodyShapeLimits()
{
    const ClothStrandParameters& prm = m_hair->parameters;
    const float G = prm.reach;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (BodyShapeExcluded(i))
            continue;
        ClothNodeBinding& binding = m_mesh->bindings[i];
        const int32_t count = std::clamp(binding.entryCount, 0, 2);
        if (count == 0)
            continue;
        Vector4& node = m_positions[i];
        float best = FLT_MAX;
        binding.nearestShape = binding.entry[0].segment;
        float soft = 0.0f;
        bool softSet = false;
        for (int32_t j = 0; j < count; ++j) {
            const ClothBindingEntry& e = binding.entry[j];
            const ClothBodyShape* shape = BodyShapeAt(e.segment);
            if (shape == nullptr)
                continue;
            const ClothBodyShape& S = *shape;
            const bool hasPrevious = S.previous >= 0, hasNext = S.next >= 0;
            const Vector4 local = Transform4(node, S.toLocal);
            float X = local.x;
            const float Y = local.y, Z = local.z;
            const float rho2 = Y * Y + Z * Z;
            const float d2 = X * X + rho2;
            if (rho2 <= kStrandTolerance)
                continue;  // on the axis: no radial direction
            const float rho = std::sqrt(rho2);
            float dy = Y / rho, dz = Z / rho;
            const float base = e.radialDistance, reference = e.localRadius;
            const float u = std::clamp(QuotientOrZero(base - reference, S.maxRadius - reference), 0.0f, 1.0f);
            if (j == 0) {
                const float reach = (S.reachFactor * 0.5f + 1.0f) * G + 2.0f * S.maxRadius * u;
                float upper = e.axisCoord + reach, lower = e.axisCoord - reach;
                const float k = QuotientOrZero(rho * 0.5f, S.maxRadius) * (u + 1.0f);
                if (hasNext)
                    upper = std::min(upper, (k + 1.0f) * (G + S.length));
                if (hasPrevious) {
                    float b = -((std::max(0.0f, S.softness - 0.3f) + k) * (G + S.length));
                    if (e.axisPosition < 0.5f)
                        b = b * u * 3.0f + S.lowerBoundOffset;
                    lower = std::max(lower, b);
                }
                const float clamped = std::min(std::max(X, lower), upper);
                if (hasNext && clamped - lower < 2.0f) {
                    soft = std::clamp(1.0f - (clamped - lower) * 0.5f, 0.0f, 1.0f);
                    softSet = true;
                }
                if (clamped != X) {
                    X = clamped;
                    node = Transform4(Vector4{X, Y, Z, local.w}, S.toPart);
                }
            }
            const float a = std::clamp(X, 0.0f, std::max(S.length, 0.0f));
            const float excess = std::fabs(X - a);
            const bool out = excess > 0.0f;
            const float t = std::clamp(QuotientOrZero(a, S.length), 0.0f, 1.0f);
            float R = BodyShapeRadius(S, t);
            if (hasPrevious && softSet)
                R *= soft * 0.2f + 1.0f;
            if (j == 0) {
                const float Rc = std::min(std::max(R, (2.0f - prm.radiusGain) * base), S.maxRadius);
                if (Rc < rho)
                    node = Transform4(Vector4{X, dy * Rc, dz * Rc, 1.0f}, S.toPart);
            }
            if (d2 < best) {
                binding.nearestShape = e.segment;
                binding.nearestRadius = R;
                best = d2;
            }
            if (!(rho < R * prm.surfaceScale))
                continue;
            const float e4 = e.direction[0], e5 = e.direction[1];
            const float along = dy * e4 + dz * e5;
            if (along < 0.0f) {
                const float ny = dy + e4 * along, nz = dz + e5 * along;
                const float q = ny * ny + nz * nz;
                if (q > kStrandTolerance) {
                    const float inv = 1.0f / std::sqrt(q);
                    dy = ny * inv;
                    dz = nz * inv;
                } else {
                    dy = e4;
                    dz = e5;
                }
            }
            Vector4 n{X - a, dy * rho, dz * rho, 0.0f};
            n = Dot3(n, n) > kStrandTolerance ? Normalize3OrZero(n) : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
            const float margin = R * 0.1f;
            const Vector4 surface = TransformPoint(Vector4{a + n.x * R, n.y * R, n.z * R, 1.0f}, S.toPart);
            if (PushToSurfacePlane(node, surface, Turn(n, S.toPart), margin))
                m_nodeScratch[i] |= ClothStrandFlag::kBodyContact;
            if (j != 0 || (a + n.x * R < -0.25f * R && !hasPrevious))
                continue;
            float L = 1.0f;
            if (out)
                L = (S.softness > 0.0f ? 1.0f - S.softness : 1.0f) *
                    (1.0f - std::clamp(QuotientOrZero(excess, R), 0.0f, 1.0f) * 0.7f);
            const Vector4 point = TransformPoint(Vector4{a, e4 * R * L, e5 * R * L, 1.0f}, S.toPart);
            if (PushToSurfacePlane(node, point, Turn(Vector4{0.0f, e4, e5, 0.0f}, S.toPart), margin))
                m_nodeScratch[i] |= ClothStrandFlag::kBodyContact;
        }
    }
}

void CClothNuno3Part::BodyShapeSpread()
{
    const float phi = m_hair->parameters.spreadDegrees * kStrandDegrees;
    const float cphi = FastCos(phi);
    const float ch = std::cos(phi * 0.5f), sh = std::sin(phi * 0.5f);
    for (uint32_t k = 0; k < m_distanceCount; ++k) {
        const ClothDistanceConstraint& c = m_distance[k];
        if (c.kind != 0 || c.a >= m_nodeCount || c.b >= m_nodeCount)
            continue;
        const uint32_t ia = c.a, ib = c.b;
        if (((m_nodeScratch[ia] | m_nodeScratch[ib]) & ClothStrandFlag::kBodyContact) == 0)
            continue;
        if (BodyShapeExcluded(ia) || BodyShapeExcluded(ib))
            continue;
        const ClothNodeBinding& ba = m_mesh->bindings[ia];
        const ClothNodeBinding& bb = m_mesh->bindings[ib];
        if (ba.entryCount <= 0 || bb.entryCount <= 0 || ba.entry[0].segment != bb.entry[0].segment)
            continue;
        const ClothBodyShape* shape = BodyShapeAt(ba.entry[0].segment);
        if (shape == nullptr)
            continue;
        const ClothBodyShape& S = *shape;
        if (S.previous < 0 && ba.entry[0].axisPosition < 0.5f && bb.entry[0].axisPosition < 0.5f)
            continue;
        const Vector4 la = TransformPoint(m_positions[ia], S.toLocal);
        const Vector4 lb = TransformPoint(m_positions[ib], S.toLocal);
        const float ra = std::sqrt(la.y * la.y + la.z * la.z), rb = std::sqrt(lb.y * lb.y + lb.z * lb.z);
        if (ra <= kStrandTolerance || rb <= kStrandTolerance)
            continue;
        const float ay = la.y / ra, az = la.z / ra, by = lb.y / rb, bz = lb.z / rb;
        const float dot = ay * by + az * bz;
        if (!(dot < cphi))
            continue;
        float my = ay + by, mz = az + bz;
        const float mq = my * my + mz * mz;
        if (mq <= kStrandTolerance)
            continue;
        const float inv = 1.0f / std::sqrt(mq);
        my *= inv;
        mz *= inv;
        // m turned by +phi/2 and -phi/2.
        const float py = my * ch - mz * sh, pz = my * sh + mz * ch;
        const float ny = my * ch + mz * sh, nz = -my * sh + mz * ch;
        const bool aTurnsBack = az * my - ay * mz <= 0.0f;
        const float ty[2] = {aTurnsBack ? ny : py, aTurnsBack ? py : ny};
        const float tz[2] = {aTurnsBack ? nz : pz, aTurnsBack ? pz : nz};
        const float weight = std::clamp(cphi - dot, 0.0f, 1.0f) * kSpreadWeight;
        const uint32_t nodes[2] = {ia, ib};
        const float radii[2] = {ra, rb};
        const Vector4 locals[2] = {la, lb};
        for (int s = 0; s < 2; ++s) {
            const Vector4 change{0.0f, radii[s] * ty[s] - locals[s].y, radii[s] * tz[s] - locals[s].z, 0.0f};
            const Vector4 moved = Turn(change, S.toPart) * weight;
            Vector4& p = m_positions[nodes[s]];
            p.x += moved.x;
            p.y += moved.y;
            p.z += moved.z;
        }
    }
}

void CClothNuno3Part::BodyShapeCaps()
{
    const float cos10 = std::cos(10.0f * kStrandDegrees), cos30 = std::cos(30.0f * kStrandDegrees);
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (BodyShapeExcluded(i) || m_mesh->bindings[i].entryCount <= 0)
            continue;
        const ClothBodyShape* shape = BodyShapeAt(m_mesh->bindings[i].nearestShape);
        if (shape == nullptr || shape->previous < 0)
            continue;
        const ClothBodyShape& S = *shape;
        const Vector4 local = TransformPoint(m_positions[i], S.toLocal);
        const bool baseCap = local.x <= S.length * 0.5f;
        const float c = baseCap ? 0.0f : S.length;
        const float R = baseCap ? S.radiusBase : S.radiusTip;
        Vector4 v{local.x - c, local.y, local.z, 0.0f};
        const float vl = Length3(v);
        if (!(vl < 1.6f * R))
            continue;
        const int32_t down = m_mesh->nodeRecords[i].parent;
        if (down >= 0 && static_cast<uint32_t>(down) < m_nodeCount && vl > kStrandTolerance) {
            const uint32_t q = static_cast<uint32_t>(down);
            const Vector4 lq = TransformPoint(m_positions[q], S.toLocal);
            Vector4 w{lq.x - c, lq.y, lq.z, 0.0f};
            const float wl = Length3(w);
            if (wl > kStrandTolerance) {
                const float cosBeta = std::clamp(Dot3(v, w) / (vl * wl), -1.0f, 1.0f);
                const Vector4 axis = Normalize3OrZero(Cross3(v, w));
                if (cosBeta < cos10 && Dot3(axis, axis) > 0.0f) {
                    const float p = std::min((cos10 - cosBeta) / (cos10 - cos30), 1.0f);
                    const float beta = std::acos(cosBeta);
                    const float half = (beta - (20.0f * p + 10.0f) * kStrandDegrees) * p * 0.25f;
                    v = RotateAbout(v, axis, 2.0f * half);
                    w = RotateAbout(w, axis, -2.0f * half);
                    m_positions[i] = TransformPoint(Vector4{v.x + c, v.y, v.z, 1.0f}, S.toPart);
                    if (IsMovable(q))
                        m_positions[q] = TransformPoint(Vector4{w.x + c, w.y, w.z, 1.0f}, S.toPart);
                }
            }
        }
        if (m_hair->anchors == nullptr)
            continue;
        const Vector4 K = Math::WithW(S.toPart.r[3], 1.0f);
        const Vector4 toAnchor = m_hair->anchors[i] - K;
        if (Dot3(toAnchor, toAnchor) <= kStrandTolerance)
            continue;
        const Vector4 dir = Normalize3OrZero(toAnchor);
        const Vector4 plane = K + dir * (0.95f * R);
        const float h = Dot3(dir, plane - m_positions[i]);
        if (h > 0.0f) {
            m_positions[i].x += dir.x * h;
            m_positions[i].y += dir.y * h;
            m_positions[i].z += dir.z * h;
        }
    }
}

void CClothNuno3Part::PostStep()
{
    LayerStrands();
    ApplyBodyShapes();
    ApplyAnchorLimits();
}

}  // namespace qmgl
