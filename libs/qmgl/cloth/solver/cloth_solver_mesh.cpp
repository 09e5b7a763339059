// Mesh cloth set-up of the solver part: the constraints come as explicit
// lists, the nodes with parent links and joint influences, and chains of
// nodes carry root, middle and tip ranges.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_parameters.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kMeshEpsilon = 1.1920929e-5f;  // a largest weight distance this small counts as 1
constexpr float kMeshDepthScale = 100.0f;      // weight ratio to depth
constexpr int32_t kMeshDepthLimit = 50;
// The depths an int32 holds, as floats: 2^31 is the first one past the top.
constexpr float kMeshDepthLow = -2147483648.0f;
constexpr float kMeshDepthHigh = 2147483648.0f;
constexpr uint32_t kMeshInfluences = 4;
constexpr uint32_t kMeshDistanceKinds = 4;
// Kind codes 1 and 2 of the data are the grid's vertical and diagonal kinds swapped.
constexpr uint16_t kMeshDistanceKind[kMeshDistanceKinds] = {ClothDistanceKind::kHorizontal, ClothDistanceKind::kVertical,
                                                            ClothDistanceKind::kDiagonal, ClothDistanceKind::kOther};

bool IsLink(int32_t link, uint32_t n)
{
    return link >= -1 && link < static_cast<int64_t>(n);
}

bool IsNode(int64_t node, uint32_t n)
{
    return node >= 0 && node < static_cast<int64_t>(n);
}

// What turns a weight distance into a node weight: 1 / the largest one, or
// 1 when that is too close to 0 to divide by.
float MeshWeightFactor(const ClothLongRangeSource* weights, uint32_t count)
{
    float largest = 0.0f;
    for (uint32_t k = 0; k < count; ++k)
        largest = std::max(largest, weights[k].maxDistance);
    return std::fabs(largest) <= kMeshEpsilon ? 1.0f : 1.0f / largest;
}

// Whether weight x 100 is a depth an int32 holds; NaN and infinities are not.
bool MeshDepthFits(float weight)
{
    const float depth = weight * kMeshDepthScale;
    return depth >= kMeshDepthLow && depth < kMeshDepthHigh;
}

// Whether every chain range of the data's parameter block is finite: each
// becomes a node index of every chain.
bool MeshChainRangesFinite(const ClothMeshSource& s)
{
    ClothParameterBlock block;
    ReadClothMeshParameterBlock(s, &block);
    ClothSolverParameters parameters;
    ClothParametersFromBlock(block, &parameters);
    for (const float range : parameters.chainRanges) {
        if (!std::isfinite(range))
            return false;
    }
    return true;
}

// Clamped to [0, 1], NaN to 0: a range is a share of a chain's nodes.
float MeshRangeFraction(float share)
{
    return share >= 0.0f ? std::min(share, 1.0f) : 0.0f;
}

}  // namespace

void ReadClothMeshParameterBlock(const ClothMeshSource& s, ClothParameterBlock* out)
{
    out->SetDefaults();
    if (s.parameterBlock != nullptr)
        ReadClothParameterBlock(s.parameterBlock, s.parameterBytes, out);
}

