#include "qmgl/model/pose/pose.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

// Model and local record, three flag and parent words per joint.
constexpr uint64_t kPoseBytesPerJoint = 48 + 48 + 4 + 4 + 4;

Math::Quaternion NormalizeByLength(const Math::Quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return q * (1.0f / length);
}

float QuaternionLength(const Math::Quaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

IMemoryAllocator* PoseAllocator(IMemoryAllocator* allocator)
{
    if (allocator != nullptr)
        return allocator;
    return GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
}

// Slerp of exactly the given arc (the other rotation negated on request),
// for the joint whose rotation must not take the polynomial shortcut.
Math::Quaternion ExactSlerp(const Math::Quaternion& a, Math::Quaternion b, float t, bool negate)
{
    if (negate)
        b = -b;
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    const float theta = std::acos(c);
    const float s = std::sqrt(1.0f - c * c);
    // Equal or opposite rotations give no arc: a degenerate result, which
    // the caller replaces by the first rotation.
    if (!(s > 0.0f))
        return Math::Quaternion{0, 0, 0, 0};
    return (a * std::sin((1.0f - t) * theta) + b * std::sin(t * theta)) * (1.0f / s);
}

}  // namespace

void InitJointRecord(S_POSE_JOINT* record)
{
    record->position = Math::Vector4{0, 0, 0, 0};
    record->rotation = Math::Quaternion{0, 0, 0, 1};
    record->scale = Math::Vector4{1, 1, 1, 1};
}

void ComposeJointRecord(S_POSE_JOINT* out, const S_POSE_JOINT& parent, const S_POSE_JOINT& local)
{
    const Math::Vector4 scaled = Math::MultiplyLanes(local.position, parent.scale);
    Math::Vector4 rotated;
    Math::QuaternionRotateVector(&rotated, parent.rotation, scaled);
    const S_POSE_JOINT result{parent.position + rotated,
                              NormalizeByLength(Math::QuaternionMultiply(parent.rotation, local.rotation)),
                              Math::MultiplyLanes(parent.scale, local.scale)};
    *out = result;
}

CPose::CPose(IMemoryAllocator* allocator, int32_t jointCount, void* block)
    : m_allocator(allocator), m_jointCount(jointCount), m_block(block)
{
    auto* bytes = static_cast<uint8_t*>(block);
    const uint64_t n = static_cast<uint64_t>(jointCount);
    m_model = reinterpret_cast<S_POSE_JOINT*>(bytes);
    m_local = reinterpret_cast<S_POSE_JOINT*>(bytes + 48 * n);
    m_modelStale = reinterpret_cast<int32_t*>(bytes + 96 * n);
    m_localStale = reinterpret_cast<int32_t*>(bytes + 100 * n);
    m_parents = reinterpret_cast<int32_t*>(bytes + 104 * n);
}

CPose::~CPose()
{
    if (m_allocator != nullptr && m_block != nullptr)
        m_allocator->Free(m_block);
}

CPose* CPose::Create(int32_t jointCount, IMemoryAllocator* allocator)
{
    allocator = PoseAllocator(allocator);
    if (allocator == nullptr || jointCount < 1)
        return nullptr;
    const S_ALLOCATION_TAG tag{kPoseAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CPose), alignof(CPose), &tag);
    if (memory == nullptr)
        return nullptr;
    const uint64_t blockBytes = (static_cast<uint64_t>(jointCount) * kPoseBytesPerJoint + 15) & ~uint64_t{15};
    void* block = allocator->AllocateAligned(blockBytes, 16, &tag);
    if (block == nullptr) {
        allocator->Free(memory);
        return nullptr;
    }
    auto* pose = new (memory) CPose(allocator, jointCount, block);
    pose->SetReferenceCount(1);
    return pose;
}

void CPose::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CPose();
    allocator->Free(this);
}

bool CPose::CopyFrom(const CPose& source)
{
    if (source.m_jointCount != m_jointCount)
        return false;
    if (&source != this)
        std::memcpy(m_block, source.m_block, static_cast<uint64_t>(m_jointCount) * kPoseBytesPerJoint);
    return true;
}

