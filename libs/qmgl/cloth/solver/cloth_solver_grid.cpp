// Grid cloth set-up of the solver part: every constraint derives from the
// grid links (left, right, up, down) and the rest lengths to the right and
// lower neighbours.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kGridEpsilon = 1.1920929e-5f;     // lengths this short have no direction
constexpr float kDisplacementPerRest = 1.2f;      // step limit per mean constraint length
constexpr float kDistanceWeight = 0.5f;
constexpr float kMiddleWeight = -1.0f;

bool InRange(int32_t link, uint32_t n)
{
    return link >= -1 && link < static_cast<int64_t>(n);
}

bool InsideRanges(const ClothGridSource& s, uint32_t node)
{
    for (uint32_t k = 0; k < s.rangeCount; ++k) {
        if (node >= s.ranges[2 * k] && node <= s.ranges[2 * k + 1])
            return true;
    }
    return false;
}

Vector4 Rest(const ClothGridSource& s, int32_t node)
{
    return Math::WithW(s.rest[node], 0.0f);
}

void StoreAxis(float* out, const Vector4& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

bool ClothGridSourceUsable(const ClothGridSource& s)
{
    const uint32_t n = s.nodeCount;
    if (n > kClothSolverMaximumNodes || s.fixedCount > n || (n != 0 && (s.rest == nullptr || s.nodes == nullptr)))
        return false;
    if ((s.rangeCount != 0 && s.ranges == nullptr) || (s.longRangeCount != 0 && s.longRange == nullptr) ||
        (s.attachPairCount != 0 && s.attachPairs == nullptr))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const NunvNodeLinks& l = s.nodes[i];
        if (!InRange(l.left, n) || !InRange(l.right, n) || !InRange(l.up, n) || !InRange(l.down, n))
            return false;
    }
    for (uint32_t k = 0; k < s.rangeCount; ++k) {
        if (s.ranges[2 * k] > s.ranges[2 * k + 1] || s.ranges[2 * k + 1] >= n)
            return false;
    }
    for (uint32_t k = 0; k < s.longRangeCount; ++k) {
        const ClothLongRangeSource& r = s.longRange[k];
        if (r.node < 0 || static_cast<uint32_t>(r.node) >= n || r.anchor < 0 || static_cast<uint32_t>(r.anchor) >= n)
            return false;
    }
    for (uint32_t k = 0; k < s.attachPairCount; ++k) {
        if (s.attachPairs[k].node < 0 || static_cast<uint32_t>(s.attachPairs[k].node) >= n)
            return false;
    }
    return true;
}

void CClothNuno3Part::InitGridPositions(const ClothGridSource& s)
{
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        m_positions[i] = Math::WithW(s.rest[i], 1.0f);
        m_velocities[i] = Vector4{};
        m_previous[i] = m_positions[i];
        if (m_positionsB != m_positions)
            m_positionsB[i] = m_positions[i];
    }
    UpdateBounds();
}

void CClothNuno3Part::BuildGridDepth(const ClothGridSource& s)
{
    const uint32_t n = m_nodeCount;
    m_fixedFound = 0;
    for (uint32_t i = 0; i < n; ++i) {
        m_depth[i] = -1;
        m_nodeScratch[i] = 0;
    }
    for (uint32_t i = 0; i < n && m_fixedFound < s.fixedCount; ++i) {
        if (InsideRanges(s, i))
            continue;
        m_fixedNodes[m_fixedFound++] = i;
        m_depth[i] = 0;
        m_nodeScratch[i] = i;
    }
    // Rings: each level's nodes, in index order, pass the next depth and
    // their origin to their unreached neighbours. The per-node cell words
    // are free during set-up and hold the queue of reached nodes.
    auto* queue = reinterpret_cast<uint32_t*>(m_nodeCellMask);
    uint32_t levelBegin = 0;
    uint32_t queued = 0;
    for (uint32_t k = 0; k < m_fixedFound; ++k)
        queue[queued++] = m_fixedNodes[k];
    int32_t level = 0;
    int32_t maxDepth = -1;
    while (levelBegin < queued) {
        const uint32_t levelEnd = queued;
        std::sort(queue + levelBegin, queue + levelEnd);
        maxDepth = level;
        for (uint32_t q = levelBegin; q < levelEnd; ++q) {
            const uint32_t node = queue[q];
            const NunvNodeLinks& l = s.nodes[node];
            for (const int32_t next : {l.up, l.down, l.left, l.right}) {
                if (next < 0 || m_depth[next] != -1)
                    continue;
                m_depth[next] = level + 1;
                m_nodeScratch[next] = m_nodeScratch[node];
                queue[queued++] = static_cast<uint32_t>(next);
            }
        }
        levelBegin = levelEnd;
        ++level;
    }
    std::memset(m_nodeCellMask, 0, sizeof(int32_t) * uint64_t{n});
    // A grid without fixed nodes would get a limit of 0, which the inertia
    // transfer divides by: at least 1.
    m_depthLimit = std::max((maxDepth + 2) / 2, 1);
}

