#include "qmgl/model/ik/fbik_dynamic_link_tree.h"

#include <cmath>
#include <new>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

using Math::Vector4;

// Settling thresholds of the balance targets: a centre position and a velocity.
constexpr float kCentreSettled = 0.01f;
constexpr float kVelocitySettled = 0.5f;

Vector4 MassRotate(const Math::Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, Vector4{v.x, v.y, v.z, 0.0f});
    out.w = 0.0f;
    return out;
}

Vector4 MassPoint(const S_POSE_JOINT& joint, const Vector4& local)
{
    const Vector4 p = joint.position + MassRotate(joint.rotation, Math::MultiplyLanes(joint.scale, local));
    return Vector4{p.x, p.y, p.z, 0.0f};
}

// tensor += m (|v|^2 I - v v^T), the parallel-axis term.
void MassAddParallelAxis(Vector4* tensor, float mass, const Vector4& v)
{
    const float squared = Math::Dot3(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Math::Lane(tensor[r], c) += mass * ((r == c ? squared : 0.0f) - Math::Lane(v, r) * Math::Lane(v, c));
}

Vector4 MassTensorTimes(const Vector4* tensor, const Vector4& v)
{
    return Vector4{Math::Dot3(tensor[0], v), Math::Dot3(tensor[1], v), Math::Dot3(tensor[2], v), 0.0f};
}

Vector4 MassColumn(const CFbIkMatrix& m, int32_t k) { return Vector4{m.At(0, k), m.At(1, k), m.At(2, k), 0.0f}; }

void MassSetColumn(CFbIkMatrix* m, int32_t k, const Vector4& v)
{
    for (int c = 0; c < 3; ++c)
        m->At(c, k) = Math::Lane(v, c);
}

}  // namespace

CFbIkDynamicLink::CFbIkDynamicLink(CFbIkLinkTree* tree, int32_t index, int32_t parent, int32_t joint,
                                   CFbIkJoint* kind, const S_FBIK_MASS& record)
    : CFbIkLink(tree, index, parent, joint, kind),
      comOffset(record.comOffset),
      moments{record.moments[0], record.moments[1], record.moments[2]},
      mass(record.mass)
{
}

CFbIkDynamicLinkTree::CFbIkDynamicLinkTree(IMemoryAllocator* allocator)
    : CFbIkLinkTree(allocator), m_comMatrix(allocator), m_momentumMatrix(allocator)
{
}

CFbIkDynamicLinkTree* CFbIkDynamicLinkTree::Create(IMemoryAllocator* allocator)
{
    void* memory = AllocateTree(&allocator, sizeof(CFbIkDynamicLinkTree), alignof(CFbIkDynamicLinkTree));
    if (memory == nullptr)
        return nullptr;
    return static_cast<CFbIkDynamicLinkTree*>(FinishCreate(new (memory) CFbIkDynamicLinkTree(allocator)));
}

const S_FBIK_MASS* CFbIkDynamicLinkTree::FindMass(int32_t link) const
{
    for (int32_t i = 0; m_masses != nullptr && i < m_massCount; ++i)
        if (m_masses[i].link == link)
            return &m_masses[i];
    return nullptr;
}

bool CFbIkDynamicLinkTree::CheckBuild(const int32_t*, int32_t linkCount) const
{
    // A link without a record would be built from nothing, and a mass of 0
    // divides the mass scale and the subtree centres by zero.
    for (int32_t i = 0; i < linkCount; ++i) {
        const S_FBIK_MASS* record = FindMass(i);
        if (record == nullptr || !(record->mass > 0.0f))
            return false;
    }
    return true;
}

bool CFbIkDynamicLinkTree::Build(CPose* pose, const int32_t* joints, int32_t linkCount,
                                 const S_FBIK_SETTINGS& settings, const S_FBIK_LINK_DESC* descriptions,
                                 const S_FBIK_MASS* masses)
{
    m_masses = masses;
    m_massCount = linkCount;
    m_massScale = kFbIkUnsetScale;
    m_excluded[0] = m_excluded[1] = -1;
    MarkStale();
    return CFbIkLinkTree::Build(pose, joints, linkCount, settings, descriptions);
}

bool CFbIkDynamicLinkTree::BuildFromDescription(CPose* pose, const S_FBIK_TREE_DESC& record)
{
    return Build(pose, record.joints, record.linkCount, record.settings, record.descriptions, record.masses);
}

