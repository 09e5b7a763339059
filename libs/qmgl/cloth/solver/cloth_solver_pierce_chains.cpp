// What the node tests leave behind after a capsule passed through the
// cloth: whole chains pulled back towards their last good node, pinned
// roots that yield to capsules, and links stretched apart by the pushes.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kChainPull = 0.98f;          // of the way to the chain's target node
constexpr uint32_t kPiercedContactBit = 1u << 1;
constexpr uint32_t kTouchedContactBit = 1u;
constexpr float kChainTolerance = 1.1920929e-05f;
constexpr float kSquashDepthScale = 0.1f;   // depth / 10, clamped to [0, 1]
constexpr float kSquashShare = 0.2f;
constexpr int32_t kSquashFirstJoint = 3;    // joints 0-2 and 9 hold the root's own shapes
constexpr int32_t kSquashSkippedJoint = 9;
constexpr float kStretchBase = 1.3f;
constexpr float kStretchGain = 0.2f;
constexpr float kContinuationStep = 0.1f;
constexpr float kFastMotion = 75.0f;        // units per second

int32_t NextInChain(const NunvNodeLinks& l, bool alongRight)
{
    return alongRight ? l.right : l.down;
}

}  // namespace

void CClothNuno3Part::SetChainHeads(const uint32_t* heads, uint32_t count)
{
    m_chainHeads = count != 0 ? heads : nullptr;
    m_chainHeadCount = heads != nullptr ? count : 0;
}

void CClothNuno3Part::PullPiercedChains()
{
    if (m_nodeCount == 0)
        return;
    int64_t carried = -1;  // the position the last pulled chain ended at
    if (m_links == nullptr) {
        // Mesh parts pull along their chains, which run from root to tip
        // like the grid's down chains.
        if (m_mesh == nullptr)
            return;
        for (uint32_t c = 0; c < m_mesh->chainCount; ++c) {
            const ClothMeshChain& chain = m_mesh->chains[c];
            if (chain.nodeCount == 0 || chain.nodes == nullptr || chain.nodes[0] >= m_nodeCount)
                continue;
            PullChain(static_cast<int32_t>(chain.nodes[0]), false, &carried, [&chain, this](int32_t, int64_t k) {
                const uint64_t at = static_cast<uint64_t>(k) + 1;
                return at < chain.nodeCount && chain.nodes[at] < m_nodeCount ? static_cast<int32_t>(chain.nodes[at])
                                                                            : -1;
            });
        }
        return;
    }
    const bool alongRight = (m_partFlags & ClothSolverFlag::kFirstRowOpen) != 0;
    const uint32_t headCount = m_chainHeads != nullptr ? m_chainHeadCount : m_nodeCount;
    for (uint32_t h = 0; h < headCount; ++h) {
        uint32_t s = h;
        if (m_chainHeads != nullptr) {
            s = m_chainHeads[h];
            if (s >= m_nodeCount)
                continue;
        } else if ((alongRight ? m_links[s].left : m_links[s].up) != -1) {
            continue;
        }
        PullChain(static_cast<int32_t>(s), alongRight, &carried,
                  [this, alongRight](int32_t node, int64_t) { return NextInChain(m_links[node], alongRight); });
    }
}

