// The velocity-level solve of a link tree: targets become rows of one task
// matrix, a weighted, damped least-squares solve gives the DOF velocities,
// and WriteBack integrates them over one step into the pose.
#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/ik/fbik_link_tree.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

using Math::Quaternion;
using Math::Vector4;

constexpr float kSolverPi = 3.14159265358979f;
// The smallest vector part an orientation difference takes as an axis.
constexpr float kOrientationAxisEpsilon = 1.0e-14f;
// The posture pull turns a joint by at most 27 degrees' worth per step.
constexpr float kPostureAngleLimit = 0.47123894f;
// Limit weighting: four times the base weight at a limit, falling to once
// the base weight 15 degrees inside it.
constexpr float kLimitWeightSlope = 11.459156f;
constexpr float kLimitWeightRange = 0.2617994f;
// 1 / (2 pi): the damping's share of the task error.
constexpr float kDampingFactor = 0.15915494f;
// Settling thresholds of CheckConvergence: a position and pi / 1000.
constexpr float kPositionSettled = 0.01f;
constexpr float kOrientationSettled = 0.003141593f;

Vector4 SolverRotate(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, Vector4{v.x, v.y, v.z, 0.0f});
    out.w = 0.0f;
    return out;
}

float SolverLength3(const Vector4& v) { return std::sqrt(Math::Dot3(v, v)); }

Vector4 SolverClamped(const Vector4& v, float limit)
{
    const float length = SolverLength3(v);
    return limit > 0.0f && length > limit ? v * (limit / length) : v;
}

Quaternion SolverNormalizedOr(const Quaternion& q, const Quaternion& fallback)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length >= kFbIkAngleEpsilon ? q * (1.0f / length) : fallback;
}

}  // namespace

Vector4 FbIkRotationError(Quaternion target, const Quaternion& current)
{
    if (target.x * current.x + target.y * current.y + target.z * current.z + target.w * current.w < 0.0f)
        target = -target;
    const Quaternion d = Math::QuaternionMultiply(target, Math::QuaternionConjugate(current));
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < kOrientationAxisEpsilon)
        return Vector4{};
    const float half = std::asin(s < 1.0f ? s : 1.0f);
    const float angle = d.w >= 0.0f ? 2.0f * half : 2.0f * (kSolverPi - half);
    if (angle < kFbIkAngleEpsilon)
        return Vector4{};
    return Vector4{d.x / s, d.y / s, d.z / s, 0.0f} * angle;
}

Vector4 FbIkExpress(const S_FBIK_AXIS_SELECT& select, const Vector4& v)
{
    if (select.useFrame == 0)
        return v;
    Vector4 out = v;
    for (int c = 0; c < 3; ++c)
        if ((select.mask & (1u << c)) != 0)
            Math::Lane(out, c) = Math::Dot3(select.frame[c], v);
    return out;
}

float FbIkNorm(const S_FBIK_AXIS_SELECT& select, const Vector4& v)
{
    const Vector4 e = FbIkExpress(select, v);
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c)
        if ((select.mask & (1u << c)) != 0)
            sum += Math::Lane(e, c) * Math::Lane(e, c);
    return std::sqrt(sum);
}

int32_t FbIkRowCount(uint8_t mask) { return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1); }

bool CFbIkLinkTree::Iterate(const S_FBIK_TARGET* targets, int32_t count)
{
    // A stopped character's step of 0 would divide every target velocity by
    // zero: nothing is solved and the pose stays as it is.
    if (!(integrationStep > 0.0f) || !(limitStep > 0.0f) || m_linkCount == 0)
        return false;
    for (int32_t i = 0; i < iterationCount; ++i)
        if (!Step(targets, count))
            return false;
    return true;
}

bool CFbIkLinkTree::Step(const S_FBIK_TARGET* targets, int32_t count)
{
    BuildTaskRows(targets, count);
    return SolveAndApply();
}

void CFbIkLinkTree::ResetRows()
{
    m_task.Resize(0, m_dofCount);
    m_targets.Resize(0, 1);
}

bool CFbIkLinkTree::AddRows(int32_t count, int32_t* firstRow)
{
    const int32_t rows = m_task.Rows();
    *firstRow = rows;
    return m_task.Resize(rows + count, m_dofCount) && m_targets.Resize(rows + count, 1);
}

bool CFbIkLinkTree::BuildTaskRows(const S_FBIK_TARGET* targets, int32_t count)
{
    ResetRows();
    if (plainWeights) {
        for (int32_t k = 0; k < m_dofCount; ++k)
            m_weights.Data()[k] = m_baseWeights[k];
    } else if (addLimitVelocities || posturePull) {
        ComputeSecondaryVelocities(limitStep);
    } else {
        for (int32_t k = 0; k < m_dofCount; ++k) {
            m_secondary.Data()[k] = 0.0f;
            m_weights.Data()[k] = m_baseWeights[k];
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!AddTarget(targets[i], integrationStep)) {
            ResetRows();
            return false;
        }
    }
    return true;
}

