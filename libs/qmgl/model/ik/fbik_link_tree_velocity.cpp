// Velocity views of a link tree: DOF velocities from two poses, the
// velocity the solution gives a point on a link, moving the root with its
// velocity, and limiting the angular velocity along the chains.
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/ik/fbik_joint.h"
#include "qmgl/model/ik/fbik_link_tree.h"
#include "qmgl/model/pose/pose.h"

namespace qmgl {
namespace {

using Math::Quaternion;
using Math::Vector4;

Vector4 VelocityRotate(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, Vector4{v.x, v.y, v.z, 0.0f});
    out.w = 0.0f;
    return out;
}

Vector4 VelocityDirection(const Vector4& v) { return Vector4{v.x, v.y, v.z, 0.0f}; }

// Where the kind's pivot lies in the parent's space for a local record.
Vector4 VelocityLocalPivot(const S_POSE_JOINT& local, const CFbIkJoint& kind)
{
    return VelocityDirection(local.position) +
           VelocityRotate(local.rotation, Math::MultiplyLanes(local.scale, VelocityDirection(kind.GetPivot())));
}

}  // namespace

Vector4 CFbIkLinkTree::PivotOnLink(const CFbIkLink& link, const S_POSE_JOINT& joint) const
{
    return VelocityDirection(joint.position) +
           VelocityRotate(joint.rotation,
                          Math::MultiplyLanes(joint.scale, VelocityDirection(link.GetKind()->GetPivot())));
}

bool CFbIkLinkTree::PoseVelocities(CPose* from, CPose* to, float step, bool pivotMotion, float* out) const
{
    if (m_pose == nullptr || from == nullptr || to == nullptr || out == nullptr || !(step > 0.0f) ||
        from->GetJointCount() != m_pose->GetJointCount() || to->GetJointCount() != m_pose->GetJointCount())
        return false;
    const float inverse = 1.0f / step;
    for (int32_t i = 0; i < m_linkCount; ++i) {
        const CFbIkLink* link = m_links[i];
        if (link == nullptr)
            continue;
        const CFbIkJoint& kind = *link->GetKind();
        const S_POSE_JOINT a = *from->GetLocalJoint(link->GetJoint());
        const S_POSE_JOINT b = *to->GetLocalJoint(link->GetJoint());
        const Vector4 angular = FbIkRotationError(b.rotation, a.rotation) * inverse;
        Vector4 linear{};
        if (kind.HasTranslation()) {
            linear = pivotMotion ? VelocityLocalPivot(b, kind) - VelocityLocalPivot(a, kind)
                                 : VelocityDirection(b.position) - VelocityDirection(a.position);
            linear = linear * inverse;
        }
        Vector4 axes[kFbIkMaxDof];
        bool rotational[kFbIkMaxDof] = {};
        const int32_t count = kind.LocalAxes(a, axes, rotational);
        for (int32_t k = 0; k < count; ++k)
            out[m_dofStart[i] + k] = Math::Dot3(axes[k], rotational[k] ? angular : linear);
    }
    return true;
}

bool CFbIkLinkTree::VelocitiesFromPoses(CPose* from, CPose* to, float step, float* out) const
{
    return PoseVelocities(from, to, step, false, out);
}

bool CFbIkLinkTree::VelocitiesFromPosesLocal(CPose* from, CPose* to, float step, float* out) const
{
    return PoseVelocities(from, to, step, true, out);
}

bool CFbIkLinkTree::LinkVelocity(int32_t link, const Vector4& point, Vector4* linear, Vector4* angular) const
{
    if (GetLink(link) == nullptr || m_solution.Rows() < m_dofCount)
        return false;
    Vector4 v{};
    Vector4 w{};
    const Vector4 p = VelocityDirection(point);
    for (const CFbIkLink* current = m_links[link]; current != nullptr; current = GetLink(current->GetParentIndex())) {
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        current->GetTransforms(&joint, &parent);
        const CFbIkJoint& kind = *current->GetKind();
        const Vector4 pivot = PivotOnLink(*current, joint);
        const int32_t start = m_dofStart[current->GetIndex()];
        for (int32_t k = 0; k < kind.GetDofCount(); ++k) {
            bool rotational = false;
            Vector4 axis;
            kind.Axis(joint, parent, k, &rotational, &axis);
            axis = VelocityDirection(axis);
            const float speed = m_solution.Data()[start + k];
            if (rotational) {
                w = w + axis * speed;
                v = v + Math::Cross3(axis, p - pivot) * speed;
            } else {
                v = v + axis * speed;
            }
        }
    }
    *linear = VelocityDirection(v);
    *angular = VelocityDirection(w);
    return true;
}

