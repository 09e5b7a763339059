#include "qmgl/model/ik/fbik_link_tree.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

constexpr S_ALLOCATION_TAG kFbIkTag{kFbIkAllocationCategory, 0};
// Blocks of links, kinds and index arrays are 16-byte aligned.
constexpr uint64_t kFbIkBlockAlignment = 16;

S_POSE_JOINT TreeIdentityRecord()
{
    S_POSE_JOINT record;
    InitJointRecord(&record);
    return record;
}

uint64_t TreeRoundUp16(uint64_t bytes) { return (bytes + 15) & ~uint64_t{15}; }

// The description of `link` among the linkCount - 1 given; null when none.
const S_FBIK_LINK_DESC* TreeFindDescription(const S_FBIK_LINK_DESC* descriptions, int32_t linkCount, int32_t link)
{
    for (int32_t d = 0; descriptions != nullptr && d < linkCount - 1; ++d)
        if (descriptions[d].linkIndex == link)
            return &descriptions[d];
    return nullptr;
}

int32_t TreeDofOfKind(int32_t kind)
{
    switch (kind) {
    case kFbIkHinge: return 1;
    case kFbIkBall: return 3;
    case kFbIkUniversal: return 2;
    default: return 6;
    }
}

}  // namespace

void CFbIkLink::GetTransforms(S_POSE_JOINT* joint, S_POSE_JOINT* parent) const
{
    CPose* pose = m_tree->GetPose();
    *joint = *pose->GetModelJoint(m_joint);
    const int32_t parentJoint = m_joint > 0 ? pose->GetParent(m_joint) : -1;
    if (parentJoint >= 0 && parentJoint < pose->GetJointCount() && parentJoint != m_joint)
        *parent = *pose->GetModelJoint(parentJoint);
    else
        *parent = TreeIdentityRecord();
}

CFbIkLink* CFbIkLink::GetParentLink() const { return m_parent >= 0 ? m_tree->GetLink(m_parent) : nullptr; }

int32_t CFbIkLink::EvaluateLimits(float step) const
{
    S_POSE_JOINT joint;
    S_POSE_JOINT parent;
    GetTransforms(&joint, &parent);
    m_kind->EvaluateLimits(joint, parent, 1.0f, step, false);
    return m_kind->GetDofCount();
}

CFbIkLinkTree::CFbIkLinkTree(IMemoryAllocator* allocator)
    : m_allocator(allocator),
      m_task(allocator),
      m_chain(allocator),
      m_targets(allocator),
      m_solution(allocator),
      m_secondary(allocator),
      m_weights(allocator),
      m_multipliers(allocator),
      m_activeTask(allocator),
      m_weightedTranspose(allocator),
      m_reduced(allocator),
      m_reducedSolution(allocator),
      m_activeSolution(allocator),
      m_lu(allocator)
{
}

CFbIkLinkTree::~CFbIkLinkTree()
{
    // The worker goes first: a job it runs still reads the tree.
    CFbIkWorker::Destroy(m_worker);
    m_worker = nullptr;
    Release();
}

void* CFbIkLinkTree::AllocateTree(IMemoryAllocator** allocator, uint64_t bytes, uint64_t alignment)
{
    if (*allocator == nullptr && GetEngineContext() != nullptr)
        *allocator = GetEngineContext()->GetAllocator();
    if (*allocator == nullptr)
        return nullptr;
    return (*allocator)->AllocateAligned(bytes, alignment, &kFbIkTag);
}

CFbIkLinkTree* CFbIkLinkTree::FinishCreate(CFbIkLinkTree* tree)
{
    tree->m_worker = CFbIkWorker::Start(tree, tree->m_allocator);
    if (tree->m_worker == nullptr) {
        tree->Destroy();
        return nullptr;
    }
    tree->SetReferenceCount(1);
    return tree;
}

CFbIkLinkTree* CFbIkLinkTree::Create(IMemoryAllocator* allocator)
{
    void* memory = AllocateTree(&allocator, sizeof(CFbIkLinkTree), alignof(CFbIkLinkTree));
    if (memory == nullptr)
        return nullptr;
    return FinishCreate(new (memory) CFbIkLinkTree(allocator));
}