Vector4 CFbIkLinkTree::PointOnLink(int32_t link, const Vector4& local) const
{
    const S_POSE_JOINT* joint = m_pose->GetModelJoint(m_links[link]->GetJoint());
    return joint->position + SolverRotate(joint->rotation, Math::MultiplyLanes(joint->scale, local));
}

bool CFbIkLinkTree::AddTarget(const S_FBIK_TARGET& target, float step)
{
    // A target on a link the tree does not have is refused like a bad type.
    if (GetLink(target.link) == nullptr)
        return false;
    const int32_t rows = FbIkRowCount(target.select.mask);
    Vector4 velocity = target.target;
    switch (target.type) {
    case kFbIkTargetPosition: {
        const Vector4 p = PointOnLink(target.link, target.point);
        velocity = SolverClamped((target.target - p) * (target.gain / step), maxLinearSpeed);
        [[fallthrough]];
    }
    case kFbIkTargetLinearVelocity: {
        int32_t row = 0;
        if (!AddRows(rows, &row))
            return false;
        FillJacobian(row, target, target.weight * m_linearScale, true);
        WriteTargetRows(row, target.select, FbIkExpress(target.select, velocity) * (m_linearScale * target.weight));
        return true;
    }
    case kFbIkTargetOrientation: {
        const Quaternion current =
            Math::QuaternionMultiply(m_pose->GetModelJoint(m_links[target.link]->GetJoint())->rotation, target.offset);
        velocity = FbIkRotationError(target.target, current) * (target.gain / step);
        [[fallthrough]];
    }
    case kFbIkTargetAngularVelocity: {
        velocity = SolverClamped(velocity, maxAngularSpeed);
        int32_t row = 0;
        if (!AddRows(rows, &row))
            return false;
        FillJacobian(row, target, target.weight, false);
        WriteTargetRows(row, target.select, FbIkExpress(target.select, velocity) * target.weight);
        return true;
    }
    default:
        return false;
    }
}

void CFbIkLinkTree::WriteColumn(int32_t row, int32_t dof, const S_FBIK_AXIS_SELECT& select, float scale,
                                const Vector4& column)
{
    for (int c = 0; c < 3; ++c) {
        if ((select.mask & (1u << c)) == 0)
            continue;
        const float value = select.useFrame != 0 ? Math::Dot3(select.frame[c], column) : Math::Lane(column, c);
        m_task.At(row++, dof) = scale * value;
    }
}

void CFbIkLinkTree::WriteTargetRows(int32_t row, const S_FBIK_AXIS_SELECT& select, const Vector4& value)
{
    Vector4 secondary;
    m_task.RowsDotVector(row, m_secondary.Data(), select.mask, &secondary);
    for (int c = 0; c < 3; ++c)
        if ((select.mask & (1u << c)) != 0)
            m_targets.Data()[row++] = Math::Lane(value, c) - Math::Lane(secondary, c);
}

void CFbIkLinkTree::FillJacobian(int32_t row, const S_FBIK_TARGET& target, float scale, bool linear)
{
    for (int64_t k = 0; k < int64_t{3} * m_dofCount; ++k)
        m_chain.Data()[k] = 0.0f;
    const Vector4 e = PointOnLink(target.link, target.point);
    // The walk stops where a branch ends: its links above the branch root are null here.
    for (CFbIkLink* link = m_links[target.link]; link != nullptr; link = GetLink(link->GetParentIndex())) {
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        const CFbIkJoint* kind = link->GetKind();
        const Vector4 pivot = joint.position + SolverRotate(joint.rotation, Math::MultiplyLanes(joint.scale, kind->GetPivot()));
        const int32_t start = m_dofStart[link->GetIndex()];
        for (int32_t i = 0; i < kind->GetDofCount(); ++i) {
            bool rotational = false;
            Vector4 axis;
            kind->Axis(joint, parent, i, &rotational, &axis);
            Vector4 column;
            if (linear)
                column = rotational ? Math::Cross3(axis, e - pivot) : axis;
            else if (rotational)
                column = axis;
            else
                continue;
            column.w = 0.0f;
            for (int c = 0; c < 3; ++c)
                m_chain.At(c, start + i) = Math::Lane(column, c);
            WriteColumn(row, start + i, target.select, scale, column);
        }
    }
}