CFbIkLink* CFbIkDynamicLinkTree::CreateLink(void* memory, int32_t index, int32_t parent, int32_t joint,
                                            CFbIkJoint* kind)
{
    return new (memory) CFbIkDynamicLink(this, index, parent, joint, kind, *FindMass(index));
}

void CFbIkDynamicLinkTree::OnLinkBuilt(int32_t link, int32_t parent, const int32_t* joints)
{
    CFbIkLinkTree::OnLinkBuilt(link, parent, joints);
    const float inverse = 1.0f / Dynamic(link)->mass;
    if (inverse < m_massScale)
        m_massScale = inverse;
}

int32_t CFbIkDynamicLinkTree::AllocateMatrices()
{
    if (CFbIkLinkTree::AllocateMatrices() != 0)
        return -1;
    return m_comMatrix.Allocate(3, m_dofCount, 0) && m_momentumMatrix.Allocate(3, m_dofCount, 0) ? 0 : -1;
}

void CFbIkDynamicLinkTree::EnforceJointConstraints()
{
    CFbIkLinkTree::EnforceJointConstraints();
    MarkStale();
}

void CFbIkDynamicLinkTree::WriteBack()
{
    CFbIkLinkTree::WriteBack();
    MarkStale();
}

void CFbIkDynamicLinkTree::SetExcludedLinks(int32_t first, int32_t second)
{
    m_excluded[0] = first;
    m_excluded[1] = second;
    MarkStale();
}

bool CFbIkDynamicLinkTree::IsExcluded(int32_t link) const
{
    for (int32_t i = link; i >= 0; i = m_links[i]->GetParentIndex())
        if (i == m_excluded[0] || i == m_excluded[1])
            return true;
    return false;
}

void CFbIkDynamicLinkTree::GetCenterOfMass(Vector4* centre, float* totalMass)
{
    GetCenterOfMassOf(m_pose, centre);
    if (totalMass != nullptr) {
        float sum = 0.0f;
        for (int32_t i = 0; i < m_linkCount; ++i)
            sum += Dynamic(i)->mass;
        *totalMass = sum;
    }
}

void CFbIkDynamicLinkTree::GetCenterOfMassOf(CPose* pose, Vector4* centre)
{
    Vector4 sum{};
    float mass = 0.0f;
    for (int32_t i = 0; pose != nullptr && i < m_linkCount; ++i) {
        const CFbIkDynamicLink* link = Dynamic(i);
        const S_POSE_JOINT* joint = pose->GetModelJoint(link->GetJoint());
        if (joint == nullptr)
            continue;
        sum = sum + MassPoint(*joint, link->comOffset) * link->mass;
        mass += link->mass;
    }
    *centre = mass > 0.0f ? sum * (1.0f / mass) : Vector4{};
}

void CFbIkDynamicLinkTree::UpdateMassProperties(bool withInertia)
{
    if (m_linkCount == 0)
        return;
    if (m_comStale) {
        for (int32_t i = 0; i < m_linkCount; ++i) {
            Dynamic(i)->positionSum = Vector4{};
            Dynamic(i)->subtreeMass = 0.0f;
        }
        for (int32_t i = m_linkCount - 1; i >= 0; --i) {
            CFbIkDynamicLink* link = Dynamic(i);
            link->com = MassPoint(*m_pose->GetModelJoint(link->GetJoint()), link->comOffset);
            link->positionSum = link->positionSum + link->com * link->mass;
            link->subtreeMass += link->mass;
            link->subtreeCom = link->positionSum * (1.0f / link->subtreeMass);
            if (link->GetParentIndex() >= 0) {
                CFbIkDynamicLink* parent = Dynamic(link->GetParentIndex());
                parent->positionSum = parent->positionSum + link->positionSum;
                parent->subtreeMass += link->subtreeMass;
            }
        }
        BuildComMatrix();
        m_comStale = false;
    }
    if (withInertia && m_inertiaStale) {
        for (int32_t i = 0; i < m_linkCount; ++i)
            for (Vector4& row : Dynamic(i)->tensor)
                row = Vector4{};
        for (int32_t i = m_linkCount - 1; i >= 0; --i) {
            CFbIkDynamicLink* link = Dynamic(i);
            Math::Matrix44 axes;
            Math::MatrixFromQuaternion(&axes, m_pose->GetModelJoint(link->GetJoint())->rotation);
            // R D R^T as the sum of each principal moment times its axis' outer product.
            for (int k = 0; k < 3; ++k)
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        Math::Lane(link->tensor[r], c) +=
                            link->moments[k] * Math::Lane(axes.r[k], r) * Math::Lane(axes.r[k], c);
            MassAddParallelAxis(link->tensor, link->mass, link->com - link->subtreeCom);
            if (link->GetParentIndex() >= 0) {
                CFbIkDynamicLink* parent = Dynamic(link->GetParentIndex());
                MassAddParallelAxis(parent->tensor, link->subtreeMass, link->subtreeCom - parent->subtreeCom);
                for (int r = 0; r < 3; ++r)
                    parent->tensor[r] = parent->tensor[r] + link->tensor[r];
            }
        }
        BuildMomentumMatrix();
        m_inertiaStale = false;
    }
}