void CClothNuno3Part::BuildGridDistanceConstraints(const ClothGridSource& s)
{
    uint32_t count = 0;
    double total = 0.0;
    const auto add = [&](uint32_t a, int32_t b, float rest, uint16_t kind) {
        if (!IsMovable(a) && !IsMovable(static_cast<uint32_t>(b)))
            return;
        MakeDistance(&m_distance[count++], a, static_cast<uint32_t>(b), rest, kind);
        total += rest;
    };
    for (uint32_t j = 0; j < m_nodeCount; ++j) {
        const NunvNodeLinks& l = s.nodes[j];
        if (l.right != -1)
            add(j, l.right, l.rightLength, ClothDistanceKind::kHorizontal);
        if (l.up != -1 && s.nodes[l.up].right != -1) {
            const NunvNodeLinks& u = s.nodes[l.up];
            add(j, u.right, std::sqrt(u.rightLength * u.rightLength + u.downLength * u.downLength),
                ClothDistanceKind::kDiagonal);
        }
        if (l.down != -1)
            add(j, l.down, l.downLength, ClothDistanceKind::kVertical);
    }
    m_distanceCount = count;
    if (count != 0)
        m_stepDisplacementLimit = kDisplacementPerRest * static_cast<float>(total / count);
}

void CClothNuno3Part::BuildGridBendConstraints(const ClothGridSource& s)
{
    uint32_t count = 0;
    const auto add = [&](int32_t a, int32_t b, uint32_t c) {
        if (MakeBend(&m_bend[count], static_cast<uint32_t>(a), static_cast<uint32_t>(b), c, Rest(s, a), Rest(s, b),
                     Rest(s, static_cast<int32_t>(c))))
            ++count;
    };
    for (uint32_t c = 0; c < m_nodeCount; ++c) {
        const NunvNodeLinks& l = s.nodes[c];
        if (l.left != -1 && l.right != -1)
            add(l.left, l.right, c);
        if (l.down != -1 && s.nodes[l.down].left != -1 && l.up != -1 && s.nodes[l.up].right != -1)
            add(s.nodes[l.down].left, s.nodes[l.up].right, c);
        if (l.up != -1 && l.down != -1)
            add(l.up, l.down, c);
    }
    m_bendCount = count;
}

void CClothNuno3Part::BuildGridTriangles(const ClothGridSource& s)
{
    uint32_t count = 0;
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c, uint16_t kind) {
        MakeTriangle(&m_triangles[count++], a, b, c, kind);
    };
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const NunvNodeLinks& l = s.nodes[i];
        if (l.up == -1 || s.nodes[l.up].right == -1)
            continue;
        const auto up = static_cast<uint32_t>(l.up);
        const auto upRight = static_cast<uint32_t>(s.nodes[l.up].right);
        add(i, up, upRight, 0);
        if (l.right != -1)
            add(i, upRight, static_cast<uint32_t>(l.right), 1);
    }
    m_triangleCount = count;
    std::memset(m_nodeScratch, 0, sizeof(uint32_t) * uint64_t{m_nodeCount});
}

void CClothNuno3Part::MakeDistance(ClothDistanceConstraint* out, uint32_t a, uint32_t b, float rest,
                                   uint16_t kind) const
{
    out->a = static_cast<uint16_t>(a);
    out->b = static_cast<uint16_t>(b);
    out->wa = IsMovable(a) ? -kDistanceWeight : 0.0f;
    out->wb = IsMovable(b) ? kDistanceWeight : 0.0f;
    out->rest = rest;
    out->flags = static_cast<uint16_t>((out->wa != 0.0f ? 1 : 0) | (out->wb != 0.0f ? 2 : 0));
    out->kind = kind;
}