void CFbIkLinkTree::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CFbIkLinkTree();
    allocator->Free(this);
}

CFbIkLink* CFbIkLinkTree::GetLink(int32_t index) const
{
    return index >= 0 && index < m_linkCount ? m_links[index] : nullptr;
}

void CFbIkLinkTree::SetActive(int32_t dof, bool active)
{
    if (dof < 0 || dof >= m_dofCount || (m_active[dof] != 0) == active)
        return;
    m_active[dof] = active ? 1 : 0;
    m_activeDofCount += active ? 1 : -1;
}

void CFbIkLinkTree::Release()
{
    // Links and kinds are constructed in place and own nothing else: their
    // blocks go as a whole.
    if (m_kindBlock != nullptr)
        m_allocator->Free(m_kindBlock);
    if (m_linkBlock != nullptr)
        m_allocator->Free(m_linkBlock);
    if (m_indexBlock != nullptr)
        m_allocator->Free(m_indexBlock);
    m_kindBlock = m_linkBlock = m_indexBlock = nullptr;
    m_links = nullptr;
    m_dofStart = nullptr;
    m_jointMap = nullptr;
    m_baseWeights = nullptr;
    m_active = nullptr;
    m_linkCount = 0;
    m_dofCount = 0;
    m_activeDofCount = 0;
    m_linearScale = kFbIkUnsetScale;
    if (m_pose != nullptr)
        m_pose->ReleaseReference();
    m_pose = nullptr;
    // A branch's links and kinds live in its source's blocks: it lets the
    // source go instead of freeing them.
    if (m_source != nullptr)
        m_source->ReleaseReference();
    m_source = nullptr;
    m_branchRoot = 0;
}