bool ClothMeshSourceUsable(const ClothMeshSource& s)
{
    const uint32_t n = s.nodeCount;
    if (n > kClothSolverMaximumNodes || (n != 0 && s.nodes == nullptr))
        return false;
    if ((s.distanceCount != 0 && s.distance == nullptr) || (s.bendCount != 0 && s.bend == nullptr) ||
        (s.weightCount != 0 && s.weights == nullptr) || (s.attachPairCount != 0 && s.attachPairs == nullptr) ||
        (s.chainCount != 0 && s.chains == nullptr) || (s.capsuleCount != 0 && s.capsules == nullptr) ||
        (s.segmentCount != 0 && s.segments == nullptr) || (s.groupCount != 0 && s.groups == nullptr))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const ClothMeshNode& m = s.nodes[i];
        if (!IsLink(m.word0, n) || !IsLink(m.right, n) || !IsLink(m.up, n) || !IsLink(m.parent, n))
            return false;
    }
    for (uint32_t k = 0; k < s.distanceCount; ++k) {
        const ClothMeshDistanceSource& d = s.distance[k];
        if (!IsNode(d.a, n) || !IsNode(d.b, n) || d.kindCode >= kMeshDistanceKinds)
            return false;
    }
    for (uint32_t k = 0; k < s.bendCount; ++k) {
        const ClothMeshBendSource& b = s.bend[k];
        if (!IsNode(b.a, n) || !IsNode(b.b, n) || !IsNode(b.c, n))
            return false;
    }
    // Distances that are not finite or make depths past int32 are refused
    // rather than converted.
    const float weightFactor = MeshWeightFactor(s.weights, s.weightCount);
    for (uint32_t k = 0; k < s.weightCount; ++k) {
        const ClothLongRangeSource& w = s.weights[k];
        if (!IsNode(w.node, n) || !IsNode(w.anchor, n) || !std::isfinite(w.maxDistance) ||
            !MeshDepthFits(w.maxDistance * weightFactor))
            return false;
    }
    for (uint32_t k = 0; k < s.attachPairCount; ++k) {
        if (!IsNode(s.attachPairs[k].node, n))
            return false;
    }
    for (uint32_t k = 0; k < s.chainCount; ++k) {
        const ClothMeshChainSource& c = s.chains[k];
        if (c.nodeCount > kClothSolverMaximumNodes || (c.nodeCount != 0 && c.nodes == nullptr))
            return false;
        for (uint32_t j = 0; j < c.nodeCount; ++j) {
            if (!IsNode(c.nodes[j], n))
                return false;
        }
    }
    return MeshChainRangesFinite(s);
}

uint64_t ClothMeshChainNodeTotal(const ClothMeshSource& s)
{
    uint64_t total = 0;
    for (uint32_t k = 0; k < s.chainCount; ++k)
        total += s.chains[k].nodeCount;
    return total;
}

uint32_t ClothMeshRuns(const ClothMeshSource& s, uint32_t* runs)
{
    uint32_t count = 0;
    bool open = false;
    for (uint32_t i = 0; i < s.nodeCount; ++i) {
        const bool simulated = (s.nodes[i].flags & ClothMeshNodeFlag::kFixed) == 0;
        if (simulated && !open) {
            runs[2 * count] = i;
            open = true;
        } else if (!simulated && open) {
            runs[2 * count + 1] = i - 1;
            ++count;
            open = false;
        }
    }
    if (open) {
        runs[2 * count + 1] = s.nodeCount - 1;
        ++count;
    }
    return count;
}

void CClothNuno3Part::InitMeshNodes(const ClothMeshSource& s)
{
    ClothMeshState& mesh = *m_mesh;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const ClothMeshNode& m = s.nodes[i];
        m_positions[i] = Vector4{m.x, m.y, m.z, 1.0f};
        m_velocities[i] = Vector4{};
        mesh.restNormals[i] = Vector4{m.nx, m.ny, m.nz, 0.0f};
        ClothNodeRecord& r = mesh.nodeRecords[i];
        r = ClothNodeRecord{};
        r.word0 = m.word0;
        r.right = m.right;
        r.up = m.up;
        r.parent = m.parent;
        r.flags = m.flags;
        if (s.influences != nullptr) {
            const ClothNodeInfluence& f = s.influences[i];
            std::memcpy(r.jointWeight, f.weight, sizeof(r.jointWeight));
            std::memcpy(r.joint, f.joint, sizeof(r.joint));
            // A negative count would make the skinning loops run wild: 0 to 4.
            r.influenceCount = std::clamp<int32_t>(f.count, 0, kMeshInfluences);
        }
        if (m_positionsB != m_positions)
            m_positionsB[i] = m_positions[i];
        mesh.restPositions[i] = m_positions[i];
        m_previous[i] = m_positions[i];
    }
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const int32_t parent = mesh.nodeRecords[i].parent;
        mesh.nodeRecords[i].restToParent =
            parent >= 0 ? clothmath::Length3(mesh.restPositions[parent] - mesh.restPositions[i]) : 0.0f;
    }
    UpdateBounds();
}