bool CClothNuno3Part::MakeBend(ClothBendConstraint* out, uint32_t a, uint32_t b, uint32_t c, const Vector4& pa,
                               const Vector4& pb, const Vector4& pc) const
{
    const bool ma = IsMovable(a);
    const bool mb = IsMovable(b);
    const bool mc = IsMovable(c);
    if (!ma && !mb && !mc)
        return false;
    out->a = static_cast<uint16_t>(a);
    out->b = static_cast<uint16_t>(b);
    out->c = static_cast<uint16_t>(c);
    out->wa = ma ? kDistanceWeight : 0.0f;
    out->wb = mb ? kDistanceWeight : 0.0f;
    out->wc = mc ? kMiddleWeight : 0.0f;
    out->flags = static_cast<uint16_t>((ma ? ClothBendFlag::kEndA : 0) | (mb ? ClothBendFlag::kEndB : 0) |
                                       (mc ? ClothBendFlag::kMiddle : 0) |
                                       (!mc && (!ma || !mb) ? ClothBendFlag::kAnchored : 0));
    const Vector4 middle = Math::WithW(pc, 0.0f);
    const Vector4 centroid = (Math::WithW(pa, 0.0f) + Math::WithW(pb, 0.0f) + middle) * (1.0f / 3.0f);
    out->rest = Math::Vector3LengthSquared(middle - centroid);
    return true;
}

void CClothNuno3Part::MakeTriangle(ClothTriangle* out, uint32_t a, uint32_t b, uint32_t c, uint16_t kind) const
{
    out->a = static_cast<uint16_t>(a);
    out->b = static_cast<uint16_t>(b);
    out->c = static_cast<uint16_t>(c);
    // The shallowest vertex names the owner; ties go to the later one.
    uint32_t best = m_depth[b] <= m_depth[a] ? b : a;
    best = m_depth[c] <= m_depth[best] ? c : best;
    out->owner = static_cast<uint16_t>(m_nodeScratch[best]);
    out->flags = static_cast<uint16_t>((IsMovable(a) ? 1 : 0) | (IsMovable(b) ? 2 : 0) | (IsMovable(c) ? 4 : 0));
    out->kind = kind;
}

bool CClothNuno3Part::BuildGridLongRange(const ClothGridSource& s)
{
    if (s.longRangeCount != 0) {
        for (uint32_t k = 0; k < s.longRangeCount; ++k) {
            const ClothLongRangeSource& r = s.longRange[k];
            m_longRange[k] = {static_cast<uint16_t>(r.node), static_cast<uint16_t>(r.anchor),
                              r.maxDistance * r.maxDistance};
        }
        m_longRangeCount = s.longRangeCount;
        return true;
    }
    const uint32_t capacity = m_nodeCount - std::min(m_fixedCount, m_nodeCount);
    m_longRangeCount = 0;
    if (capacity == 0)
        return true;
    auto* array = static_cast<ClothLongRangeConstraint*>(GetSet()->GetAllocator()->AllocateAligned(
        uint64_t{capacity} * sizeof(ClothLongRangeConstraint), 8, &kClothTag));
    if (array == nullptr)
        return false;
    m_longRange = array;
    m_partFlags |= ClothSolverFlag::kOwnsLongRange;
    uint32_t written = 0;
    for (uint32_t r = 0; r < s.rangeCount; ++r) {
        for (uint32_t k = s.ranges[2 * r]; k <= s.ranges[2 * r + 1]; ++k) {
            // Ranges that overlap or outnumber the declared movable nodes
            // would run past the array: the rest is dropped.
            if (written == capacity)
                break;
            uint32_t anchor = 0;
            float best = FLT_MAX;
            for (uint32_t f = 0; f < m_fixedFound; ++f) {
                const float d = Math::Vector3LengthSquared(Rest(s, static_cast<int32_t>(k)) -
                                                           Rest(s, static_cast<int32_t>(m_fixedNodes[f])));
                if (d < best) {
                    best = d;
                    anchor = m_fixedNodes[f];
                }
            }
            m_longRange[written++] = {static_cast<uint16_t>(k), static_cast<uint16_t>(anchor), best};
        }
    }
    m_longRangeCount = written;
    return true;
}