int32_t CPose::ResolvedParent(int32_t joint) const
{
    if (joint == 0)
        return -1;
    const int32_t parent = m_parents[joint];
    return ValidJoint(parent) && parent != joint ? parent : -1;
}

void CPose::ResolveOne(int32_t joint)
{
    const int32_t parent = ResolvedParent(joint);
    if (parent < 0)
        m_model[joint] = m_local[joint];
    else
        ComposeJointRecord(&m_model[joint], m_model[parent], m_local[joint]);
    m_modelStale[joint] = 0;
}

void CPose::ResolveJoint(int32_t joint)
{
    if (!ValidJoint(joint))
        return;
    // Resolves the topmost stale ancestor first, one joint per round, with
    // no recursion: each round clears one flag, and the walk up is bounded
    // by the joint count, so a cyclic parent table ends too.
    while (m_modelStale[joint] != 0) {
        int32_t top = joint;
        for (int32_t steps = 0; steps < m_jointCount; ++steps) {
            const int32_t parent = ResolvedParent(top);
            if (parent < 0 || m_modelStale[parent] == 0)
                break;
            top = parent;
        }
        ResolveOne(top);
    }
}

void CPose::ResolveLocalJoint(int32_t joint)
{
    if (!ValidJoint(joint) || m_localStale[joint] == 0)
        return;
    const S_POSE_JOINT model = m_model[joint];
    m_local[joint] = model;
    const int32_t parent = ResolvedParent(joint);
    if (parent >= 0) {
        ResolveJoint(parent);
        const S_POSE_JOINT& p = m_model[parent];
        const Math::Quaternion c = Math::QuaternionConjugate(p.rotation);
        S_POSE_JOINT& local = m_local[joint];
        local.rotation = NormalizeByLength(Math::QuaternionMultiply(c, model.rotation));
        local.scale = Math::Vector4{model.scale.x / p.scale.x, model.scale.y / p.scale.y, model.scale.z / p.scale.z,
                                    model.scale.w};
        Math::Vector4 r;
        Math::QuaternionRotateVector(&r, c, model.position - p.position);
        local.position = Math::Vector4{r.x / p.scale.x, r.y / p.scale.y, r.z / p.scale.z, r.w};
    }
    m_localStale[joint] = 0;
}

const S_POSE_JOINT* CPose::GetModelJoint(int32_t joint)
{
    if (!ValidJoint(joint))
        return nullptr;
    ResolveJoint(joint);
    return &m_model[joint];
}

const S_POSE_JOINT* CPose::GetLocalJoint(int32_t joint)
{
    if (!ValidJoint(joint))
        return nullptr;
    ResolveLocalJoint(joint);
    return &m_local[joint];
}

void CPose::SetJoints(const S_POSE_JOINT* records, const int32_t* parents, bool modelSpace)
{
    const uint64_t n = static_cast<uint64_t>(m_jointCount);
    std::memmove(modelSpace ? m_model : m_local, records, n * sizeof(S_POSE_JOINT));
    for (int32_t i = 0; i < m_jointCount; ++i) {
        m_modelStale[i] = modelSpace ? 0 : 1;
        m_localStale[i] = modelSpace ? 1 : 0;
    }
    m_localStale[0] = 0;
    if (parents != nullptr)
        std::memmove(m_parents, parents, n * sizeof(int32_t));
}

void CPose::GetLocalJoints(S_JOINT_RECORD* buffer)
{
    for (int32_t i = 0; i < m_jointCount; ++i) {
        ResolveLocalJoint(i);
        const S_POSE_JOINT& local = m_local[i];
        buffer[i].scale.x = local.scale.x;
        buffer[i].scale.y = local.scale.y;
        buffer[i].scale.z = local.scale.z;
        buffer[i].rotation = local.rotation;
        buffer[i].position = local.position;
    }
}