void CFbIkLinkTree::ComputeSecondaryVelocities(float step)
{
    float* f = m_secondary.Data();
    float* w = m_weights.Data();
    for (int32_t i = 0; i < m_linkCount; ++i) {
        CFbIkLink* link = m_links[i];
        if (link == nullptr)
            continue;  // outside a branch
        CFbIkJoint* kind = link->GetKind();
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        const int32_t start = m_dofStart[i];
        const bool pull = kind->HasReference() && posturePull;
        Vector4 posture{};
        float values[kFbIkMaxDof] = {};
        uint8_t flags[kFbIkMaxDof] = {};
        if (link->IsLocked()) {
            if (pull) {
                Vector4 axis;
                float angle = 0.0f;
                kind->ReferenceError(joint, parent, &axis, &angle);
                posture = axis * (angle / step);
            }
        } else {
            kind->EvaluateLimits(joint, parent, 1.0f, step, false);
            kind->LimitState(values, flags);
            if (pull) {
                Vector4 axis;
                float angle = 0.0f;
                kind->ReferenceError(joint, parent, &axis, &angle);
                angle = angle < -kPostureAngleLimit ? -kPostureAngleLimit
                        : angle > kPostureAngleLimit ? kPostureAngleLimit
                                                     : angle;
                posture = axis * (angle * postureGain / step);
            }
        }
        for (int32_t j = 0; j < kind->GetDofCount(); ++j) {
            const int32_t k = start + j;
            bool rotational = false;
            Vector4 axis;
            kind->Axis(joint, parent, j, &rotational, &axis);
            if (link->IsLocked() || i == 0 || !rotational) {
                f[k] = rotational ? Math::Dot3(axis, posture) : 0.0f;
                w[k] = m_baseWeights[k];
                continue;
            }
            const bool violated = flags[j] != 0;
            f[k] = Math::Dot3(axis, posture) + (violated && addLimitVelocities ? values[j] : 0.0f);
            const float u = violated ? 0.0f : std::fabs(values[j]);
            const float near = u < kLimitWeightRange ? u : kLimitWeightRange;
            w[k] = (3.0f - kLimitWeightSlope * near + 1.0f) * m_baseWeights[k];
        }
    }
    if (m_linkCount > 0 && m_links[0] != nullptr && m_links[0]->GetKind()->GetKind() == kFbIkFree && !rootRotationSecondary &&
        !m_links[0]->IsLocked())
        f[3] = f[4] = f[5] = 0.0f;
}

bool CFbIkLinkTree::SolveAndApply()
{
    if (m_task.Rows() == 0 || !Solve())
        return false;
    if (writeBack)
        WriteBack();
    return true;
}

bool CFbIkLinkTree::Solve()
{
    if (!SolveWeighted())
        return false;
    for (int32_t k = 0; k < m_dofCount; ++k)
        m_solution.Data()[k] += m_secondary.Data()[k];
    return true;
}

bool CFbIkLinkTree::SolveWeighted()
{
    const int32_t m = m_task.Rows();
    const int32_t a = m_activeDofCount;
    // J: the active columns of A; T: J's transpose with row i divided by
    // the weight of its DOF.
    if (!m_activeTask.Resize(m, a) || !m_weightedTranspose.Resize(a, m) || !m_reducedSolution.Resize(m, 1) ||
        !m_activeSolution.Resize(a, 1))
        return false;
    for (int32_t r = 0; r < m; ++r) {
        int32_t c = 0;
        for (int32_t k = 0; k < m_dofCount; ++k)
            if (m_active[k] != 0)
                m_activeTask.At(r, c++) = m_task.At(r, k);
    }
    int32_t c = 0;
    for (int32_t k = 0; k < m_dofCount; ++k) {
        if (m_active[k] == 0)
            continue;
        const float weight = m_weights.Data()[k];
        if (!(weight > 0.0f))
            return false;  // a weight is divided by: 0 would poison the solve
        for (int32_t r = 0; r < m; ++r)
            m_weightedTranspose.At(c, r) = m_activeTask.At(r, c) / weight;
        ++c;
    }
    if (!m_reduced.MultiplyByTranspose(m_activeTask, m_weightedTranspose))
        return false;
    float sum = 0.0f;
    for (int32_t r = 0; r < m; ++r)
        sum += m_targets.Data()[r] * m_targets.Data()[r];
    if (std::sqrt(sum) != 0.0f) {
        const float k = kDampingFactor / dampingScale;
        const float lambda2 = k * k * sum;
        for (int32_t r = 0; r < m; ++r)
            m_reduced.At(r, r) += lambda2;
    }
    if (solveMethod == 1) {
        // Undamped rows that ask for nothing can leave a row of the reduced
        // matrix all zero (an axis no DOF moves); y = 0 solves them exactly.
        // A singular system that asks for something changes nothing.
        if (!m_lu.Factor(m_reduced)) {
            if (sum != 0.0f)
                return false;
            for (int32_t r = 0; r < m; ++r)
                m_reducedSolution.Data()[r] = 0.0f;
        } else if (!m_lu.Solve(m_targets, &m_reducedSolution)) {
            return false;
        }
    } else if (solveMethod == 0) {
        const bool warm = m_multipliers.Rows() == m;
        if (warm) {
            for (int32_t r = 0; r < m; ++r)
                m_reducedSolution.Data()[r] = m_multipliers.Data()[r];
        }
        if (!CFbIkMatrix::SolveSor(m_reduced, m_targets, &m_reducedSolution, warm))
            return false;
    } else {
        for (int32_t r = 0; r < m; ++r)
            m_reducedSolution.Data()[r] = 0.0f;
    }
    if (!m_multipliers.Resize(m, 1))
        return false;
    for (int32_t r = 0; r < m; ++r)
        m_multipliers.Data()[r] = m_reducedSolution.Data()[r];
    if (!m_activeSolution.Multiply(m_weightedTranspose, m_reducedSolution))
        return false;
    c = 0;
    for (int32_t k = 0; k < m_dofCount; ++k)
        m_solution.Data()[k] = m_active[k] != 0 ? m_activeSolution.Data()[c++] : 0.0f;
    return true;
}

