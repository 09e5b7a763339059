// Services of the solver part after and around a step: joint transforms
// from node frames, nodes copied in from linked parts, and the sampling of
// an outside force field over the node box.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kLinkedPartIdBits = 0x7FFFFFFFu;
constexpr uint32_t kForceSamplesPerAxis = 3;  // samples per axis of the per-cell mode
constexpr uint32_t kGridEntrySkin = 240;       // the grid entry's skin records, one per fixed node
constexpr uint32_t kGridEntryRest = 224;

Vector4 SkinnedPoint(const Math::Matrix44& m, const Vector4& p)
{
    return m.r[0] * p.x + m.r[1] * p.y + m.r[2] * p.z + m.r[3] * p.w;
}

bool SlotsInside(const uint8_t* slots, uint32_t influences, uint32_t count)
{
    const uint32_t used = std::max<uint32_t>(influences, 1);
    for (uint32_t k = 0; k < used; ++k) {
        if (slots[k] >= count)
            return false;
    }
    return true;
}

void CopyLinkedArray(Vector4* destination, const Vector4* source, uint32_t count)
{
    if (destination != nullptr && source != nullptr && destination != source)
        std::memmove(static_cast<void*>(destination), source, sizeof(Vector4) * uint64_t{count});
}

}  // namespace

void CClothNuno3Part::WriteJointTransforms(ClothJointTransform* transforms, uint32_t count) const
{
    ProfileScope scope(m_profiler, ClothSolverScope::kJointOutput);
    if (transforms == nullptr || m_links == nullptr)
        return;
    for (uint32_t k = 0; k < m_attachPairCount; ++k) {
        // Joints with the second array's bit lie past any count.
        const auto joint = static_cast<uint32_t>(m_attachPairs[k].target);
        if (joint >= count)
            continue;
        const Math::Matrix44 m = JointMatrixOfNode(static_cast<uint32_t>(m_attachPairs[k].node));
        ClothJointTransform& out = transforms[joint];
        Math::Matrix44 rows = m;
        for (int r = 0; r < 3; ++r) {
            const float length = clothmath::Length3(m.r[r]);
            out.scale[r] = length;
            rows.r[r] = length > 0.0f ? m.r[r] * (1.0f / length) : m.r[r];
        }
        Math::Quaternion q{};
        Math::QuaternionFromRotationRows(&q, rows);
        q = Math::QuaternionNormalize(q);
        out.rotation[0] = q.x;
        out.rotation[1] = q.y;
        out.rotation[2] = q.z;
        out.rotation[3] = q.w;
        out.translation[0] = m.r[3].x;
        out.translation[1] = m.r[3].y;
        out.translation[2] = m.r[3].z;
        out.translation[3] = m.r[3].w;
    }
}

