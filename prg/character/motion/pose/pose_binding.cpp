#include "character/motion/pose/pose_binding.h"

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/quick_allocator.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/pose/pose.h"

namespace Animation {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kBindingTag{qmgl::kTagCategoryDefault, 0};

template <typename T>
T* AllocateArray(qmgl::IMemoryAllocator* allocator, int64_t count)
{
    return static_cast<T*>(allocator->AllocateAligned(static_cast<uint64_t>(count) * sizeof(T), 16, &kBindingTag));
}

template <typename T>
void FreeArray(qmgl::IMemoryAllocator* allocator, T*& array)
{
    if (array != nullptr)
        allocator->Free(array);
    array = nullptr;
}

}  // namespace

void PoseBinding::AxisFromCode(int32_t code, Math::Vector4* out)
{
    switch (code) {
    case 1: *out = Math::Vector4{1, 0, 0, 0}; break;
    case 2: *out = Math::Vector4{0, 1, 0, 0}; break;
    case 3: *out = Math::Vector4{0, 0, 1, 0}; break;
    case -1: *out = Math::Vector4{-1, -0.0f, -0.0f, 0}; break;
    case -2: *out = Math::Vector4{-0.0f, -1, -0.0f, 0}; break;
    case -3: *out = Math::Vector4{-0.0f, -0.0f, -1, 0}; break;
    default: out->w = 0.0f; break;
    }
}

void PoseBinding::ReleasePairs()
{
    FreeArray(m_allocator, m_pairJoints);
    FreeArray(m_allocator, m_ikParents);
    FreeArray(m_allocator, m_savedParents);
    m_pairCount = 0;
}

void PoseBinding::ReleaseAxes()
{
    FreeArray(m_allocator, m_axisJoints);
    FreeArray(m_allocator, m_axisRotations);
    FreeArray(m_allocator, m_inverseAxisRotations);
    m_axisCount = 0;
}

void PoseBinding::Release()
{
    ReleasePairs();
    ReleaseAxes();
}

bool PoseBinding::SetReparentPairs(const ReparentPair* pairs, int32_t count)
{
    ReleasePairs();
    if (count <= 0 || pairs == nullptr)
        return true;
    m_pairJoints = AllocateArray<int32_t>(m_allocator, count);
    m_ikParents = AllocateArray<int32_t>(m_allocator, count);
    m_savedParents = AllocateArray<int32_t>(m_allocator, count);
    if (m_pairJoints == nullptr || m_ikParents == nullptr || m_savedParents == nullptr) {
        ReleasePairs();
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        m_pairJoints[k] = pairs[k].joint;
        m_ikParents[k] = pairs[k].ikParent;
        m_savedParents[k] = 0;
    }
    m_pairCount = count;
    return true;
}

bool PoseBinding::SetAxisFrames(const AxisEntry* entries, int32_t count)
{
    ReleaseAxes();
    if (count <= 0 || entries == nullptr)
        return true;
    m_axisJoints = AllocateArray<int32_t>(m_allocator, count);
    m_axisRotations = AllocateArray<Math::Quaternion>(m_allocator, count);
    m_inverseAxisRotations = AllocateArray<Math::Quaternion>(m_allocator, count);
    if (m_axisJoints == nullptr || m_axisRotations == nullptr || m_inverseAxisRotations == nullptr) {
        ReleaseAxes();
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        Math::Matrix44 rows{};
        for (int r = 0; r < 3; ++r)
            AxisFromCode(entries[k].codes[r], &rows.r[r]);
        rows.r[3] = Math::Vector4{0, 0, 0, 1};
        Math::Matrix44 transposed;
        Math::MatrixTranspose(&transposed, rows);
        m_axisJoints[k] = entries[k].joint;
        Math::QuaternionFromRotationRows(&m_axisRotations[k], rows);
        Math::QuaternionFromRotationRows(&m_inverseAxisRotations[k], transposed);
    }
    m_axisCount = count;
    return true;
}

Math::Vector4 PoseBinding::SampleIntoPose(qmgl::CJointBuffer* buffer, qmgl::CPose* pose, bool extractRootMotion)
{
    Math::Vector4 motion{};
    void* scratchMemory = m_allocator->AllocateAligned(kPoseBindingScratchBytes, 16, &kBindingTag);
    if (scratchMemory == nullptr)
        return motion;
    qmgl::CQuickAllocator scratch(scratchMemory, kPoseBindingScratchBytes);
    const int32_t pairs = static_cast<int32_t>(m_pairCount);
    if (m_axisCount > 0)
        buffer->ApplyToPoseAdjusted(m_pairJoints, m_ikParents, m_savedParents, pairs, m_axisJoints, m_axisRotations,
                                    static_cast<int32_t>(m_axisCount), &scratch, extractRootMotion, &motion, pose);
    else if (pairs > 0)
        buffer->ApplyToPoseWithParents(m_pairJoints, m_ikParents, m_savedParents, pairs, &scratch, extractRootMotion,
                                       &motion, pose);
    else
        buffer->ApplyToPoseJoint2UnderJoint1(&scratch, extractRootMotion, &motion, pose);
    m_allocator->Free(scratchMemory);
    return motion;
}

void PoseBinding::ReadFromPose(qmgl::CPose* pose, qmgl::CJointBuffer* buffer)
{
    if (pose == nullptr || buffer == nullptr || buffer->GetRecords() == nullptr ||
        buffer->GetJointCount() != pose->GetJointCount())
        return;
    const int32_t pairs = static_cast<int32_t>(m_pairCount);
    if (m_axisCount > 0)
        pose->GetLocalJointsAdjusted(m_allocator, m_pairJoints, m_savedParents, pairs, m_axisJoints,
                                     m_inverseAxisRotations, static_cast<int32_t>(m_axisCount), buffer->GetRecords());
    else if (pairs > 0)
        pose->GetLocalJointsWithParents(m_pairJoints, m_savedParents, pairs, buffer->GetRecords());
    else
        pose->GetLocalJointsJoint2AtRoot(buffer->GetRecords());
}

}  // namespace Animation