void CFbIkDynamicLinkTree::BuildComMatrix()
{
    for (int32_t i = 0; i < m_linkCount; ++i) {
        CFbIkDynamicLink* link = Dynamic(i);
        const CFbIkJoint* kind = link->GetKind();
        const bool excluded = IsExcluded(i);
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        const Vector4 pivot = MassPoint(joint, kind->GetPivot());
        for (int32_t k = 0; k < kind->GetDofCount(); ++k) {
            bool rotational = false;
            Vector4 axis;
            kind->Axis(joint, parent, k, &rotational, &axis);
            Vector4 column = rotational ? Math::Cross3(axis, link->subtreeCom - pivot) : axis;
            column = excluded ? Vector4{} : column * link->subtreeMass;
            MassSetColumn(&m_comMatrix, m_dofStart[i] + k, column);
        }
    }
}

void CFbIkDynamicLinkTree::BuildMomentumMatrix()
{
    const Vector4 whole = Dynamic(0)->subtreeCom;
    for (int32_t i = 0; i < m_linkCount; ++i) {
        CFbIkDynamicLink* link = Dynamic(i);
        const CFbIkJoint* kind = link->GetKind();
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        for (int32_t k = 0; k < kind->GetDofCount(); ++k) {
            bool rotational = false;
            Vector4 axis;
            kind->Axis(joint, parent, k, &rotational, &axis);
            const int32_t dof = m_dofStart[i] + k;
            if (!rotational) {
                MassSetColumn(&m_momentumMatrix, dof, Vector4{});
                continue;
            }
            const Vector4 g = MassColumn(m_comMatrix, dof);
            MassSetColumn(&m_momentumMatrix, dof,
                      Math::Cross3(link->subtreeCom, g) + MassTensorTimes(link->tensor, axis) - Math::Cross3(whole, g));
        }
    }
}

void CFbIkDynamicLinkTree::GetComVelocity(Vector4* out)
{
    UpdateMassProperties(false);
    m_comMatrix.RowsDotVector(0, m_solution.Data(), 7, out);
}

void CFbIkDynamicLinkTree::GetAngularMomentum(Vector4* out)
{
    UpdateMassProperties(true);
    m_momentumMatrix.RowsDotVector(0, m_solution.Data(), 7, out);
}

void CFbIkDynamicLinkTree::FillRows(int32_t row, const CFbIkMatrix& matrix, const S_FBIK_AXIS_SELECT& select,
                                    float scale, const Vector4& value)
{
    for (int32_t k = 0; k < m_dofCount; ++k) {
        const Vector4 column = MassColumn(matrix, k);
        MassSetColumn(&m_chain, k, column);
        WriteColumn(row, k, select, scale, column);
    }
    WriteTargetRows(row, select, FbIkExpress(select, value) * scale);
}