void CClothNuno3Part::SkinPinnedNodes(Vector4* positions, Vector4* normals, const ClothPartSnapshot* snapshot,
                                      bool writeAll)
{
    ProfileScope scope(m_profiler, ClothSolverScope::kSkinPinned);
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(GetModelData(), m_jointLinkList);
    if (positions == nullptr || list == nullptr || list->count == 0 || m_jointMatrices == nullptr ||
        list->count > m_jointMatrixCount)
        return;
    ClothSkinMatrices(*this, *list, m_jointMatrices, snapshot);
    if ((m_partFlags & ClothSolverFlag::kNodeRecordMode) != 0) {
        if (m_mesh == nullptr)
            return;
        const bool all = writeAll || IsKinematic();
        for (uint32_t j = 0; j < m_nodeCount; ++j) {
            const ClothNodeRecord& r = m_mesh->nodeRecords[j];
            const auto influences = static_cast<uint32_t>(std::clamp(r.influenceCount, 0, 4));
            if (!SlotsInside(r.joint, influences, list->count))
                continue;
            const Math::Matrix44 m = ClothBlendSkinMatrix(m_jointMatrices, influences, r.joint, r.jointWeight);
            if (all || !IsMovable(j))
                positions[j] = SkinnedPoint(m, m_mesh->restPositions[j]);
            if (normals != nullptr) {
                const Vector4& n = m_mesh->restNormals[j];
                normals[j] = Math::WithW(clothmath::Normalize3OrZero(clothmath::Turn(n, m)), n.w);
            }
        }
        return;
    }
    if (m_entry == nullptr)
        return;
    const auto* skin = clothmath::ReadField<const NunvSkinRecord*>(m_entry, kGridEntrySkin);
    const auto* rest = clothmath::ReadField<const Vector4*>(m_entry, kGridEntryRest);
    if (skin == nullptr || rest == nullptr)
        return;
    const uint32_t count = std::min(m_fixedCount, m_fixedFound);
    for (uint32_t i = 0; i < count; ++i) {
        const NunvSkinRecord& record = skin[i];
        const uint32_t w = m_fixedNodes[i];
        const uint32_t influences = std::min<uint32_t>(record.influenceCount, kClothSheetMaximumInfluences);
        if (w >= m_nodeCount || !SlotsInside(record.slots, influences, list->count))
            continue;
        const Math::Matrix44 m = ClothBlendSkinMatrix(m_jointMatrices, influences, record.slots, record.weights);
        positions[w] = SkinnedPoint(m, rest[w]);
        if (normals != nullptr) {
            const Vector4 bind{record.bindNormal[0], record.bindNormal[1], record.bindNormal[2], 0.0f};
            normals[w] = Math::WithW(clothmath::Normalize3OrZero(clothmath::Turn(bind, m)), record.normalW);
        }
    }
}

void CClothNuno3Part::SetLinkRecords(const ClothLinkRecord* records, uint32_t count)
{
    m_linkRecords = count != 0 ? records : nullptr;
    m_linkRecordCount = records != nullptr ? count : 0;
}

void CClothNuno3Part::CopyLinkedNodes(CClothNuno3Part* const* parts, uint32_t count)
{
    if (m_linkRecordCount == 0 || parts == nullptr || count == 0)
        return;
    CopyLinked([parts, count](uint32_t id) -> CClothNuno3Part* {
        for (uint32_t k = 0; k < count; ++k) {
            if (parts[k] != nullptr && (parts[k]->m_partId & kLinkedPartIdBits) == id)
                return parts[k];
        }
        return nullptr;
    });
}

void CClothNuno3Part::CopyLinkedNodeRanges(CClothPart* const* parts, uint32_t count)
{
    if (m_linkRecordCount == 0 || parts == nullptr || count == 0)
        return;
    // The set's list holds base pointers: only parts that are solver parts
    // by their own word take part.
    CopyLinked([parts, count](uint32_t id) -> CClothNuno3Part* {
        for (uint32_t k = 0; k < count; ++k) {
            CClothNuno3Part* other = parts[k] != nullptr ? parts[k]->AsSolverPart() : nullptr;
            if (other != nullptr && (other->m_partId & kLinkedPartIdBits) == id)
                return other;
        }
        return nullptr;
    });
}

template <typename Find>
void CClothNuno3Part::CopyLinked(Find find)
{
    for (uint32_t r = 0; r < m_linkRecordCount; ++r) {
        const ClothLinkRecord& link = m_linkRecords[r];
        CClothNuno3Part* other = find(link.linkedPart);
        if (other == nullptr || other == this)
            continue;
        // A first index past either part's nodes copies nothing (the
        // differences would wrap around).
        if (link.sourceFirst >= other->m_nodeCount || link.destinationFirst >= m_nodeCount)
            continue;
        const uint32_t n = std::min({other->m_nodeCount - link.sourceFirst, link.length,
                                     m_nodeCount - link.destinationFirst});
        const uint32_t s = link.sourceFirst;
        const uint32_t d = link.destinationFirst;
        CopyLinkedArray(m_positions + d, other->m_positions + s, n);
        CopyLinkedArray(m_previous + d, other->m_previous + s, n);
        if (m_normals != nullptr && other->m_normals != nullptr)
            CopyLinkedArray(m_normals + d, other->m_normals + s, n);
        if (m_velocities != nullptr && other->m_velocities != nullptr)
            CopyLinkedArray(m_velocities + d, other->m_velocities + s, n);
        other->m_partFlags |= ClothSolverFlag::kStateCopied;
    }
    CopyToUpload();
}

