#include "character/control/look_at_control.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Character {
namespace {

constexpr int32_t kLookBodyJoint = 2;
constexpr int32_t kLookChestJoint = 9;
constexpr int32_t kLookUpperChestJoint = 10;
constexpr int32_t kLookNeckJoint = 11;
constexpr int32_t kLookHeadJoint = 12;
constexpr int32_t kLookLeftEyeJoint = 439;
constexpr int32_t kLookRightEyeJoint = 440;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kDegree = 0.017453292f;
constexpr float kFramesPerSecond = 30.0f;
constexpr float kTinyLengthSquared = 1.1920929e-05f;
constexpr float kEyeYawLimit = 0.24434611f;    // 14 degrees
constexpr float kEyePitchLimit = 0.06981317f;  // 4 degrees

float Wrap(float x)
{
    return x - std::floor(x / kTwoPi) * kTwoPi;
}

// A wrapped angle taken into (-pi, pi].
float Signed(float wrapped)
{
    return wrapped > kPi ? wrapped - kTwoPi : wrapped;
}

// The smoothed step towards a wrapped difference: at most `perFrame` a
// frame, and `share` of the difference.
float SmoothStep(float difference, float frames, float perFrame, float share)
{
    if (difference < kPi)
        return std::min(frames * perFrame, difference * share);
    return std::max(-frames * perFrame, (difference - kTwoPi) * share);
}

Math::Matrix44 RotationX(float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Math::Matrix44{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

Math::Matrix44 RotationZ(float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    return Math::Matrix44{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

bool HasJoint(const CharacterObject& character, int32_t joint)
{
    return FindModelJoint(ModelOf(character), joint) >= 0;
}

void SetHandle(CharacterHandle* handle, CharacterObject* character)
{
    if (handle->character != nullptr)
        CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        CharacterHandle::Link(handle);
}

// Pitch (positive looking down) and yaw of a direction.
void AnglesOf(const Math::Vector4& d, float* pitch, float* yaw)
{
    *pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    *yaw = std::atan2(d.x, d.z);
}

// The yaw difference of a target behind is held at the side it is on.
float ApplySideHysteresis(float dy, int32_t* side)
{
    const float degrees = dy / kDegree;
    if (degrees >= 150.0f && degrees <= 210.0f) {
        if (*side == 2)
            return 150.0f * kDegree;
        *side = 1;
        return 210.0f * kDegree;
    }
    if (degrees >= 60.0f && degrees <= 150.0f) {
        if (*side == 1)
            dy = 0.0f;
        *side = *side == 1 ? 0 : 2;
        return dy;
    }
    if (degrees >= 210.0f && degrees <= 300.0f) {
        if (*side == 2)
            dy = 0.0f;
        *side = *side == 2 ? 0 : 1;
        return dy;
    }
    *side = 0;
    return dy;
}

// A rotation in front of a joint's current local matrix; the translation
// row stays the joint's.
void RotateJoint(const CharacterObject& character, int32_t joint, const Math::Matrix44& rotation, bool replace)
{
    const Graphics::ModelReference model = ModelOf(character);
    Math::Matrix44 current;
    if (!ReadJointMatrix(model, joint, &current))
        return;
    Math::Matrix44 written = replace ? rotation : Math::MatrixMultiply(rotation, current);
    written.r[3] = current.r[3];
    WriteJointMatrix(model, joint, written);
}

}  // namespace

LookAtControl::LookAtControl(int32_t type) : m_type(type)
{
    if (type == 5) {
        tiltFactor = 0.5f;
        rollFactor = -0.25f;
    }
}

LookAtControl::~LookAtControl()
{
    SetHandle(&m_target, nullptr);
    SetHandle(&m_savedTarget, nullptr);
}

bool LookAtControl::PassesLock(uint8_t lock)
{
    if (lock != 0) {
        locked = lock;
        return true;
    }
    return locked == 0;
}

void LookAtControl::ClearAngles()
{
    neckPitchBase = neckYawBase = headPitch = headYaw = roll = tilt = 0.0f;
}

void LookAtControl::SetTargetCharacter(CharacterObject* character, int32_t joint, uint8_t lock)
{
    if (!PassesLock(lock))
        return;
    if (character != nullptr) {
        targetJoint = joint < 0 ? kLookNeckJoint : joint;
        if (!HasJoint(*character, targetJoint))
            targetJoint = kLookHeadJoint;
        if (!HasJoint(*character, targetJoint))
            targetJoint = 0;
        if (!HasJoint(*character, targetJoint))
            character = nullptr;
    }
    if (suspended != 0) {
        SetHandle(&m_savedTarget, character);
        SetHandle(&m_target, nullptr);
    } else {
        SetHandle(&m_target, character);
    }
}

void LookAtControl::SetTargetPoint(const Math::Vector4& point, uint8_t lock)
{
    if (!PassesLock(lock))
        return;
    targetPoint = point;
    if (suspended != 0) {
        savedPointMode = 1;
        pointMode = 0;
    } else {
        pointMode = 1;
    }
}

void LookAtControl::ClearTarget(uint8_t lock, bool reset)
{
    if (!PassesLock(lock))
        return;
    if (reset) {
        Reset();
        snap = 1;
    }
    SetHandle(&m_target, nullptr);
    pointMode = 0;
}

void LookAtControl::Reset()
{
    SetHandle(&m_target, nullptr);
    targetJoint = 0;
    targetPoint = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    locked = 0;
    snap = 0;
    sideState = 2;
    ClearAngles();
}

void LookAtControl::SetSuspended(bool on)
{
    if ((suspended != 0) == on)
        return;
    suspended = on ? 1 : 0;
    if (on) {
        SetHandle(&m_savedTarget, m_target.character);
        savedPointMode = pointMode;
        SetHandle(&m_target, nullptr);
        pointMode = 0;
    } else {
        SetHandle(&m_target, m_savedTarget.character);
        pointMode = savedPointMode;
    }
}

void LookAtControl::Update(CharacterObject& character, float step)
{
    if (enabled == 0 || step == 0.0f)
        return;
    Solve(character, step);
    snap = 0;
}

Math::Matrix44 LookAtControl::GetHeadChainMatrix(const CharacterObject& character, int32_t joint)
{
    Math::Matrix44 out = Math::MatrixMultiply(character.motion.GetRootMatrix(), character.GetWorldMatrix());
    const Graphics::ModelReference model = ModelOf(character);
    for (int32_t id : {joint, 0, 1, 2, 9, 10}) {
        if (FindModelJoint(model, id) < 0)
            return out;
    }
    Math::Matrix44 local;
    for (int32_t id : {kLookBodyJoint, kLookChestJoint, kLookUpperChestJoint, kLookNeckJoint, kLookHeadJoint}) {
        if (!ReadJointMatrix(model, id, &local))
            return out;
        out = Math::MatrixMultiply(local, out);
        if (id == joint)
            return out;
    }
    if ((joint == kLookLeftEyeJoint || joint == kLookRightEyeJoint) && ReadJointMatrix(model, joint, &local))
        out = Math::MatrixMultiply(local, out);
    return out;
}

void LookAtControl::Solve(CharacterObject& character, float step)
{
    const float frames = step * kFramesPerSecond;
    if (!HasJoint(character, kLookHeadJoint) || !HasJoint(character, kLookNeckJoint)) {
        enabled = 0;
        return;
    }
    const Math::Matrix44 head = GetHeadChainMatrix(character, kLookHeadJoint);
    const Math::Matrix44 neck = GetHeadChainMatrix(character, kLookNeckJoint);
    float neckPitch = 0.0f;
    float neckYaw = 0.0f;
    AnglesOf(neck.r[2], &neckPitch, &neckYaw);

    Math::Vector4 from = head.r[3];
    Math::Vector4 d = head.r[2];
    if (pointMode != 0) {
        if (HasJoint(character, kLookLeftEyeJoint) && HasJoint(character, kLookRightEyeJoint)) {
            const Math::Vector4 left = GetHeadChainMatrix(character, kLookLeftEyeJoint).r[3];
            const Math::Vector4 right = GetHeadChainMatrix(character, kLookRightEyeJoint).r[3];
            from = Math::Vector4{(left.x + right.x) * 0.5f, (left.y + right.y) * 0.5f, (left.z + right.z) * 0.5f, 1.0f};
        }
        d = Math::Vector4{targetPoint.x - from.x, targetPoint.y - from.y, targetPoint.z - from.z, 0.0f};
    } else if (CharacterObject* target = m_target.character) {
        Math::Matrix44 joint;
        if (ReadJointMatrix(ModelOf(*target), targetJoint, &joint))
            targetPoint = joint.r[3];
        d = Math::Vector4{targetPoint.x - from.x, targetPoint.y - from.y, targetPoint.z - from.z, 0.0f};
    }
    const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (lengthSquared >= kTinyLengthSquared) {
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        d = Math::Vector4{d.x * inverse, d.y * inverse, d.z * inverse, d.w};
    }
    float tp = 0.0f;
    float ty = 0.0f;
    AnglesOf(d, &tp, &ty);

    float dp = Wrap(tp - neckPitch);
    float dy = Wrap(ty - neckYaw);
    dy = ApplySideHysteresis(dy, &sideState);
    dp = Wrap(dp + pitchOffset);
    dy = Wrap(dy + yawOffset);
    dy = dy < kPi ? std::min(dy, yawUpperLimit) : std::max(dy, yawLowerLimit);
    dp = dp < kPi ? std::min(dp, pitchUpperLimit) : std::max(dp, pitchLowerLimit);

    const float signedYaw = Signed(dy);
    const float tiltTarget = std::fabs(signedYaw) * tiltFactor;
    const float rollTarget = signedYaw * rollFactor;

    const float ep = Wrap(dp - (headPitch - neckPitchBase));
    const float ey = Wrap(dy - (headYaw - neckYawBase));
    const float pitchStep = snap != 0 ? ep : SmoothStep(ep, frames, 4.0f * kDegree, 0.125f);
    const float yawStep = snap != 0 ? ey : SmoothStep(ey, frames, 0.10471976f, 0.125f);
    headPitch = Wrap(headPitch - neckPitchBase + neckPitch + pitchStep);
    headYaw = Wrap(headYaw - neckYawBase + neckYaw + yawStep);

    const float er = Wrap(rollTarget - roll);
    roll = Wrap(roll + (snap != 0 ? er : SmoothStep(er, frames, 4.0f * kDegree, 0.25f)));
    const float et = Wrap(tiltTarget - tilt);
    tilt = Wrap(tilt + (snap != 0 ? et : SmoothStep(et, frames, kDegree, 0.5f)));

    neckPitchBase = neckPitch;
    neckYawBase = neckYaw;

    // The eyes are never snapped.
    const float eyeYawError = Signed(Wrap(ty - (eyeYaw + headYaw)));
    eyeYaw = std::clamp(eyeYaw + 0.4f * eyeYawError, -kEyeYawLimit, kEyeYawLimit);
    const float eyePitchError = Signed(Wrap(tp - (eyePitch + headPitch)));
    const float eyePitchStep = std::min(kEyePitchLimit, std::fabs(eyePitchError));
    eyePitch = std::clamp(eyePitch + (eyePitchError < 0.0f ? -eyePitchStep : eyePitchError > 0.0f ? eyePitchStep : 0.0f),
                          -kEyePitchLimit, kEyePitchLimit);
}

void LookAtControl::Apply(CharacterObject& character) const
{
    if (enabled == 0)
        return;
    if (HasJoint(character, kLookHeadJoint)) {
        const Math::Matrix44 a = Math::MatrixMultiply(Math::MatrixMultiply(RotationX(tilt), RotationZ(roll)),
                                                      RotationX(headPitch - neckPitchBase));
        // Enemies keep their animated head yaw; the others take the solved one.
        if ((character.flags & kCharacterFlagIsEnemy) == 0)
            RotateJoint(character, kLookHeadJoint, Math::MatrixMultiply(a, Math::MatrixRotationY(headYaw - neckYawBase)),
                        true);
        else
            RotateJoint(character, kLookHeadJoint, a, false);
    }
    const Math::Matrix44 b = Math::MatrixMultiply(RotationX(eyePitch + kEyePitchLimit), Math::MatrixRotationY(eyeYaw));
    for (int32_t eye : {kLookLeftEyeJoint, kLookRightEyeJoint})
        RotateJoint(character, eye, b, false);
}

}  // namespace Character
