#include "character/motion/pose/ik_rig.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/ik/fbik_dynamic_link_tree.h"
#include "qmgl/model/ik/fbik_link_desc.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/pose/pose.h"

namespace Animation {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kRigTag{qmgl::kTagCategoryDefault, 0};
// A new goal's weight and gain, and a new balance goal's.
constexpr float kGoalWeight = 2.5f;
constexpr float kGoalGain = 0.33f;
constexpr float kBalanceWeight = 2.0f;
constexpr float kBalanceGain = 0.5f;

qmgl::S_FBIK_TARGET TargetTemplate()
{
    qmgl::S_FBIK_TARGET t{};
    t.point = Math::Vector4{0, 0, 0, 1};
    t.select.frame[0] = Math::Vector4{1, 0, 0, 0};
    t.select.frame[1] = Math::Vector4{0, 1, 0, 0};
    t.select.frame[2] = Math::Vector4{0, 0, 1, 0};
    t.select.mask = 7;
    return t;
}

}  // namespace

const int32_t kIkRigCanonicalIds[kIkRigLinkCount] = {2, 9, 3, 4, 10, 5, 6, 13, 14, 7, 8, 12, 15, 16, 17, 18, 19, 20};

IkRig::IkRig(IIkRigProvider* provider, uintptr_t word, qmgl::IMemoryAllocator* allocator)
    : m_provider(provider), m_word(word), m_allocator(allocator), m_binding(allocator)
{
}

void IkRig::FreeGoals()
{
    for (Slot& slot : m_slots) {
        ClearGoal(&slot.position);
        ClearGoal(&slot.rotation);
    }
    ClearBalanceGoal();
    m_goalCount = 0;
}

void IkRig::Release()
{
    if (m_provider != nullptr && m_binding.GetAllocator() != nullptr)
        m_provider->Release(m_binding.GetAllocator());
    FreeGoals();
    m_binding.Release();
    if (m_pose != nullptr)
        m_pose->ReleaseReference();
    m_pose = nullptr;
    if (m_tree != nullptr)
        m_tree->ReleaseReference();
    m_tree = nullptr;
    m_solved = false;
}

IkGoal* IkRig::GetGoal(IkGoal** goal, int32_t slot, bool rotation, bool reinitialise)
{
    if (*goal == nullptr) {
        void* memory = m_allocator->AllocateAligned(sizeof(IkGoal), 16, &kRigTag);
        if (memory == nullptr)
            return nullptr;
        *goal = new (memory) IkGoal{};
        ++m_goalCount;
        reinitialise = true;
    }
    if (reinitialise) {
        IkGoal& g = **goal;
        g.vector = rotation ? Math::Vector4{0, 0, 0, 1} : Math::Vector4{0, 0, 0, 0};
        g.point = rotation ? m_slots[slot].defaultOffset : m_slots[slot].defaultPoint;
        g.mode = 0;
        g.weight = kGoalWeight;
        g.gain = kGoalGain;
    }
    return *goal;
}

void IkRig::ClearGoal(IkGoal** goal)
{
    if (*goal == nullptr)
        return;
    m_allocator->Free(*goal);
    *goal = nullptr;
    --m_goalCount;
}

IkGoal* IkRig::GetPositionGoal(int32_t slot, bool reinitialise)
{
    if (slot < 0 || slot >= kIkRigLinkCount)
        return nullptr;
    return GetGoal(&m_slots[slot].position, slot, false, reinitialise);
}

IkGoal* IkRig::GetRotationGoal(int32_t slot, bool reinitialise)
{
    if (slot < 0 || slot >= kIkRigLinkCount)
        return nullptr;
    return GetGoal(&m_slots[slot].rotation, slot, true, reinitialise);
}

void IkRig::ClearPositionGoal(int32_t slot)
{
    if (slot >= 0 && slot < kIkRigLinkCount)
        ClearGoal(&m_slots[slot].position);
}

void IkRig::ClearRotationGoal(int32_t slot)
{
    if (slot >= 0 && slot < kIkRigLinkCount)
        ClearGoal(&m_slots[slot].rotation);
}