bool CPose::SetParent(int32_t joint, int32_t parent)
{
    if (!ValidJoint(joint) || !ValidJoint(parent) || parent == joint)
        return false;
    // The whole ancestor chain of the new parent, bounded by the joint count:
    // a parent hung under a higher-numbered joint earlier is followed too.
    int32_t current = parent;
    int32_t steps = 0;
    for (; steps <= m_jointCount; ++steps) {
        if (current == joint)
            return false;
        const int32_t up = ResolvedParent(current);
        if (up < 0)
            break;
        current = up;
    }
    if (steps > m_jointCount)
        return false;  // the table already holds a cycle above the parent
    ResolveJoint(joint);
    m_parents[joint] = parent;
    m_localStale[joint] = 1;
    return true;
}

void CPose::GetLocalJointsWithParent(int32_t joint, int32_t parent, S_JOINT_RECORD* buffer)
{
    GetLocalJointsWithParents(&joint, &parent, 1, buffer);
}

void CPose::GetLocalJointsWithParents(const int32_t* joints, const int32_t* parents, int32_t count,
                                      S_JOINT_RECORD* buffer)
{
    // The remembered parents go back in reverse order, so that a joint
    // listed twice ends under the parent it had before the call.
    int32_t saved[kMaxTemporaryParents];
    if (count > kMaxTemporaryParents)
        count = kMaxTemporaryParents;
    for (int32_t k = 0; k < count; ++k) {
        saved[k] = ValidJoint(joints[k]) ? m_parents[joints[k]] : -1;
        SetParent(joints[k], parents[k]);
    }
    GetLocalJoints(buffer);
    for (int32_t k = count - 1; k >= 0; --k) {
        if (!ValidJoint(joints[k]) || m_parents[joints[k]] == saved[k])
            continue;
        if (!SetParent(joints[k], saved[k])) {
            // A parent outside the pose cannot be re-hung by the rule; it was
            // never followed, so put it back as it was.
            ResolveJoint(joints[k]);
            m_parents[joints[k]] = saved[k];
            m_localStale[joints[k]] = 1;
        }
    }
}

void CPose::GetLocalJointsJoint2AtRoot(S_JOINT_RECORD* buffer) { GetLocalJointsWithParent(2, 0, buffer); }

void CPose::ApplyModelRotations(const int32_t* rotatedJoints, const Math::Quaternion* rotations, int32_t count)
{
    for (int32_t i = 0; i < m_jointCount; ++i)
        ResolveJoint(i);
    for (int32_t k = 0; k < count; ++k) {
        if (!ValidJoint(rotatedJoints[k]))
            continue;
        Math::Quaternion& rotation = m_model[rotatedJoints[k]].rotation;
        const Math::Quaternion q = Math::QuaternionMultiply(rotation, rotations[k]);
        const float length = QuaternionLength(q);
        if (length >= kPoseRotationEpsilon)
            rotation = q * (1.0f / length);
    }
    for (int32_t i = 0; i < m_jointCount; ++i) {
        m_modelStale[i] = 0;
        m_localStale[i] = 1;
    }
    m_localStale[0] = 0;
}

bool CPose::GetLocalJointsAdjusted(IMemoryAllocator* allocator, const int32_t* joints, const int32_t* parents,
                                   int32_t pairCount, const int32_t* rotatedJoints,
                                   const Math::Quaternion* rotations, int32_t rotationCount, S_JOINT_RECORD* buffer)
{
    CPose* copy = Create(m_jointCount, allocator);
    if (copy == nullptr)
        return false;
    copy->CopyFrom(*this);
    copy->ApplyModelRotations(rotatedJoints, rotations, rotationCount);
    for (int32_t k = 0; k < pairCount; ++k)
        copy->SetParent(joints[k], parents[k]);
    copy->GetLocalJoints(buffer);
    copy->ReleaseReference();
    return true;
}

