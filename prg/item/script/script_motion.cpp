#include "item/script/script_motion.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"

namespace Item {
namespace {

// Below this length the angular velocity is used as the step rotation itself.
constexpr float kScriptAxisEpsilon = 1.1920929e-5f;

bool CountsAsZero(float v) { return v > -kScriptZeroEpsilon && v < kScriptZeroEpsilon; }

}  // namespace

bool IsNearlyZero(const Math::Vector4& v) { return CountsAsZero(v.x) && CountsAsZero(v.y) && CountsAsZero(v.z); }

bool ScriptMotion::Step(float dt)
{
    if (lifeTime != kScriptUnlimitedLife) {
        if (lifeTime <= 0.0f)
            return false;
        lifeTime = std::max(0.0f, lifeTime - dt);
    }
    const float f = dt / kScriptReferenceFrame;
    const Math::Vector4 u = velocity;
    // Gravity pulls along -up (0, 1, 0, 0).
    velocity.x = u.x + (acceleration.x - u.x * airFriction) * f;
    velocity.y = u.y + (acceleration.y - gravity - u.y * airFriction) * f;
    velocity.z = u.z + (acceleration.z - u.z * airFriction) * f;
    velocity.w = u.w + (acceleration.w - u.w * airFriction) * f;
    position.x += (u.x + velocity.x) * f / 2.0f;
    position.y += (u.y + velocity.y) * f / 2.0f;
    position.z += (u.z + velocity.z) * f / 2.0f;
    position.w += (u.w + velocity.w) * f / 2.0f;

    const Math::Quaternion& av = angularVelocity;
    const float s = std::sqrt(av.x * av.x + av.y * av.y + av.z * av.z);
    Math::Quaternion step = av;
    if (!(s < kScriptAxisEpsilon)) {
        const float h = std::atan2(s, av.w);
        float sine = 0.0f;
        float cosine = 1.0f;
        Math::SinCos(h * f, &sine, &cosine);
        step = Math::Quaternion{av.x / s * sine, av.y / s * sine, av.z / s * sine, cosine};
    }
    rotation = Math::QuaternionMultiply(step, rotation);
    return true;
}

Math::Matrix44 ScriptMotion::GetWorldMatrix() const
{
    Math::Matrix44 m;
    if (directional != 0 && IsNearlyZero(velocity)) {
        m.r[0] = {1.0f, 0.0f, 0.0f, 0.0f};
        m.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        m.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    } else if (directional != 0) {
        const Math::Vector4& v = velocity;
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float pitch = -std::asin(std::clamp(v.y / length, -1.0f, 1.0f));
        const float yaw = std::atan2(v.x, v.z);
        Math::Quaternion facing;
        Math::QuaternionFromEuler(&facing, Math::Vector4{pitch, yaw, 0.0f, 0.0f});
        Math::MatrixFromQuaternion(&m, Math::QuaternionMultiply(facing, rotation));
    } else {
        Math::MatrixFromQuaternion(&m, rotation);
    }
    m.r[3] = {position.x, position.y, position.z, 1.0f};
    return m;
}

void ScriptMotion::SetPose(const Math::Matrix44& matrix)
{
    position = matrix.r[3];
    Math::QuaternionFromMatrix(&rotation, matrix);
}

}  // namespace Item
