#include "character/motion/pose/joint_sway.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {
namespace {

// The joint whose movement drives the swing, and the two that swing.
constexpr int32_t kSwayHeadJoint = 10;
constexpr int32_t kSwayJoints[JointSway::kSwingCount] = {300, 301};
constexpr float kDegreesToRadians = 0.017453292f;

float SwayLength(const Math::Vector4& v)
{
    return std::sqrt(Math::Vector3Dot(v, v));
}

// The impulse a direction gives in the joint's pivot frame (rotation and
// scale of the inverse only: a direction has no position).
Math::Vector4 IntoPivotFrame(const Math::Vector4& impulse, const Math::Matrix44& joint, float pivotLength)
{
    Math::Matrix44 pivot = joint;
    pivot.r[3] = Math::WithW(joint.r[3] - pivotLength * Math::WithW(joint.r[2], 0.0f), joint.r[3].w);
    Math::Vector4 determinant;
    const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, pivot);
    Math::Vector4 local;
    Math::Vector3RotateByMatrix(&local, inverse, Math::WithW(impulse, 0.0f));
    return local;
}

void IntegrateSwing(JointSway::Swing& s, const JointSway& sway, const Math::Vector4& local, float dt)
{
    s.pitchVelocity += local.y + local.z - sway.stiffness * s.pitch;
    s.yawVelocity += local.x - sway.stiffness * s.yaw;
    s.pitch += s.pitchVelocity;
    s.yaw += s.yawVelocity;
    s.pitchVelocity -= 2.0f * dt * sway.damping * s.pitchVelocity;
    s.yawVelocity -= 2.0f * dt * sway.damping * s.yawVelocity;
    s.pitch = std::clamp(s.pitch, -1.0f, 1.0f);
    s.yaw = std::clamp(s.yaw, -1.0f, 1.0f);
}

// The joint moved onto its sphere about the pivot, its axes stretched by
// how far its z axis points down.
Math::Matrix44 SwungJoint(const JointSway::Swing& s, const JointSway& sway, const Math::Matrix44& joint)
{
    const float a1 = s.pitch * (s.pitch > 0.0f ? sway.pitchLimitUp : sway.pitchLimitDown) * kDegreesToRadians;
    const float a2 = s.yaw * (s.yaw > 0.0f ? sway.yawLimitRight : sway.yawLimitLeft) * kDegreesToRadians;
    const Math::Vector4 r0 = Math::WithW(joint.r[0], 0.0f);
    const Math::Vector4 r1 = Math::WithW(joint.r[1], 0.0f);
    const Math::Vector4 r2 = Math::WithW(joint.r[2], 0.0f);
    const Math::Vector4 pivot = Math::WithW(joint.r[3], 0.0f) - sway.pivotLength * r2;
    const Math::Vector4 offset =
        std::sin(a2) * r0 - (std::cos(a2) * std::sin(a1)) * r1 + (std::cos(a2) * std::cos(a1)) * r2;
    Math::Vector4 n;
    Math::Vector3NormalizeSafe(&n, r2);
    const float f = 1.0f + sway.stretch * -n.y;  // n . (0, -1, 0)
    Math::Matrix44 out;
    out.r[0] = r0 * (1.0f / f);
    out.r[1] = r1 * (1.0f / f);
    out.r[2] = f * r2;
    out.r[3] = Math::WithW(pivot + sway.pivotLength * offset, joint.r[3].w);
    out.r[0].w = joint.r[0].w;
    out.r[1].w = joint.r[1].w;
    out.r[2].w = joint.r[2].w;
    return out;
}

}  // namespace

void JointSway::Update(JointSway& sway, CharacterObject& character, float dt)
{
    const Graphics::ModelReference model = ModelOf(character);
    Math::Matrix44 head;
    if (dt == 0.0f || !ReadJointMatrix(model, kSwayHeadJoint, &head))
        return;

    const Math::Vector4 moved = (Math::WithW(head.r[2], 0.0f) - Math::WithW(sway.previousHead.r[2], 0.0f)) +
                                (Math::WithW(head.r[3], 0.0f) - Math::WithW(sway.previousHead.r[3], 0.0f));
    float length = SwayLength(moved);
    Math::Vector4 impulse{0.0f, 0.0f, 0.0f, 0.0f};
    if (sway.reset != 0) {
        length = 0.0f;
        sway.reset = 0;
    } else {
        const float size = std::min(sway.maxImpulse, std::fabs(sway.previousMotion - length));
        const Math::Vector4 direction = length > Math::kNormalizeEpsilon ? moved * (1.0f / length) : moved;
        impulse = direction * (sway.impulseScale * size);
    }

    for (int32_t i = 0; i < kSwingCount; ++i) {
        Math::Matrix44 joint;
        if (!ReadJointMatrix(model, kSwayJoints[i], &joint))
            continue;
        IntegrateSwing(sway.state[i], sway, IntoPivotFrame(impulse, joint, sway.pivotLength), dt);
        WriteJointMatrix(model, kSwayJoints[i], SwungJoint(sway.state[i], sway, joint));
    }
    sway.previousHead = head;
    sway.previousMotion = length;
}

}  // namespace Character
