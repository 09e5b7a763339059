// Branches of a link tree: a tree over one link of another tree and every
// link below it, sharing the source's pose, links and kinds, with its own
// DOF layout, so that a part of the body can be solved on its own.
#include <cstring>

#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/ik/fbik_link_tree.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

// A branch pulls harder towards the reference posture and damps more than
// its source: it solves a few links against targets meant for the body.
constexpr float kBranchPostureFactor = 1.5f;
constexpr float kBranchDampingFactor = 2.0f;
// The joint map's mark of a joint outside the branch.
constexpr int32_t kOutsideBranch = -2;

}  // namespace

bool CFbIkLink::IsDescendantOf(int32_t link) const
{
    const CFbIkLink* other = m_tree->GetLink(link);
    return other != nullptr && m_tree->GetPose() != nullptr && m_tree->GetPose()->IsDescendant(m_joint, other->m_joint);
}

CFbIkLinkTree* CFbIkLinkTree::CreateBranch(int32_t link)
{
    if (GetLink(link) == nullptr)
        return nullptr;
    CFbIkLinkTree* branch = Create(m_allocator);
    if (branch == nullptr)
        return nullptr;
    if (!branch->InitBranch(this, link)) {
        branch->ReleaseReference();
        return nullptr;
    }
    return branch;
}

bool CFbIkLinkTree::InitBranch(CFbIkLinkTree* source, int32_t link)
{
    if (source == nullptr || source == this || source->GetLink(link) == nullptr || source->m_pose == nullptr) {
        Release();
        return false;
    }
    // References first: the source may be this tree's own source.
    source->AddReference();
    source->m_pose->AddReference();
    Release();
    m_source = source;
    m_pose = source->m_pose;
    m_branchRoot = link;
    maxLinearSpeed = source->maxLinearSpeed;
    maxAngularSpeed = source->maxAngularSpeed;
    postureGain = source->postureGain * kBranchPostureFactor;
    dampingScale = source->dampingScale * kBranchDampingFactor;
    integrationStep = source->integrationStep;
    limitStep = source->limitStep;
    m_linearScale = source->m_linearScale;

    const CFbIkLink* root = source->m_links[link];
    const int32_t linkCount = source->m_linkCount;
    const int32_t jointCount = m_pose->GetJointCount();
    int32_t dofCount = 0;
    for (int32_t i = 0; i < linkCount; ++i) {
        const CFbIkLink* member = source->m_links[i];
        if (member != nullptr && (i == link || member->IsDescendantOf(link)))
            dofCount += member->GetKind()->GetDofCount();
    }
    m_linkCount = linkCount;
    m_dofCount = dofCount;
    if (!LayoutIndexBlock(jointCount)) {
        Release();
        return false;
    }

    int32_t dof = 0;
    for (int32_t i = 0; i < linkCount; ++i) {
        CFbIkLink* member = source->m_links[i];
        const bool inside = member != nullptr && (i == link || member->IsDescendantOf(link));
        m_links[i] = inside ? member : nullptr;
        m_dofStart[i] = inside ? dof : -1;
        if (!inside)
            continue;
        const int32_t count = member->GetKind()->GetDofCount();
        for (int32_t k = 0; k < count; ++k)
            m_baseWeights[dof + k] = source->m_baseWeights[source->m_dofStart[i] + k];
        dof += count;
    }
    const int32_t rootJoint = root->GetJoint();
    for (int32_t j = 0; j < jointCount; ++j)
        m_jointMap[j] = j == rootJoint || m_pose->IsDescendant(j, rootJoint) ? source->m_jointMap[j] : kOutsideBranch;
    std::memset(m_active, 1, static_cast<size_t>(dofCount));
    m_activeDofCount = dofCount;
    if (AllocateMatrices() != 0) {
        Release();
        return false;
    }
    return true;
}

}  // namespace qmgl
