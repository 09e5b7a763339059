#include "qmgl/model/pose/joint_buffer.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/quick_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

const S_G1M_SKELETON_ENTRY* FirstSkeleton(const CModelObject* model)
{
    if (model == nullptr || model->modelData == nullptr)
        return nullptr;
    const S_G1M_SKELETON_TABLE* table = model->modelData->GetSkeletons();
    return table != nullptr && table->count > 0 ? &(*table)[0] : nullptr;
}

// The pose parent of a bind record: its index when it is one of this
// skeleton's joints, else -1 (a root for the pose).
int32_t BindParent(const S_G1M_JOINT& joint, int32_t jointCount)
{
    return joint.parent >= 0 && joint.parent < jointCount ? joint.parent : -1;
}

Math::Vector4 Zero3(const Math::Vector4& v) { return Math::WithW(v, 0.0f); }

// Quaternion log and exp of the squad tangents.
Math::Vector4 QuaternionLog(const Math::Quaternion& q)
{
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(l >= 1e-14f))
        return Math::Vector4{0, 0, 0, 0};
    float angle = std::asin(l < 1.0f ? l : 1.0f);
    if (q.w < 0.0f)
        angle = 3.14159265358979f - angle;
    return Math::Vector4{q.x / l * angle, q.y / l * angle, q.z / l * angle, 0.0f};
}

Math::Quaternion QuaternionExp(const Math::Vector4& v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(l >= 1e-7f))
        return Math::Quaternion{0, 0, 0, 1};
    const float s = std::sin(l) / l;
    return Math::Quaternion{v.x * s, v.y * s, v.z * s, std::cos(l)};
}

Math::Quaternion SquadTangent(const Math::Quaternion& previous, const Math::Quaternion& q,
                              const Math::Quaternion& next)
{
    const Math::Quaternion inverse = Math::QuaternionConjugate(q);
    const Math::Vector4 a = QuaternionLog(Math::QuaternionMultiply(inverse, previous));
    const Math::Vector4 b = QuaternionLog(Math::QuaternionMultiply(inverse, next));
    return Math::QuaternionMultiply(q, QuaternionExp((a + b) * -0.25f));
}

void Normalize(Math::Quaternion* q)
{
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    // A zero rotation has no direction; it is read as no rotation.
    *q = length > 0.0f ? *q * (1.0f / length) : Math::Quaternion{0, 0, 0, 1};
}

// Joint 1's horizontal position out of the pose records.
void ExtractRootMotion(S_POSE_JOINT* records, const int32_t* parents, int32_t count, bool spline,
                       Math::Vector4* motion)
{
    if (count < 2) {
        *motion = Math::Vector4{0, 0, 0, 0};
        return;
    }
    const Math::Vector4 m{records[1].position.x, 0.0f, records[1].position.z, 0.0f};
    *motion = m;
    records[1].position = Math::Vector4{0.0f, records[1].position.y, 0.0f, 0.0f};
    if (spline) {
        if (count > 2)
            records[2].position = Math::Vector4{0.0f, records[2].position.y, 0.0f, 0.0f};
        return;
    }
    for (int32_t i = 2; i < count; ++i) {
        if (parents[i] == 0) {
            records[i].position.x -= m.x;
            records[i].position.z -= m.z;
            records[i].position.w = 0.0f;
        }
    }
}

}  // namespace

CJointBuffer::CJointBuffer(IMemoryAllocator* allocator) : m_allocator(allocator) {}

CJointBuffer::CJointBuffer(CModelObject* model, IMemoryAllocator* allocator) : m_allocator(allocator) { Bind(model); }

void CJointBuffer::Bind(CModelObject* model)
{
    const S_G1M_SKELETON_ENTRY* skeleton = FirstSkeleton(model);
    const int32_t n = skeleton != nullptr ? skeleton->header->jointCount : 0;
    if (GetSlotCount() != n || m_records == nullptr) {
        if (m_slotBegin != nullptr)
            m_allocator->Free(m_slotBegin);
        m_slotBegin = m_slotEnd = nullptr;
        if (m_records != nullptr)
            m_allocator->Free(m_records);
        m_records = nullptr;
        m_jointCount = 0;
        if (n > 0 && m_allocator != nullptr) {
            m_slotBegin = static_cast<int32_t*>(m_allocator->Allocate(uint64_t(n) * 4, &kDefaultTag));
            m_slotEnd = m_slotBegin != nullptr ? m_slotBegin + n : nullptr;
            m_records = static_cast<S_JOINT_RECORD*>(
                m_allocator->AllocateAligned(uint64_t(n) * sizeof(S_JOINT_RECORD), 16, &kDefaultTag));
            m_jointCount = m_records != nullptr ? n : 0;
        }
    }
    m_model = model;
    for (int32_t* slot = m_slotBegin; slot != m_slotEnd; ++slot)
        *slot = kCanonicalJointCount;
    for (int32_t id = 0; id < kCanonicalJointCount; ++id) {
        const int32_t joint = SlotToJoint(id);
        if (joint >= 0 && joint < GetSlotCount())
            m_slotBegin[joint] = id;
    }
}

