// The frame entry of a solver part: skeleton segments, the update, the
// joint outputs, and level-of-detail children that simulate in the part's
// place and hand their result back through a map.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kMapWeightTiny = 1.1920929e-5f;  // smaller weights take no part

}  // namespace

bool CClothNuno3Part::FrameUpdate(float dt, const ClothPartSnapshot* attachment, Math::Matrix44* joints,
                                  uint32_t jointCount, Math::Matrix44* secondary, uint32_t secondaryCount)
{
    ProfileFrameScope frame(m_profiler);
    bool result = true;
    CClothNuno3Part* child = IsLodOverride() && m_lod != nullptr ? m_lod->children[m_lod->selected] : nullptr;
    if (child != nullptr && child != this) {
        // The child gets no secondary list: its segments of that table keep their pose.
        if (child->FrameUpdate(dt, attachment, joints, jointCount, nullptr, 0))
            result = CopyFromLodChildren(dt, attachment);
    } else {
        {
            ProfileScope scope(m_profiler, ClothSolverScope::kSegments);
            UpdateSegmentsFromMatrices(dt, joints, jointCount, secondary, secondaryCount);
        }
        result = Update(dt, attachment);
    }
    if (joints != nullptr)
        WriteJointMatrices(joints, jointCount, secondary, secondaryCount);
    return result;
}

Math::Matrix44* CClothNuno3Part::ComposePoseMatrices(const S_JOINT_RECORD* poses, uint32_t poseCount)
{
    if (poses == nullptr || poseCount == 0)
        return nullptr;
    auto* m = static_cast<Math::Matrix44*>(GetSet()->GetAllocator()->AllocateAligned(
        sizeof(Math::Matrix44) * uint64_t{poseCount}, 16, &kClothTag));
    if (m == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < poseCount; ++i) {
        const S_JOINT_RECORD& r = poses[i];
        ComposeMatrix34(&m[i], Math::WithW(r.scale, 0.0f), r.rotation, Math::WithW(r.position, 1.0f));
    }
    return m;
}

bool CClothNuno3Part::FrameUpdateFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t poseCount)
{
    Math::Matrix44* joints = ComposePoseMatrices(poses, poseCount);
    if (joints == nullptr && poses != nullptr && poseCount != 0)
        return false;
    // The composed list is scratch: what the attach pairs write into it
    // does not reach the caller's records.
    const bool result = FrameUpdate(dt, nullptr, joints, joints != nullptr ? poseCount : 0, nullptr, 0);
    if (joints != nullptr)
        GetSet()->GetAllocator()->Free(joints);
    return result;
}

void CClothNuno3Part::UpdateSegmentsFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t poseCount)
{
    Math::Matrix44* joints = ComposePoseMatrices(poses, poseCount);
    if (joints == nullptr)
        return;
    UpdateSegmentsFromMatrices(dt, joints, poseCount, nullptr, 0);
    GetSet()->GetAllocator()->Free(joints);
}

void CClothNuno3Part::SolverStep(float dt, Math::Matrix44* joints, uint32_t jointCount, Math::Matrix44* parentJoints,
                                 uint32_t parentJointCount)
{
    FrameUpdate(dt, nullptr, joints, jointCount, parentJoints, parentJointCount);
}

void CClothNuno3Part::SolverStepFromSnapshot(float dt, const ClothPartSnapshot* snapshot)
{
    if (snapshot == nullptr) {
        FrameUpdate(dt, nullptr, nullptr, 0, nullptr, 0);
        return;
    }
    FrameUpdate(dt, snapshot, snapshot->ownerJoints, static_cast<uint32_t>(std::max(snapshot->ownerJointCount, 0)),
                snapshot->parentJoints, static_cast<uint32_t>(std::max(snapshot->parentJointCount, 0)));
}

bool CClothNuno3Part::SetLodChildren(CClothNuno3Part* const* children, uint32_t count, uint32_t base)
{
    if (count == 0 || count > kClothMaxLodLevels || base >= count)
        return false;
    if (m_lod == nullptr) {
        m_lod = static_cast<LodState*>(GetSet()->GetAllocator()->AllocateAligned(sizeof(LodState), 16, &kClothTag));
        if (m_lod == nullptr)
            return false;
        std::memset(static_cast<void*>(m_lod), 0, sizeof(LodState));
    }
    for (CClothNuno3Part*& c : m_lod->children) {
        if (c != nullptr)
            c->ReleaseReference();
        c = nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CClothNuno3Part* c = i != base && children != nullptr ? children[i] : nullptr;
        if (c == this)
            c = nullptr;
        if (c != nullptr)
            c->AddReference();
        m_lod->children[i] = c;
    }
    m_lod->count = count;
    m_lod->base = base;
    m_lod->selected = base;
    m_partFlags &= ~ClothSolverFlag::kLodOverride;
    return true;
}