void CClothNuno3Part::BuildMeshDepth(const ClothMeshSource& s)
{
    const ClothMeshState& mesh = *m_mesh;
    m_fixedFound = 0;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        m_depth[i] = -1;
        m_nodeScratch[i] = 0;
    }
    uint32_t run = 0;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        while (run < mesh.runCount && mesh.runs[2 * run + 1] < i)
            ++run;
        if (run < mesh.runCount && i >= mesh.runs[2 * run])
            continue;
        m_fixedNodes[m_fixedFound++] = i;
        m_depth[i] = 0;
        m_nodeScratch[i] = i;
    }
    const float f = MeshWeightFactor(s.weights, s.weightCount);
    for (uint32_t k = 0; k < s.weightCount; ++k) {
        const ClothLongRangeSource& w = s.weights[k];
        const float ratio = w.maxDistance * f;
        m_depth[w.node] = static_cast<int32_t>(ratio * kMeshDepthScale);
        mesh.nodeRecords[w.node].weight = ratio;
    }
    m_depthLimit = kMeshDepthLimit;
}

void CClothNuno3Part::CopyCapsules(const ClothMeshSource& s)
{
    ClothMeshState& mesh = *m_mesh;
    mesh.capsuleCount = s.capsuleCount;
    if (s.capsuleCount == 0)
        return;
    m_partFlags |= ClothSolverFlag::kPoseOnly;
    for (uint32_t k = 0; k < s.capsuleCount; ++k)
        std::memcpy(mesh.capsules + uint64_t{k} * kClothMeshCapsuleFloats,
                    s.capsules + uint64_t{k} * kClothMeshCapsuleBytes, kClothMeshCapsuleFloats * sizeof(float));
}

void CClothNuno3Part::BuildMeshDistanceConstraints(const ClothMeshSource& s)
{
    // Every record is kept, even between two fixed nodes (weights 0): the
    // compute path indexes the constraints as the data lists them.
    for (uint32_t k = 0; k < s.distanceCount; ++k) {
        const ClothMeshDistanceSource& d = s.distance[k];
        const auto a = static_cast<uint32_t>(d.a);
        const auto b = static_cast<uint32_t>(d.b);
        MakeDistance(&m_distance[k], a, b, clothmath::Length3(m_positions[a] - m_positions[b]),
                     kMeshDistanceKind[d.kindCode]);
    }
    m_distanceCount = s.distanceCount;
}

void CClothNuno3Part::BuildMeshBendConstraints(const ClothMeshSource& s)
{
    const ClothMeshState& mesh = *m_mesh;
    uint32_t count = 0;
    for (uint32_t k = 0; k < s.bendCount; ++k) {
        const ClothMeshBendSource& src = s.bend[k];
        if (MakeBend(&m_bend[count], src.a, src.b, src.c, mesh.restPositions[src.a], mesh.restPositions[src.b],
                     mesh.restPositions[src.c]))
            ++count;
    }
    m_bendCount = count;
}

void CClothNuno3Part::BuildMeshTriangles()
{
    m_triangleCount = 0;
    if (IsPoseOnly())
        return;
    const ClothNodeRecord* records = m_mesh->nodeRecords;
    uint32_t count = 0;
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c, uint16_t kind) {
        MakeTriangle(&m_triangles[count++], a, b, c, kind);
    };
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const int32_t up = records[i].up;
        if (up == -1 || records[up].right == -1)
            continue;
        const auto upRight = static_cast<uint32_t>(records[up].right);
        add(i, static_cast<uint32_t>(up), upRight, 0);
        if (records[i].right != -1)
            add(i, upRight, static_cast<uint32_t>(records[i].right), 1);
    }
    m_triangleCount = count;
    std::memset(m_nodeScratch, 0, sizeof(uint32_t) * uint64_t{m_nodeCount});
}

void CClothNuno3Part::BuildMeshLongRange(const ClothMeshSource& s)
{
    for (uint32_t k = 0; k < s.weightCount; ++k) {
        const ClothLongRangeSource& w = s.weights[k];
        m_longRange[k] = {static_cast<uint16_t>(w.node), static_cast<uint16_t>(w.anchor),
                          w.maxDistance * w.maxDistance};
    }
    m_longRangeCount = s.weightCount;
}

void CClothNuno3Part::CopyMeshAttachPairs(const ClothMeshSource& s)
{
    m_attachPairCount = s.attachPairCount;
    if (s.attachPairCount != 0)
        std::memcpy(m_attachPairs, s.attachPairs, sizeof(ClothAttachPair) * uint64_t{s.attachPairCount});
}