void CJointBuffer::Release()
{
    if (m_records != nullptr)
        m_allocator->Free(m_records);
    if (m_slotBegin != nullptr)
        m_allocator->Free(m_slotBegin);
    m_records = nullptr;
    m_slotBegin = m_slotEnd = nullptr;
    m_jointCount = 0;
    m_model = nullptr;
}

void CJointBuffer::ResetToBind()
{
    const S_G1M_SKELETON_ENTRY* skeleton = FirstSkeleton(m_model);
    if (skeleton == nullptr || m_records == nullptr)
        return;
    const int32_t n = m_jointCount < skeleton->header->jointCount ? m_jointCount : skeleton->header->jointCount;
    std::memcpy(static_cast<void*>(m_records), skeleton->joints, uint64_t(n) * sizeof(S_JOINT_RECORD));
}

int32_t CJointBuffer::SlotToJoint(int32_t id) const
{
    const S_G1M_SKELETON_ENTRY* skeleton = FirstSkeleton(m_model);
    if (skeleton == nullptr || id < 0 || id >= skeleton->header->idCount)
        return -1;
    return skeleton->header->Ids()[id];
}

bool CJointBuffer::PrepareTransfer(CQuickAllocator* scratch, CPose* pose, S_POSE_JOINT** records,
                                   int32_t** parents) const
{
    const S_G1M_SKELETON_ENTRY* skeleton = FirstSkeleton(m_model);
    const int32_t n = m_jointCount;
    if (skeleton == nullptr || m_records == nullptr || scratch == nullptr || pose == nullptr ||
        pose->GetJointCount() != n || skeleton->header->jointCount < n)
        return false;
    // Both pieces must fit: a skeleton too large for the scratch is refused
    // instead of written past it.
    *records = static_cast<S_POSE_JOINT*>(scratch->Bump(uint64_t(n) * sizeof(S_POSE_JOINT), 16));
    *parents = static_cast<int32_t*>(scratch->Bump((uint64_t(n) * 4 + 15) & ~uint64_t{15}, 16));
    if (*records == nullptr || *parents == nullptr)
        return false;
    for (int32_t i = 0; i < n; ++i)
        (*parents)[i] = BindParent(skeleton->joints[i], n);
    return true;
}

bool CJointBuffer::ApplyToPose(CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose)
{
    S_POSE_JOINT* records = nullptr;
    int32_t* parents = nullptr;
    if (!PrepareTransfer(scratch, pose, &records, &parents))
        return false;
    for (int32_t i = 0; i < m_jointCount; ++i) {
        S_JOINT_RECORD& joint = m_records[i];
        Normalize(&joint.rotation);
        records[i].position = Zero3(joint.position);
        records[i].rotation = joint.rotation;
        records[i].scale = Math::WithW(joint.scale, 1.0f);
    }
    if (extract)
        ExtractRootMotion(records, parents, m_jointCount, false, motion);
    else
        *motion = Math::Vector4{0, 0, 0, 0};
    pose->SetJoints(records, parents, false);
    return true;
}

int32_t CJointBuffer::ApplyToPoseWithParent(int32_t joint, int32_t parent, CQuickAllocator* scratch, bool extract,
                                            Math::Vector4* motion, CPose* pose)
{
    int32_t saved = -1;
    if (!ApplyToPoseWithParents(&joint, &parent, &saved, 1, scratch, extract, motion, pose))
        return -1;
    return saved;
}