IkBalanceGoal* IkRig::GetBalanceGoal(bool reinitialise)
{
    if (m_balance == nullptr) {
        void* memory = m_allocator->AllocateAligned(sizeof(IkBalanceGoal), 16, &kRigTag);
        if (memory == nullptr)
            return nullptr;
        m_balance = new (memory) IkBalanceGoal{};
        reinitialise = true;
    }
    if (reinitialise)
        *m_balance = IkBalanceGoal{Math::Vector4{}, 0, kBalanceWeight, kBalanceGain};
    return m_balance;
}

void IkRig::ClearBalanceGoal()
{
    if (m_balance != nullptr)
        m_allocator->Free(m_balance);
    m_balance = nullptr;
}

bool IkRig::Build(qmgl::CJointBuffer* buffer)
{
    if (buffer == nullptr || buffer->GetModel() == nullptr || buffer->GetJointCount() < 1)
        return false;
    for (int32_t i = 0; i < kIkRigLinkCount; ++i)
        m_joints[i] = buffer->SlotToJoint(kIkRigCanonicalIds[i]);
    const IkLinkData data{m_joints, m_word};
    m_provider->Configure(buffer, data, &m_binding);
    qmgl::CPose* scratchPose = qmgl::CPose::Create(buffer->GetJointCount(), m_allocator);
    if (scratchPose == nullptr)
        return false;
    const bool built = BuildTree(buffer, scratchPose);
    scratchPose->ReleaseReference();
    return built;
}

bool IkRig::BuildTree(qmgl::CJointBuffer* buffer, qmgl::CPose* scratchPose)
{
    const IkLinkData data{m_joints, m_word};
    {
        qmgl::CJointBuffer bind(buffer->GetModel(), m_allocator);
        bind.ResetToBind();
        m_binding.SampleIntoPose(&bind, scratchPose, false);
    }
    qmgl::S_FBIK_LINK_DESC descriptions[kIkRigLinkCount - 1] = {};
    qmgl::S_FBIK_MASS masses[kIkRigLinkCount] = {};
    for (int32_t link = 1; link < kIkRigLinkCount; ++link)
        m_provider->DescribeLink(link, scratchPose, data, &descriptions[link - 1]);
    for (int32_t link = 0; link < kIkRigLinkCount; ++link)
        m_provider->LinkDefaults(link, scratchPose, data, &masses[link], &m_slots[link].defaultPoint,
                                 &m_slots[link].defaultOffset);
    FreeGoals();

    if (m_pose != nullptr)
        m_pose->ReleaseReference();
    m_pose = qmgl::CPose::Create(buffer->GetJointCount(), m_allocator);
    if (m_tree != nullptr)
        m_tree->ReleaseReference();
    m_tree = m_pose != nullptr ? qmgl::CFbIkDynamicLinkTree::Create(m_allocator) : nullptr;
    if (m_tree == nullptr)
        return false;
    m_binding.SampleIntoPose(buffer, m_pose, false);
    scratchPose->CopyFrom(*m_pose);

    float values[4] = {};
    m_provider->Settings(values);
    qmgl::S_FBIK_SETTINGS settings{};
    settings.maxLinearSpeed = values[0];
    settings.maxAngularSpeed = kIkRigMaxAngularSpeed;
    settings.rootWeight = values[1];
    settings.rootTranslationWeights[0] = settings.rootTranslationWeights[1] = settings.rootTranslationWeights[2] =
        values[2];
    settings.postureGain = values[3];
    settings.rootPivot = Math::Vector4{0, 0, 0, 0};
    settings.rootChildFrame = Math::Quaternion{0, 0, 0, 1};
    if (!m_tree->Build(scratchPose, m_joints, kIkRigLinkCount, settings, descriptions, masses)) {
        m_tree->ReleaseReference();
        m_tree = nullptr;
        return false;
    }
    m_tree->SyncFromPose(m_pose);
    return true;
}

void IkRig::SetTimeStep(float step)
{
    if (m_tree == nullptr)
        return;
    m_tree->integrationStep = step;
    m_tree->limitStep = step;
}

void IkRig::TakeBuffer(qmgl::CJointBuffer* buffer)
{
    if (m_tree == nullptr || m_pose == nullptr)
        return;
    m_binding.SampleIntoPose(buffer, m_pose, false);
    m_tree->SyncFromPose(m_pose);
}

void IkRig::TakeBufferAndConstrain(qmgl::CJointBuffer* buffer)
{
    if (m_tree == nullptr)
        return;
    m_binding.SampleIntoPose(buffer, m_tree->GetPose(), false);
    m_tree->EnforceJointConstraints();
}