void CClothNuno3Part::BuildChains(const ClothMeshSource& s)
{
    ClothMeshState& mesh = *m_mesh;
    mesh.chainCount = 0;
    if (IsPoseOnly())
        return;
    // Node indices behind the chain records, then each chain's scratch.
    auto* indices = reinterpret_cast<uint32_t*>(mesh.chains + s.chainCount);
    uint8_t* scratch = reinterpret_cast<uint8_t*>(indices + ClothMeshChainNodeTotal(s));
    for (uint32_t k = 0; k < s.chainCount; ++k) {
        const ClothMeshChainSource& src = s.chains[k];
        ClothMeshChain& chain = mesh.chains[k];
        chain = ClothMeshChain{};
        chain.nodeCount = src.nodeCount;
        chain.nodes = indices;
        chain.frame = Math::IdentityMatrix();
        for (uint32_t j = 0; j < src.nodeCount; ++j)
            indices[j] = src.forward != 0 ? src.nodes[j] : src.nodes[src.nodeCount - 1 - j];
        indices += src.nodeCount;
        chain.scratch.Init(scratch, src.nodeCount * ClothRecordList::kEntryBytes);
        scratch += uint64_t{src.nodeCount} * ClothRecordList::kEntryBytes;
    }
    mesh.chainCount = s.chainCount;
    const float* r = m_parameters.chainRanges;
    SetChainRanges(r[0], r[1], r[2], r[3]);
}

void CClothNuno3Part::SetChainRanges(float a, float b, float c, float d)
{
    if (m_mesh == nullptr)
        return;
    // NaN counts as 0 here: converted to a node index it would be undefined.
    a = MeshRangeFraction(a);
    b = MeshRangeFraction(b);
    c = MeshRangeFraction(c);
    d = MeshRangeFraction(d);
    ClothMeshState& mesh = *m_mesh;
    for (uint32_t k = 0; k < mesh.chainCount; ++k) {
        ClothMeshChain& chain = mesh.chains[k];
        const uint32_t n = chain.nodeCount;
        if (n == 0)
            continue;
        const float fn = static_cast<float>(n);
        chain.rootStart = 0;
        chain.last = static_cast<uint16_t>(n - 1);
        int32_t rootEnd = static_cast<int32_t>(fn * a);
        int32_t o = static_cast<int32_t>(fn * b);
        // The last node is always tip.
        if (static_cast<int32_t>(n) - o > static_cast<int32_t>(n) - 1)
            o = 1;
        const int32_t tipStart = static_cast<int32_t>(n) - o;
        const int32_t middleStart = static_cast<int32_t>(fn * std::max(c, a));
        const int32_t middleEnd = std::max(static_cast<int32_t>(fn * std::min(d, 1.0f - b)), middleStart);
        if (tipStart != 0)
            rootEnd = std::min(rootEnd, tipStart - 1);
        chain.rootEnd = static_cast<uint16_t>(rootEnd);
        chain.tipStart = static_cast<uint16_t>(tipStart);
        chain.middleStart = static_cast<uint16_t>(middleStart);
        chain.middleEnd = static_cast<uint16_t>(middleEnd);
        for (uint32_t j = 0; j < n; ++j) {
            uint32_t& flags = mesh.nodeRecords[chain.nodes[j]].flags;
            const auto jj = static_cast<int32_t>(j);
            // A node is root or tip, never both: a second call with other
            // ranges would otherwise leave the first call's mark standing.
            flags &= ~(ClothMeshNodeFlag::kTipRange | ClothMeshNodeFlag::kRootRange);
            if (jj >= chain.rootStart && jj <= rootEnd)
                flags |= ClothMeshNodeFlag::kRootRange;
            else if (jj >= tipStart && jj <= chain.last)
                flags |= ClothMeshNodeFlag::kTipRange;
            if (jj >= middleStart && jj <= middleEnd)
                flags |= ClothMeshNodeFlag::kMiddleRange;
            else
                flags &= ~ClothMeshNodeFlag::kMiddleRange;
        }
        // How high the root range rises in the chain's frame.
        Math::Matrix44 toChain = Math::IdentityMatrix();
        if (!Matrix34InverseAffine(&toChain, chain.frame))
            toChain = Math::IdentityMatrix();
        float height = 0.0f;
        for (int32_t j = rootEnd - 1; j >= static_cast<int32_t>(chain.rootStart) && rootEnd > chain.rootStart; --j) {
            const Vector4 q = clothmath::TransformPoint(mesh.restPositions[chain.nodes[j]], toChain);
            height = std::max(height, q.z);
        }
        chain.maxRootHeight = height;
    }
}

}  // namespace qmgl