bool CClothNuno3Part::SampleForceField(Vector4* out)
{
    const ClothForceCallback& field = GetForceCallback();
    if (field.callback == nullptr || (m_forceMode != 1 && m_forceMode != 2))
        return false;
    const Math::Matrix44& toWorld = GetRootMatrix();
    const Math::Matrix44& toPart = GetRootInverse();
    if (m_forceMode == 2) {
        // One sample at the centre of the node box.
        Vector4 sample = clothmath::TransformPoint((m_boundsMin + m_boundsMax) * 0.5f, toWorld);
        field.callback(field.user, 0, &sample);
        if (out != nullptr)
            *out = Math::WithW(clothmath::Turn(sample, toPart), sample.w);
        return true;
    }
    if (m_cellMasks == nullptr)
        return false;
    // An axis of no extent has a cell scale of 0 and an extent of 0.
    const auto extent = [](float scale) { return scale > 0.0f ? 10.0f / scale : 0.0f; };
    const Vector4 size{extent(m_cellScale.x), extent(m_cellScale.y), extent(m_cellScale.z), 0.0f};
    for (uint32_t j = 0; j < kForceSamplesPerAxis; ++j) {
        for (uint32_t k = 0; k < kForceSamplesPerAxis; ++k) {
            for (uint32_t l = 0; l < kForceSamplesPerAxis; ++l) {
                const auto at = [](uint32_t index) { return (static_cast<float>(index) + 0.5f) / 3.0f; };
                const Vector4 local{m_boundsMin.x + size.x * at(j), m_boundsMin.y + size.y * at(k),
                                    m_boundsMin.z + size.z * at(l), 1.0f};
                const uint32_t cell = j * 9 + k * 3 + l;
                Vector4 sample = clothmath::TransformPoint(local, toWorld);
                field.callback(field.user, cell, &sample);
                const Vector4 force = clothmath::Turn(sample, toPart);
                m_cellMasks[cell].force[0] = force.x;
                m_cellMasks[cell].force[1] = force.y;
                m_cellMasks[cell].force[2] = force.z;
            }
        }
    }
    return true;
}

uint32_t CClothNuno3Part::LongestChain(bool alongRight) const
{
    if (m_links == nullptr)
        return 0;
    uint32_t longest = 0;
    for (uint32_t s = 0; s < m_nodeCount; ++s) {
        uint32_t met = 0;
        int32_t node = static_cast<int32_t>(s);
        while (node != -1 && met < m_nodeCount) {
            ++met;
            node = alongRight ? m_links[node].right : m_links[node].down;
            if (node == static_cast<int32_t>(s))
                break;
        }
        longest = std::max(longest, met);
    }
    return longest;
}

uint32_t CClothNuno3Part::ChainDepth(uint32_t node) const
{
    if (m_links == nullptr || node >= m_nodeCount)
        return 0;
    uint32_t depth = 0;
    for (int32_t up = m_links[node].up; up != -1 && depth < m_nodeCount; up = m_links[up].up)
        ++depth;
    return depth;
}

uint32_t CClothNuno3Part::PinnedContactChoice(uint32_t i, uint32_t j, uint32_t k) const
{
    const uint32_t ij = m_depth[j] < m_depth[i] ? j : i;
    const uint32_t winner = m_depth[k] <= m_depth[ij] ? k : ij;
    return m_nodeScratch[winner];
}

float CClothNuno3Part::CentroidDistance(uint32_t a, uint32_t b, uint32_t c) const
{
    const Vector4 d = (m_positions[a] + m_positions[b] + m_positions[c]) * (1.0f / 3.0f) - m_positions[c];
    return clothmath::Length3(d);
}

const Vector4* CClothNuno3Part::GetRestNormals() const
{
    return m_mesh != nullptr ? m_mesh->restNormals : nullptr;
}

}  // namespace qmgl