template <typename Next>
void CClothNuno3Part::PullChain(int32_t s, bool alongRight, int64_t* carried, Next next)
{
    // First walk: the chain's length and its first and last pierced
    // positions. A walk that meets its head again, or runs longer than
    // the part has nodes (links that loop elsewhere), is dropped.
    int64_t first = -1, last = -1, count = 0;
    for (int32_t node = s; node != -1;) {
        if (count == m_nodeCount)
            return;
        if ((m_nodeScratch[node] & kPiercedContactBit) != 0 || count == *carried - 1) {
            if (first < 0)
                first = count;
            last = count;
        }
        node = next(node, count);
        ++count;
        if (node == s)
            return;
    }
    if (first < 0)
        return;
    const int64_t tail = count - last - 1;
    bool towardsFirst;
    if (!alongRight)
        towardsFirst = !IsMovable(static_cast<uint32_t>(s)) || tail < first;
    else
        towardsFirst = first > tail;
    const int64_t targetAt = towardsFirst ? first : last;
    const int64_t from = towardsFirst ? first : 0;
    const int64_t to = towardsFirst ? count - 1 : last;
    *carried = targetAt;
    // Second walk: the target, then the pulls.
    int32_t target = s;
    for (int64_t k = 0; k < targetAt; ++k)
        target = next(target, k);
    const Vector4 goal = m_positions[target];
    int32_t node = s;
    for (int64_t k = 0; k <= to; node = next(node, k), ++k) {
        if (k < from || node == target)
            continue;
        const Vector4 pull = goal - m_positions[node];
        if (m_pushDirections != nullptr)
            m_pushDirections[node] = pull;
        m_positions[node] = m_positions[node] + pull * kChainPull;
        m_nodeScratch[node] |= kClothRayPushBit;
    }
}

void CClothNuno3Part::RootSquash(uint32_t count, ClothSolverShapeRecord* colliders)
{
    const uint32_t f = m_partFlags;
    if ((f & ClothSolverFlag::kAlwaysLimitDisplacement) == 0 || colliders == nullptr ||
        ((f & ClothSolverFlag::kNotLastSubstep) != 0 && (f & ClothSolverFlag::kGlobalOption) == 0))
        return;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (IsMovable(i))
            continue;
        float depth = 0.0f;
        for (uint32_t k = 0; k < count; ++k) {
            ClothSolverShapeRecord& c = colliders[k];
            const ClothShapeInstance* shape = GetShape(k);
            if (c.type != ClothSolverShapeType::kCapsule || shape == nullptr || shape->source == nullptr)
                continue;
            const int32_t joint = ClothShapeJoint(shape->source);
            if (joint < kSquashFirstJoint || joint == kSquashSkippedJoint || joint == GetRootJoint())
                continue;
            c.sizes[3] = c.sizes[0] * c.sizes[0];
            Vector4 moved{};
            float d = 0.0f;
            if (ClothCapsuleNodeContact(c, &moved, m_positions[i], false, Vector4{}, &d)) {
                m_nodeScratch[i] |= kTouchedContactBit;
                depth = std::max(depth, d);
            }
        }
        if ((m_nodeScratch[i] & kTouchedContactBit) != 0) {
            m_positions[i].x += depth;
            m_positions[i].y *= 1.0f - kSquashShare * std::clamp(depth * kSquashDepthScale, 0.0f, 1.0f);
        }
    }
}

void CClothNuno3Part::CollideContinuous()
{
    CollideSubsteps();
    if (HasActiveCollision() && m_shapeRecords != nullptr && m_shapeRecordCapacity != 0)
        RootSquash(m_shapeRecordCapacity, GetShapeRecords(0));
}