bool CFbIkLinkTree::Build(CPose* pose, const int32_t* joints, int32_t linkCount, const S_FBIK_SETTINGS& settings,
                          const S_FBIK_LINK_DESC* descriptions)
{
    if (pose == nullptr)
        return false;
    pose->AddReference();
    Release();
    m_pose = pose;
    const int32_t jointCount = pose->GetJointCount();
    // Unchecked inputs would make the build read past its arrays: a missing
    // description, an unknown kind or a joint outside the pose refuse it.
    bool valid = linkCount >= 1 && joints != nullptr && CheckBuild(joints, linkCount);
    uint64_t kindBytes = FbIkJointStorage(kFbIkFree);
    int64_t dofCount = 6;
    for (int32_t i = 0; valid && i < linkCount; ++i) {
        valid = joints[i] >= 0 && joints[i] < jointCount && (i == 0 || joints[i] != joints[0]);
        if (!valid || i == 0)
            continue;
        const S_FBIK_LINK_DESC* desc = TreeFindDescription(descriptions, linkCount, i);
        valid = desc != nullptr && FbIkJointStorage(desc->kind) != 0;
        if (valid) {
            kindBytes += TreeRoundUp16(FbIkJointStorage(desc->kind));
            dofCount += TreeDofOfKind(desc->kind);
        }
    }
    if (!valid) {
        Release();
        return false;
    }
    maxLinearSpeed = settings.maxLinearSpeed;
    maxAngularSpeed = settings.maxAngularSpeed;
    postureGain = settings.postureGain;
    dampingScale = kFbIkTreeDampingScale;
    m_linearScale = kFbIkUnsetScale;
    m_linkCount = linkCount;
    m_dofCount = static_cast<int32_t>(dofCount);

    const uint64_t links = static_cast<uint64_t>(linkCount);
    m_kindBlock = m_allocator->AllocateAligned(kindBytes, kFbIkBlockAlignment, &kFbIkTag);
    m_linkBlock = m_allocator->AllocateAligned(TreeRoundUp16(GetLinkSize()) * links, kFbIkBlockAlignment, &kFbIkTag);
    if (m_kindBlock == nullptr || m_linkBlock == nullptr || !LayoutIndexBlock(jointCount)) {
        Release();
        return false;
    }
    for (int32_t j = 0; j < jointCount; ++j)
        m_jointMap[j] = -1;
    for (int32_t i = 0; i < linkCount; ++i) {
        m_jointMap[joints[i]] = i;
        m_links[i] = nullptr;
    }
    std::memset(m_active, 1, static_cast<size_t>(dofCount));
    m_activeDofCount = m_dofCount;

    auto* kindCursor = static_cast<uint8_t*>(m_kindBlock);
    auto* linkCursor = static_cast<uint8_t*>(m_linkBlock);
    int32_t dof = 0;
    for (int32_t i = 0; i < linkCount; ++i) {
        const int32_t joint = joints[i];
        m_dofStart[i] = dof;
        int32_t parentLink = -1;
        for (int32_t p = joint > 0 ? pose->GetParent(joint) : -1, steps = 0; p >= 0 && p < jointCount && steps < jointCount;
             p = p > 0 ? pose->GetParent(p) : -1, ++steps) {
            if (m_jointMap[p] >= 0) {
                parentLink = m_jointMap[p];
                break;
            }
        }
        S_FBIK_LINK_DESC desc{};
        const S_POSE_JOINT jointModel = *pose->GetModelJoint(joint);
        S_POSE_JOINT parentModel;
        if (i == 0) {
            desc.kind = kFbIkFree;
            desc.pivot = settings.rootPivot;
            desc.parentFrame = Math::Quaternion{0, 0, 0, 1};
            desc.childFrame = settings.rootChildFrame;
            desc.weight = settings.rootWeight;
            parentModel = *pose->GetModelJoint(0);
        } else {
            desc = *TreeFindDescription(descriptions, linkCount, i);
            const int32_t parentJoint = pose->GetParent(joint);
            parentModel = parentJoint >= 0 && parentJoint < jointCount ? *pose->GetModelJoint(parentJoint)
                                                                         : TreeIdentityRecord();
        }
        const uint64_t bytes = TreeRoundUp16(FbIkJointStorage(desc.kind));
        CFbIkJoint* kind = ConstructFbIkJoint(kindCursor, bytes, desc, jointModel, parentModel);
        if (kind == nullptr) {
            Release();
            return false;
        }
        m_links[i] = CreateLink(linkCursor, i, parentLink, joint, kind);
        for (int32_t k = 0; k < kind->GetDofCount(); ++k)
            m_baseWeights[dof + k] = desc.weight;
        OnLinkBuilt(i, parentLink, joints);
        dof += kind->GetDofCount();
        kindCursor += bytes;
        linkCursor += TreeRoundUp16(GetLinkSize());
    }
    for (int32_t k = 0; k < 3; ++k)
        m_baseWeights[k] = settings.rootTranslationWeights[k];
    if (AllocateMatrices() != 0) {
        Release();
        return false;
    }
    return true;
}

bool CFbIkLinkTree::LayoutIndexBlock(int32_t jointCount)
{
    const uint64_t links = static_cast<uint64_t>(m_linkCount);
    const uint64_t bytes = TreeRoundUp16(12 * links + 4 * static_cast<uint64_t>(jointCount) +
                                         5 * static_cast<uint64_t>(m_dofCount));
    m_indexBlock = m_allocator->AllocateAligned(bytes, kFbIkBlockAlignment, &kFbIkTag);
    if (m_indexBlock == nullptr)
        return false;
    auto* index = static_cast<uint8_t*>(m_indexBlock);
    m_links = reinterpret_cast<CFbIkLink**>(index);
    m_dofStart = reinterpret_cast<int32_t*>(index + 8 * links);
    m_jointMap = m_dofStart + m_linkCount;
    m_baseWeights = reinterpret_cast<float*>(m_jointMap + jointCount);
    m_active = reinterpret_cast<uint8_t*>(m_baseWeights + m_dofCount);
    return true;
}

bool CFbIkLinkTree::BuildFromDescription(CPose* pose, const S_FBIK_TREE_DESC& record)
{
    return Build(pose, record.joints, record.linkCount, record.settings, record.descriptions);
}

CFbIkLink* CFbIkLinkTree::CreateLink(void* memory, int32_t index, int32_t parent, int32_t joint, CFbIkJoint* kind)
{
    return new (memory) CFbIkLink(this, index, parent, joint, kind);
}