bool CFbIkLinkTree::SetRootTransform(const Math::Matrix44& a, const Math::Matrix44& b, bool withVelocity)
{
    const CFbIkLink* root = GetLink(0);
    Math::Matrix44 inverse;
    if (root == nullptr || !Math::AffineInverse(b, &inverse))
        return false;
    const Math::Matrix44 move = Math::MatrixMultiply(a, inverse);
    Quaternion turn;
    Math::QuaternionFromMatrix(&turn, move);
    turn = Math::QuaternionNormalize(turn);
    S_POSE_JOINT joint;
    S_POSE_JOINT parent;
    root->GetTransforms(&joint, &parent);
    Vector4 velocity{};
    if (withVelocity) {
        Vector4 angular;
        LinkVelocity(0, PivotOnLink(*root, joint), &velocity, &angular);
    }
    const Vector4 p = joint.position;
    joint.position = Vector4{p.x * move.r[0].x + p.y * move.r[1].x + p.z * move.r[2].x + move.r[3].x,
                             p.x * move.r[0].y + p.y * move.r[1].y + p.z * move.r[2].y + move.r[3].y,
                             p.x * move.r[0].z + p.y * move.r[1].z + p.z * move.r[2].z + move.r[3].z, p.w};
    joint.rotation = Math::QuaternionNormalize(Math::QuaternionMultiply(turn, joint.rotation));
    m_pose->SetModelTransform(root->GetJoint(), joint);
    OnSolved();  // the pose moved: a dynamic tree's mass properties follow it
    if (withVelocity) {
        const Vector4 turned = VelocityRotate(turn, velocity);
        for (int c = 0; c < 3; ++c)
            m_solution.Data()[m_dofStart[0] + c] = Math::Lane(turned, c);
    }
    return true;
}

bool CFbIkLinkTree::ClampChainAngularVelocity(float limit)
{
    // One limited absolute angular velocity per link, rows in link order.
    CFbIkMatrix absolute(m_allocator);
    if (m_linkCount == 0)
        return true;
    if (!absolute.Resize(m_linkCount, 3))
        return false;
    float* e = m_solution.Data();
    for (int32_t i = 0; i < m_linkCount; ++i) {
        const CFbIkLink* link = m_links[i];
        if (link == nullptr)
            continue;
        S_POSE_JOINT joint;
        S_POSE_JOINT parent;
        link->GetTransforms(&joint, &parent);
        const CFbIkJoint& kind = *link->GetKind();
        const int32_t start = m_dofStart[i];
        Vector4 axes[kFbIkMaxDof];
        bool rotational[kFbIkMaxDof] = {};
        Vector4 own{};
        for (int32_t k = 0; k < kind.GetDofCount(); ++k) {
            kind.Axis(joint, parent, k, &rotational[k], &axes[k]);
            axes[k] = VelocityDirection(axes[k]);
            if (rotational[k])
                own = own + axes[k] * e[start + k];
        }
        // Links are ordered parents first: the parent's row is final here.
        Vector4 inherited{};
        if (GetLink(link->GetParentIndex()) != nullptr) {
            const int32_t p = link->GetParentIndex();
            inherited = Vector4{absolute.At(p, 0), absolute.At(p, 1), absolute.At(p, 2), 0.0f};
        }
        Vector4 total = inherited + own;
        const float length = std::sqrt(Math::Dot3(total, total));
        if (length > limit && length > 0.0f)
            total = total * (limit / length);
        for (int c = 0; c < 3; ++c)
            absolute.At(i, c) = Math::Lane(total, c);
        const Vector4 limited = total - inherited;
        for (int32_t k = 0; k < kind.GetDofCount(); ++k)
            if (rotational[k])
                e[start + k] = Math::Dot3(axes[k], limited);
    }
    return true;
}

}  // namespace qmgl