void CClothNuno3Part::LimitStretchAfterContact(float dt, float group2Stiffness)
{
    if ((m_partFlags & ClothSolverFlag::kAlwaysLimitDisplacement) == 0 || (m_links == nullptr && m_mesh == nullptr))
        return;
    if ((m_partFlags & ClothSolverFlag::kOptionBit1) != 0) {
        // Joints 3 and 4 must be the skeleton's own for their speed to mean
        // anything: a larger skeleton that moves them elsewhere has no gate.
        int32_t mapCount = 0;
        const CG1MModel* model = GetModelData();
        const int16_t* map = model != nullptr ? model->GetVariantJointMap(0, &mapCount) : nullptr;
        const bool mapsBoth = map != nullptr && mapCount > 4 && map[3] == 3 && map[4] == 4;
        const bool gate = !(mapCount > 4 && !mapsBoth);
        if (gate) {
            float speed = 0.0f;
            if (m_shapeRecords != nullptr && dt > 0.0f) {
                const ClothSolverShapeRecord* current = GetShapeRecords(0);
                const ClothSolverShapeRecord* previous = GetShapeRecords(1);
                for (uint32_t k = 0; k < m_shapeRecordCapacity; ++k) {
                    const ClothShapeInstance* shape = GetShape(k);
                    if (shape == nullptr || shape->source == nullptr)
                        continue;
                    const int32_t joint = ClothShapeJoint(shape->source);
                    if (joint != 3 && joint != 4)
                        continue;
                    const Vector4 d = current[k].partMatrix.r[3] - previous[k].partMatrix.r[3];
                    speed = std::max(speed, std::sqrt(Math::Dot3(d, d)) / dt);
                }
            }
            const Vector4& v = GetRootVelocity();
            const float rootSpeed2 = Math::Dot3(v, v);
            if (rootSpeed2 > kChainTolerance && std::max(speed, std::sqrt(rootSpeed2)) < kFastMotion)
                return;
        }
    }
    const float k = kStretchBase + kStretchGain * (1.0f - group2Stiffness);
    if (m_links != nullptr) {
        for (uint32_t r = 0; r < m_nodeCount; ++r) {
            if (IsMovable(r) || m_links[r].down < 0)
                continue;
            auto cursor = static_cast<int32_t>(r);
            LimitChainStretch(
                static_cast<int32_t>(r), k,
                [&]() {
                    const int32_t next = m_links[cursor].down;
                    cursor = next == static_cast<int32_t>(r) ? -1 : next;
                    return cursor;
                },
                [&](int32_t from, int32_t) { return m_links[from].downLength; });
        }
        return;
    }
    // Mesh parts walk their chains from a pinned first node to the tip;
    // a link's rest length is that of the rest pose.
    for (uint32_t c = 0; c < m_mesh->chainCount; ++c) {
        const ClothMeshChain& chain = m_mesh->chains[c];
        if (chain.nodeCount < 2 || chain.nodes == nullptr || chain.nodes[0] >= m_nodeCount || IsMovable(chain.nodes[0]))
            continue;
        uint32_t at = 0;
        LimitChainStretch(
            static_cast<int32_t>(chain.nodes[0]), k,
            [&]() {
                ++at;
                return at < chain.nodeCount && chain.nodes[at] < m_nodeCount ? static_cast<int32_t>(chain.nodes[at])
                                                                             : -1;
            },
            [&](int32_t from, int32_t to) {
                const Vector4 d = m_mesh->restPositions[to] - m_mesh->restPositions[from];
                return std::sqrt(Math::Dot3(d, d));
            });
    }
}

template <typename Next, typename Rest>
void CClothNuno3Part::LimitChainStretch(int32_t root, float k, Next next, Rest rest)
{
    int32_t g = -1;
    int32_t p = root;
    int32_t n = next();
    float w = 1.0f;
    bool met = false;
    // At most one step per node: a loop in the links cannot hang the walk.
    for (uint32_t link = 0; link < m_nodeCount && n >= 0; ++link) {
        if (g >= 0) {
            // From the second node below the root on.
            met = met || (m_nodeScratch[n] & kTouchedContactBit) != 0;
            const Vector4 d = m_positions[n] - m_positions[p];
            const float length = std::sqrt(Math::Dot3(d, d));
            const float limit = k * rest(p, n);
            if (met && length > limit) {
                const Vector4 straight = m_positions[p] + d * (limit / length);
                const Vector4 back = m_positions[p] - m_positions[g];
                const float back2 = Math::Dot3(back, back);
                const Vector4 continued =
                    back2 > kChainTolerance ? m_positions[p] + back * (limit / std::sqrt(back2)) : straight;
                m_positions[n] = Math::WithW(straight * (1.0f - w) + continued * w, 1.0f);
            }
        }
        g = p;
        p = n;
        n = next();
        w = std::max(0.0f, w - kContinuationStep);
    }
}

}  // namespace qmgl