void CClothNuno3Part::ReleaseLodChildren()
{
    if (m_lod == nullptr)
        return;
    for (CClothNuno3Part* c : m_lod->children) {
        if (c != nullptr)
            c->ReleaseReference();
    }
    GetSet()->GetAllocator()->Free(m_lod);
    m_lod = nullptr;
    m_partFlags &= ~ClothSolverFlag::kLodOverride;
}

bool CClothNuno3Part::SetLodMap(const LodMapEntry* map, uint32_t count)
{
    if (map != nullptr && count < m_nodeCount)
        return false;
    m_lodMap = map;
    return true;
}

bool CClothNuno3Part::CopyFromPart(const CClothNuno3Part& source)
{
    if (m_lodMap == nullptr)
        return false;
    const uint32_t n = source.m_nodeCount;
    const Vector4* p = source.m_positions;
    const auto inside = [n](int32_t i) { return i >= 0 && static_cast<uint32_t>(i) < n; };
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (m_depth[i] == 0)
            continue;
        const LodMapEntry& e = m_lodMap[i];
        // The map comes with the data: an entry naming a node the finer
        // part lacks leaves the node where it is.
        if (!inside(e.index[0]) || (std::fabs(e.w[1]) > kMapWeightTiny && !inside(e.index[1])) ||
            (std::fabs(e.w[2]) > kMapWeightTiny && !inside(e.index[2])))
            continue;
        Vector4 q = p[e.index[0]] * e.w[0];
        if (std::fabs(e.w[1]) > kMapWeightTiny)
            q = q + p[e.index[1]] * e.w[1];
        if (std::fabs(e.w[2]) > kMapWeightTiny)
            q = q + Math::WithW(p[e.index[2]], 0.0f) * e.w[2];
        m_positions[i] = Math::WithW(q, 1.0f);
    }
    return true;
}

bool CClothNuno3Part::CopyFromLodChildren(float dt, const ClothPartSnapshot* attachment)
{
    (void)attachment;
    SnapshotOrRestore();
    if ((GetFlags() & ClothPartFlag::kDoubleBufferedNodes) != 0)
        SwapPositionBuffers();
    std::memcpy(static_cast<void*>(m_previous), m_positionsB, sizeof(Vector4) * uint64_t{m_nodeCount});
    if (m_lod == nullptr)
        return false;
    for (uint32_t level = m_lod->selected; level > m_lod->base; --level) {
        CClothNuno3Part* target = m_lod->children[level - 1] != nullptr ? m_lod->children[level - 1] : this;
        const CClothNuno3Part* source = m_lod->children[level];
        if (source == nullptr)
            return false;
        target->CommitRoot(source->GetRootMatrix(), source->GetRootVelocity(), source->GetRootAngularVelocity());
        target->SkinPinnedNodes(target->m_positions, target->m_normals, nullptr, false);
        if (!target->CopyFromPart(*source))
            return false;
    }
    ApplyPoseBlend(dt);
    SkinPinnedNodes(m_positions, m_normals, nullptr, false);
    CopyToUpload();
    return true;
}

void CClothNuno3Part::SelectLod(uint32_t level, float blendTime)
{
    if (m_lod != nullptr && m_lod->count > m_lod->base + 1 && level < m_lod->count - m_lod->base - 1) {
        const uint32_t index = m_lod->base + 1 + level;
        if (index == m_lod->selected)
            return;
        m_lod->selected = index;
        CClothNuno3Part* child = m_lod->children[index];
        if (child == nullptr)
            return;
        m_partFlags |= ClothSolverFlag::kLodOverride;
        child->RequestReset();
        if (blendTime > 0.0f)
            StartPoseBlend(blendTime);
        return;
    }
    ClearLodOverride(blendTime);
}

void CClothNuno3Part::ClearLodOverride(float blendTime)
{
    m_partFlags &= ~ClothSolverFlag::kLodOverride;
    if (m_lod != nullptr && m_lod->selected != m_lod->base) {
        m_lod->selected = m_lod->base;
        if (blendTime > 0.0f)
            StartPoseBlend(blendTime);
    }
}

}  // namespace qmgl