void CFbIkLinkTree::WriteBack()
{
    const float h = integrationStep;
    for (int32_t i = m_linkCount - 1; i >= 0; --i) {
        CFbIkLink* link = m_links[i];
        if (link == nullptr)
            continue;  // outside a branch
        const CFbIkJoint* kind = link->GetKind();
        S_POSE_JOINT local = *m_pose->GetLocalJoint(link->GetJoint());
        Vector4 linear;
        Vector4 angular;
        bool hasLinear = false;
        bool hasAngular = false;
        kind->Integrate(local, m_solution.Data() + m_dofStart[i], &linear, &angular, &hasLinear, &hasAngular);
        const Quaternion q = local.rotation;
        Quaternion delta{0, 0, 0, 1};
        if (hasAngular) {
            const float speed = SolverLength3(angular);
            if (speed > kFbIkAngleEpsilon) {
                float s = 0.0f;
                float cosine = 1.0f;
                Math::SinCos(speed * h * 0.5f, &s, &cosine);
                delta = Quaternion{angular.x / speed * s, angular.y / speed * s, angular.z / speed * s, cosine};
            }
            local.rotation = SolverNormalizedOr(Math::QuaternionMultiply(delta, q), q);
        }
        if (hasLinear) {
            Vector4 move = linear * h;
            if (hasAngular) {
                // The joint turns about its pivot: the pivot stays where it was.
                const Vector4 pivot = Math::MultiplyLanes(local.scale, Vector4{kind->GetPivot().x, kind->GetPivot().y,
                                                                              kind->GetPivot().z, 0.0f});
                move = move + SolverRotate(q, pivot) - SolverRotate(local.rotation, pivot);
            }
            local.position = local.position + Vector4{move.x, move.y, move.z, 0.0f};
        }
        Quaternion correction;
        if (kind->ConstrainLocal(local, &correction))
            local.rotation = SolverNormalizedOr(Math::QuaternionMultiply(correction, local.rotation), local.rotation);
        m_pose->SetLocalTransform(link->GetJoint(), local);
    }
}

bool CFbIkLinkTree::CheckConvergence(const S_FBIK_TARGET* target)
{
    if (target == nullptr) {
        for (int32_t i = 0; i < m_linkCount; ++i)
            if (m_links[i] != nullptr)
                m_links[i]->lastPositionError = m_links[i]->lastOrientationError = kFbIkUnsetScale;
        return false;
    }
    CFbIkLink* link = GetLink(target->link);
    if (link == nullptr)
        return true;
    if (target->type == kFbIkTargetPosition) {
        const float error = FbIkNorm(target->select, PointOnLink(target->link, target->point) - target->target);
        const bool settled = std::fabs(error - link->lastPositionError) <= kPositionSettled;
        link->lastPositionError = error;
        return settled;
    }
    if (target->type == kFbIkTargetOrientation) {
        const Quaternion current =
            Math::QuaternionMultiply(m_pose->GetModelJoint(link->GetJoint())->rotation, target->offset);
        const float error = FbIkNorm(target->select, FbIkRotationError(target->target, current));
        const bool settled = std::fabs(error - link->lastOrientationError) <= kOrientationSettled;
        link->lastOrientationError = error;
        return settled;
    }
    return true;
}

}  // namespace qmgl