void CFbIkLinkTree::OnLinkBuilt(int32_t link, int32_t parent, const int32_t* joints)
{
    if (link == 0 || parent < 0)
        return;
    const S_POSE_JOINT* a = m_pose->GetModelJoint(joints[link]);
    const S_POSE_JOINT* b = m_pose->GetModelJoint(joints[parent]);
    const Math::Vector4 d = a->position - b->position;
    const float length = std::sqrt(Math::Dot3(d, d));
    // Shorter links would blow the scale up; they leave it as it is.
    if (length >= kFbIkAngleEpsilon && 1.0f / length < m_linearScale)
        m_linearScale = 1.0f / length;
}

int32_t CFbIkLinkTree::AllocateMatrices()
{
    const int32_t n = m_dofCount;
    const bool ok = m_weights.Allocate(n, 1, 0) && m_secondary.Allocate(n, 1, 0) && m_solution.Allocate(n, 1, 0) &&
                    m_task.Allocate(0, n, n * n) && m_chain.Allocate(3, n, 0) && m_targets.Allocate(0, 1, n) &&
                    m_multipliers.Allocate(0, 1, n);
    return ok ? 0 : -1;
}

void CFbIkLinkTree::CopyUnmappedJoints(CPose* animated)
{
    if (m_pose == nullptr || animated == nullptr || animated->GetJointCount() != m_pose->GetJointCount())
        return;
    // -2 marks a joint outside a branch: its source's links own it.
    for (int32_t j = 1; j < m_pose->GetJointCount(); ++j)
        if (m_jointMap[j] == -1)
            m_pose->SetLocalTransform(j, *animated->GetLocalJoint(j));
}

namespace {

void TreeCaptureFrom(CPose* pose, CFbIkLink* link)
{
    const int32_t joint = link->GetJoint();
    const S_POSE_JOINT record = *pose->GetModelJoint(joint);
    const int32_t parentJoint = joint > 0 ? pose->GetParent(joint) : -1;
    const S_POSE_JOINT parent = parentJoint >= 0 && parentJoint < pose->GetJointCount() && parentJoint != joint
                                    ? *pose->GetModelJoint(parentJoint)
                                    : TreeIdentityRecord();
    link->GetKind()->CaptureReference(record, parent);
}

}  // namespace

void CFbIkLinkTree::SyncFromPose(CPose* animated)
{
    if (m_pose == nullptr || animated == nullptr || animated->GetJointCount() != m_pose->GetJointCount())
        return;
    CopyUnmappedJoints(animated);
    for (int32_t i = 0; i < m_linkCount; ++i)
        if (m_links[i] != nullptr)
            TreeCaptureFrom(animated, m_links[i]);
}

void CFbIkLinkTree::CaptureReference()
{
    for (int32_t i = 0; i < m_linkCount; ++i)
        if (m_links[i] != nullptr)
            TreeCaptureFrom(m_pose, m_links[i]);
}

void CFbIkLinkTree::EnforceJointConstraints()
{
    for (int32_t i = 0; i < m_linkCount; ++i) {
        CFbIkLink* link = m_links[i];
        if (link == nullptr)
            continue;  // outside a branch
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        Math::Quaternion correction;
        if (!link->GetKind()->ConstrainModel(joint, parent, &correction))
            continue;
        const Math::Quaternion q = Math::QuaternionMultiply(correction, joint.rotation);
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (length < kFbIkAngleEpsilon)
            continue;
        joint.rotation = q * (1.0f / length);
        m_pose->SetModelTransform(link->GetJoint(), joint);
    }
}

void CFbIkLinkTree::SetTargets(const S_FBIK_TARGET* targets, int32_t count)
{
    m_storedTargets = targets;
    m_storedCount = count;
}

void CFbIkLinkTree::PostIterate(const S_FBIK_TARGET* targets, int32_t count)
{
    SetTargets(targets, count);
    m_worker->Post();
}

void CFbIkLinkTree::WaitJob() { m_worker->Wait(); }

bool CFbIkLinkTree::RunJob()
{
    m_worker->Lock();
    const bool solved = Iterate(m_storedTargets, m_storedCount);
    m_worker->Unlock();
    return solved;
}

}  // namespace qmgl