void IkRig::SetPose(qmgl::CPose* pose)
{
    if (m_tree == nullptr || m_pose == nullptr || pose == nullptr || !m_pose->CopyFrom(*pose))
        return;
    m_tree->SyncFromPose(m_pose);
}

int32_t IkRig::BuildTargets(qmgl::S_FBIK_TARGET* out, int32_t capacity)
{
    int32_t count = 0;
    if (m_tree == nullptr || m_pose == nullptr)
        return 0;
    for (int32_t i = 0; i < kIkRigLinkCount && m_goalCount > 0; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.position == nullptr && slot.rotation == nullptr)
            continue;
        const qmgl::S_POSE_JOINT* joint = m_pose->GetModelJoint(m_joints[i]);
        if (joint == nullptr)
            continue;
        if (slot.position != nullptr && count < capacity) {
            const IkGoal& goal = *slot.position;
            qmgl::S_FBIK_TARGET& t = out[count++];
            t = TargetTemplate();
            t.type = qmgl::kFbIkTargetPosition;
            t.weight = goal.weight;
            t.gain = goal.gain;
            t.link = i;
            t.point = Math::WithW(goal.point, 1.0f);
            if (goal.mode < 0) {
                t.target = goal.vector;
            } else {
                Math::Vector4 rotated;
                Math::QuaternionRotateVector(&rotated, joint->rotation,
                                             Math::WithW(Math::MultiplyLanes(goal.point, joint->scale), 0.0f));
                t.target = Math::WithW(joint->position + rotated, 1.0f);
            }
        }
        if (slot.rotation != nullptr && count < capacity) {
            const IkGoal& goal = *slot.rotation;
            qmgl::S_FBIK_TARGET& t = out[count++];
            t = TargetTemplate();
            t.type = qmgl::kFbIkTargetOrientation;
            t.weight = goal.weight;
            t.gain = goal.gain;
            t.offset = goal.point;
            t.link = i;
            t.select.useFrame = 0;
            t.select.mask = static_cast<uint8_t>(goal.mode & 0xFF);
            t.target = goal.mode < 0 ? goal.vector : Math::QuaternionMultiply(joint->rotation, goal.point);
        }
    }
    return count;
}

bool IkRig::BuildBalanceTarget(qmgl::S_FBIK_BALANCE_TARGET* out)
{
    if (m_balance == nullptr || m_tree == nullptr)
        return false;
    *out = qmgl::S_FBIK_BALANCE_TARGET{};
    out->type = qmgl::kFbIkBalancePosition;
    out->weight = m_balance->weight;
    out->gain = m_balance->gain;
    out->select.mask = m_balance->mask;
    out->select.frame[0] = Math::Vector4{1, 0, 0, 0};
    out->select.frame[1] = Math::Vector4{0, 1, 0, 0};
    out->select.frame[2] = Math::Vector4{0, 0, 1, 0};
    Math::Vector4 centre;
    m_tree->GetCenterOfMass(&centre, nullptr);
    out->target = centre + Math::WithW(m_balance->offset, 0.0f);
    return true;
}

bool IkRig::Solve()
{
    m_solved = false;
    if (m_tree == nullptr)
        return false;
    qmgl::S_FBIK_TARGET* targets = nullptr;
    int32_t count = 0;
    if (m_goalCount > 0) {
        targets = static_cast<qmgl::S_FBIK_TARGET*>(m_allocator->AllocateAligned(
            static_cast<uint64_t>(m_goalCount) * sizeof(qmgl::S_FBIK_TARGET), 16, &kRigTag));
        if (targets != nullptr)
            count = BuildTargets(targets, static_cast<int32_t>(m_goalCount));
    }
    qmgl::S_FBIK_BALANCE_TARGET balance;
    const int32_t balanceCount = BuildBalanceTarget(&balance) ? 1 : 0;
    m_solved = m_tree->Iterate(targets, count, &balance, balanceCount);
    if (targets != nullptr)
        m_allocator->Free(targets);
    return m_solved;
}

void IkRig::GiveBuffer(qmgl::CJointBuffer* buffer)
{
    // A failed solve leaves the buffer as the motion wrote it.
    if (m_tree == nullptr || !m_solved)
        return;
    m_binding.ReadFromPose(m_tree->GetPose(), buffer);
}

}  // namespace Animation