void CClothNuno3Part::BuildGridAngleFrames(const ClothGridSource& s)
{
    m_angleFrameCount = 0;
    if (s.angleLimitMarker >= 0 || m_angleFrames == nullptr)
        return;
    float scale = 2.0f * static_cast<float>(m_depthLimit);
    if (std::fabs(scale) <= kGridEpsilon)
        scale = 1.0f;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const NunvNodeLinks& l = s.nodes[i];
        if (l.down == -1 || !IsMovable(static_cast<uint32_t>(l.down)))
            continue;
        const Vector4 p = Rest(s, static_cast<int32_t>(i));
        Vector4 direction = Rest(s, l.down) - p;
        const float length = clothmath::Length3(direction);
        direction = length > kGridEpsilon ? direction * (1.0f / length) : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        Vector4 axis1{1.0f, 0.0f, 0.0f, 0.0f};
        Vector4 axis2{0.0f, 0.0f, 1.0f, 0.0f};
        if (l.right == -1 && l.left == -1) {
            Math::PerpendicularPair(&axis1, &axis2, direction);
        } else {
            const Vector4 edge = l.right != -1 ? Rest(s, l.right) - p : p - Rest(s, l.left);
            const float edgeLength = clothmath::Length3(edge);
            if (edgeLength > kGridEpsilon) {
                axis2 = clothmath::Normalize3OrZero(Math::Cross3(edge * (1.0f / edgeLength), direction));
                axis1 = clothmath::Normalize3OrZero(Math::Cross3(direction, axis2));
            }
        }
        ClothAngleFrame& f = m_angleFrames[m_angleFrameCount++];
        f.node = static_cast<uint16_t>(i);
        f.lower = static_cast<uint16_t>(l.down);
        StoreAxis(f.axis1, axis1);
        StoreAxis(f.direction, direction);
        StoreAxis(f.axis2, axis2);
        f.weight = std::clamp(static_cast<float>(m_depth[l.down]) / scale, 0.0f, 1.0f);
    }
    SetAngleLimits(m_parameters.angleLimits, m_parameters.angleLimitScale);
}

void CClothNuno3Part::SetAngleLimits(const float* limits, float scale)
{
    if (m_angleFrameCount == 0 || ClothAngleLimitsOpen(limits))
        m_partFlags &= ~ClothSolverFlag::kAngleLimits;
    else
        m_partFlags |= ClothSolverFlag::kAngleLimits;
    for (uint32_t i = 0; i < m_angleFrameCount; ++i) {
        ClothAngleFrame& f = m_angleFrames[i];
        for (uint32_t k = 0; k < 4; ++k)
            f.limits[k] = ClothFrameAngleLimit(limits[k], scale, f.weight);
    }
}

void CClothNuno3Part::CopyGridAttachPairs(const ClothGridSource& s)
{
    m_attachPairCount = s.attachPairCount;
    if (s.attachPairCount != 0)
        std::memcpy(m_attachPairs, s.attachPairs, sizeof(ClothAttachPair) * uint64_t{s.attachPairCount});
}

bool CClothNuno3Part::IsFirstRowRing(const ClothGridSource& s) const
{
    for (uint32_t f = 0; f < m_fixedFound; ++f) {
        const int32_t start = static_cast<int32_t>(m_fixedNodes[f]);
        int32_t node = s.nodes[start].right;
        // A walk longer than the node count is a loop that misses the start.
        for (uint32_t steps = 0; node != -1 && steps < m_nodeCount; ++steps) {
            if (node == start)
                return true;
            node = s.nodes[node].right;
        }
    }
    return false;
}

void CClothNuno3Part::BuildOrderList(const ClothGridSource& s)
{
    if ((m_partFlags & ClothSolverFlag::kNodeRecordMode) != 0 || m_nodeCount == 0)
        return;
    if (m_orderList == nullptr) {
        m_orderList = static_cast<int32_t*>(
            GetSet()->GetAllocator()->AllocateAligned(sizeof(int32_t) * uint64_t{m_nodeCount}, 4, &kClothTag));
        if (m_orderList == nullptr)
            return;
    }
    uint32_t count = 0;
    if (IsFirstRowRing(s)) {
        m_partFlags = (m_partFlags | ClothSolverFlag::kFirstRowRing) & ~ClothSolverFlag::kFirstRowOpen;
        m_orderList[count++] = 0;
        for (int32_t node = s.nodes[0].right; node > 0 && count < m_nodeCount; node = s.nodes[node].right)
            m_orderList[count++] = node;
    } else {
        m_partFlags |= ClothSolverFlag::kFirstRowOpen;
        int32_t node = 0;
        for (uint32_t steps = 0; steps < m_nodeCount; ++steps) {
            if (IsMovable(static_cast<uint32_t>(node)))
                m_orderList[count++] = node;
            node = s.nodes[node].down;
            if (node <= 0)
                break;
        }
    }
    m_orderCount = count;
    if (count != 0)
        m_partFlags |= ClothSolverFlag::kOwnsOrderList;
    else
        m_partFlags &= ~ClothSolverFlag::kOwnsOrderList;
}

}  // namespace qmgl