bool CFbIkDynamicLinkTree::AddBalanceTargets(const S_FBIK_BALANCE_TARGET* targets, int32_t count)
{
    bool inertia = false;
    for (int32_t i = 0; i < count; ++i)
        inertia = inertia || targets[i].type == kFbIkBalanceAngularMomentum;
    UpdateMassProperties(inertia);
    const float h = integrationStep;
    for (int32_t i = 0; i < count; ++i) {
        const S_FBIK_BALANCE_TARGET& target = targets[i];
        const int32_t rows = FbIkRowCount(target.select.mask);
        const float total = Dynamic(0)->subtreeMass;
        Vector4 momentum;
        switch (target.type) {
        case kFbIkBalancePosition:
        case kFbIkBalanceVelocity: {
            UpdateMassProperties(false);
            Vector4 v = target.type == kFbIkBalancePosition
                            ? (target.target - Dynamic(0)->subtreeCom) * (target.gain / h)
                            : target.velocity;
            const float length = std::sqrt(Math::Dot3(v, v));
            if (maxLinearSpeed > 0.0f && length > maxLinearSpeed)
                v = v * (maxLinearSpeed / length);
            momentum = v * total;
            break;
        }
        case kFbIkBalanceServo: {
            Vector4 centre;
            GetCenterOfMass(&centre, nullptr);
            Vector4 u = (target.target - centre) * (1.0f / h);
            const float length = std::sqrt(Math::Dot3(u, u));
            if (maxLinearSpeed > 0.0f && length > maxLinearSpeed)
                u = u * (maxLinearSpeed / length);
            Vector4 current;
            GetComVelocity(&current);
            momentum = current + (u * total) * target.gain + (target.velocity * total - current) * target.velocityGain;
            break;
        }
        case kFbIkBalanceAngularMomentum: {
            int32_t row = 0;
            if (!AddRows(rows, &row))
                return false;
            FillRows(row, m_momentumMatrix, target.select, m_linearScale * m_linearScale * target.weight * m_massScale,
                     target.target);
            continue;
        }
        default:
            continue;
        }
        int32_t row = 0;
        if (!AddRows(rows, &row))
            return false;
        FillRows(row, m_comMatrix, target.select, m_linearScale * target.weight * m_massScale, momentum);
    }
    return true;
}

bool CFbIkDynamicLinkTree::Step(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
                                int32_t balanceCount)
{
    // Failed kinematic rows are dropped; the balance rows are still solved.
    BuildTaskRows(targets, count);
    AddBalanceTargets(balance, balanceCount);
    m_balanceRows = 0;
    for (int32_t i = 0; i < balanceCount; ++i)
        m_balanceRows += FbIkRowCount(balance[i].select.mask);
    const bool solved = SolveAndApply();
    OnSolved();
    return solved;
}

bool CFbIkDynamicLinkTree::Iterate(const S_FBIK_TARGET* targets, int32_t count, const S_FBIK_BALANCE_TARGET* balance,
                                   int32_t balanceCount)
{
    // A stopped character's step of 0 would divide by zero: nothing is solved.
    if (!(integrationStep > 0.0f) || !(limitStep > 0.0f) || m_linkCount == 0)
        return false;
    for (int32_t i = 0; i < iterationCount; ++i)
        if (!Step(targets, count, balance, balanceCount))
            return false;
    return true;
}

void CFbIkDynamicLinkTree::SetTargets(const S_FBIK_TARGET* targets, int32_t count,
                                      const S_FBIK_BALANCE_TARGET* balance, int32_t balanceCount)
{
    CFbIkLinkTree::SetTargets(targets, count);
    m_storedBalance = balance;
    m_storedBalanceCount = balanceCount;
}

void CFbIkDynamicLinkTree::PostIterate(const S_FBIK_TARGET* targets, int32_t count,
                                       const S_FBIK_BALANCE_TARGET* balance, int32_t balanceCount)
{
    SetTargets(targets, count, balance, balanceCount);
    m_worker->Post();
}

bool CFbIkDynamicLinkTree::RunJob()
{
    m_worker->Lock();
    const bool solved = Iterate(m_storedTargets, m_storedCount, m_storedBalance, m_storedBalanceCount);
    m_worker->Unlock();
    return solved;
}

bool CFbIkDynamicLinkTree::CheckConvergence(const S_FBIK_BALANCE_TARGET* target)
{
    if (target == nullptr) {
        m_lastMomentumError = kFbIkUnsetScale;
        return false;
    }
    if (target->type == kFbIkBalancePosition) {
        UpdateMassProperties(false);
        const float error = FbIkNorm(target->select, target->target - Dynamic(0)->subtreeCom);
        const bool settled = std::fabs(error - m_lastCentreError) <= kCentreSettled;
        m_lastCentreError = error;
        return settled;
    }
    if (target->type == kFbIkBalanceVelocity) {
        const float error = FbIkNorm(target->select, target->velocity);
        const bool settled = std::fabs(error - m_lastMomentumError) <= kVelocitySettled;
        m_lastMomentumError = error;
        return settled;
    }
    return true;
}

}  // namespace qmgl