void CPose::BlendInto(CPose& other, float weight, int32_t positionJoint, CPose& destination, int32_t slerpJoint,
                      bool negateOther, bool allPositions)
{
    const int32_t n = destination.m_jointCount;
    if (m_jointCount != n || other.m_jointCount != n)
        return;
    // Both sources are resolved first, so that writing a destination that is
    // one of them never feeds a half-written record back into a resolution.
    for (int32_t i = 0; i < n; ++i) {
        ResolveLocalJoint(i);
        other.ResolveLocalJoint(i);
    }
    for (int32_t i = 0; i < n; ++i) {
        const S_POSE_JOINT& a = m_local[i];
        const S_POSE_JOINT& b = other.m_local[i];
        Math::Quaternion q;
        if (i == slerpJoint)
            q = ExactSlerp(a.rotation, b.rotation, weight, negateOther);
        else
            Math::QuaternionSlerp(&q, a.rotation, b.rotation, weight);
        const float length = QuaternionLength(q);
        S_POSE_JOINT result;
        result.rotation = length >= kPoseRotationEpsilon ? q * (1.0f / length) : a.rotation;
        result.scale = a.scale;
        if (allPositions || i == positionJoint)
            result.position = Math::WithW(a.position * (1.0f - weight) + b.position * weight, 0.0f);
        else
            result.position = a.position;
        destination.m_local[i] = result;
    }
    if (&destination != this)
        std::memcpy(destination.m_parents, m_parents, static_cast<uint64_t>(n) * sizeof(int32_t));
    for (int32_t i = 0; i < n; ++i) {
        destination.m_modelStale[i] = 1;
        destination.m_localStale[i] = 0;
    }
}

void CPose::BlendRotations(CPose& other, float weight, int32_t positionJoint, CPose& destination)
{
    BlendInto(other, weight, positionJoint, destination, -1, false, false);
}

void CPose::BlendRotationsWithSlerp(CPose& other, float weight, int32_t positionJoint, CPose& destination,
                                    bool negateOther)
{
    BlendInto(other, weight, positionJoint, destination, positionJoint, negateOther, false);
}

void CPose::BlendRotationsRoot(CPose& other, float weight, CPose& destination)
{
    BlendRotations(other, weight, 1, destination);
}

void CPose::Blend(CPose& other, float weight, CPose& destination)
{
    BlendInto(other, weight, -1, destination, -1, false, true);
}

}  // namespace qmgl

namespace qmgl {

bool CPose::IsDescendant(int32_t joint, int32_t ancestor) const
{
    if (!ValidJoint(joint) || !ValidJoint(ancestor) || joint <= ancestor)
        return false;
    int32_t current = joint;
    for (int32_t steps = 0; steps < m_jointCount; ++steps) {
        const int32_t parent = ResolvedParent(current);
        if (parent == ancestor)
            return true;
        if (parent < ancestor)
            return false;
        current = parent;
    }
    return false;
}

void CPose::ResolveLocalsBelow(int32_t joint)
{
    for (int32_t i = joint + 1; i < m_jointCount; ++i)
        if (m_localStale[i] != 0 && IsDescendant(i, joint))
            ResolveLocalJoint(i);
}

void CPose::SetLocalTransform(int32_t joint, const S_POSE_JOINT& record)
{
    if (!ValidJoint(joint))
        return;
    ResolveLocalsBelow(joint);
    m_local[joint] = record;
    m_localStale[joint] = 0;
    m_modelStale[joint] = 1;
    for (int32_t i = joint + 1; i < m_jointCount; ++i)
        if (IsDescendant(i, joint))
            m_modelStale[i] = 1;
}

void CPose::SetModelTransform(int32_t joint, const S_POSE_JOINT& record)
{
    if (!ValidJoint(joint))
        return;
    ResolveLocalsBelow(joint);
    m_model[joint] = record;
    m_modelStale[joint] = 0;
    m_localStale[joint] = 1;
    for (int32_t i = joint + 1; i < m_jointCount; ++i)
        if (IsDescendant(i, joint))
            m_modelStale[i] = 1;
}

}  // namespace qmgl