bool CJointBuffer::ApplyToPoseWithParents(const int32_t* joints, const int32_t* parents, int32_t* savedParents,
                                          int32_t count, CQuickAllocator* scratch, bool extract, Math::Vector4* motion,
                                          CPose* pose)
{
    if (!ApplyToPose(scratch, extract, motion, pose))
        return false;
    for (int32_t k = 0; k < count; ++k) {
        const bool valid = joints[k] >= 0 && joints[k] < pose->GetJointCount();
        savedParents[k] = valid ? pose->GetParent(joints[k]) : -1;
        pose->SetParent(joints[k], parents[k]);
    }
    return true;
}

bool CJointBuffer::ApplyToPoseJoint2UnderJoint1(CQuickAllocator* scratch, bool extract, Math::Vector4* motion,
                                                CPose* pose)
{
    if (!ApplyToPose(scratch, extract, motion, pose))
        return false;
    pose->SetParent(2, 1);
    return true;
}

bool CJointBuffer::ApplyToPoseAdjusted(const int32_t* joints, const int32_t* parents, int32_t* savedParents,
                                       int32_t pairCount, const int32_t* rotatedJoints,
                                       const Math::Quaternion* rotations, int32_t rotationCount,
                                       CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose)
{
    if (!ApplyToPoseWithParents(joints, parents, savedParents, pairCount, scratch, extract, motion, pose))
        return false;
    pose->ApplyModelRotations(rotatedJoints, rotations, rotationCount);
    return true;
}

bool CJointBuffer::ApplySplineToPose(const CJointBuffer& b1, const CJointBuffer& b2, const CJointBuffer& b3, float t,
                                     CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose)
{
    const int32_t n = m_jointCount;
    if (b1.m_jointCount != n || b2.m_jointCount != n || b3.m_jointCount != n || b1.m_records == nullptr ||
        b2.m_records == nullptr || b3.m_records == nullptr)
        return false;
    S_POSE_JOINT* records = nullptr;
    int32_t* parents = nullptr;
    if (!PrepareTransfer(scratch, pose, &records, &parents))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const S_JOINT_RECORD& r0 = m_records[i];
        const S_JOINT_RECORD& r1 = b1.m_records[i];
        const S_JOINT_RECORD& r2 = b2.m_records[i];
        const S_JOINT_RECORD& r3 = b3.m_records[i];
        CatmullRom(&records[i].position, Zero3(r0.position), Zero3(r1.position), Zero3(r2.position),
                   Zero3(r3.position), t);
        records[i].position.w = 0.0f;
        QuaternionSquad(r0.rotation, r1.rotation, r2.rotation, r3.rotation, t, &records[i].rotation);
        CatmullRom(&records[i].scale, Zero3(r0.scale), Zero3(r1.scale), Zero3(r2.scale), Zero3(r3.scale), t);
        records[i].scale.w = 1.0f;
    }
    if (extract)
        ExtractRootMotion(records, parents, n, true, motion);
    else
        *motion = Math::Vector4{0, 0, 0, 0};
    pose->SetJoints(records, parents, false);
    return true;
}

bool CJointBuffer::ApplySplineToPoseJoint2UnderJoint1(const CJointBuffer& b1, const CJointBuffer& b2,
                                                      const CJointBuffer& b3, float t, CQuickAllocator* scratch,
                                                      bool extract, Math::Vector4* motion, CPose* pose)
{
    if (!ApplySplineToPose(b1, b2, b3, t, scratch, extract, motion, pose))
        return false;
    pose->SetParent(2, 1);
    return true;
}

void CatmullRom(Math::Vector4* out, const Math::Vector4& p0, const Math::Vector4& p1, const Math::Vector4& p2,
                const Math::Vector4& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float a = -0.5f * t3 + t2 - 0.5f * t;
    const float b = 1.5f * t3 - 2.5f * t2 + 1.0f;
    const float c = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
    const float d = 0.5f * t3 - 0.5f * t2;
    *out = p0 * a + p1 * b + p2 * c + p3 * d;
}

void QuaternionSquad(const Math::Quaternion& q0, const Math::Quaternion& q1, const Math::Quaternion& q2,
                     const Math::Quaternion& q3, float t, Math::Quaternion* out)
{
    const Math::Quaternion s1 = SquadTangent(q0, q1, q2);
    const Math::Quaternion s2 = SquadTangent(q1, q2, q3);
    Math::Quaternion outer, inner;
    Math::QuaternionSlerp(&outer, q1, q2, t);
    Math::QuaternionSlerp(&inner, s1, s2, t);
    Math::QuaternionSlerp(out, outer, inner, 2.0f * t * (1.0f - t));
}

}  // namespace qmgl
