#include "character/motion/character_motion_object.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/collision/wall_hit_handler.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "character/motion/joint_masks.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "qmgl/core/math/trig.h"
#include "character/motion/animation/animation_pack_data.h"
#include "system/resource/motion_package_resource.h"

namespace Character {
namespace {

// An overlay that starts while the main layer blends fades in no faster.
constexpr float kOverlayMainBlendFade = 2.0f / 3.0f;
// The crossfade between two overlay families.
constexpr float kOverlayFamilyChangeFade = 0.4f;
// How far the weight moves towards its target per sub-step.
constexpr float kOverlayWeightRate = 0.1f;

// Planar directions shorter than this (squared) are used as they are.
constexpr float kNormaliseEpsilon = 1.1920929e-5f;

bool SampleEngineJoint(const Animation::Motion* motion, const void* skeleton, float time, int32_t jointId,
                       int32_t jointMapIndex, int32_t trackSet, JointSample* out)
{
    if (motion == nullptr || jointMapIndex < 0 || trackSet < 0)
        return false;
    qmgl::S_G1A_JOINT_TRANSFORM sample{};
    if (!motion->SampleJoint(&sample, static_cast<const qmgl::CG1MModel*>(skeleton),
                             static_cast<uint32_t>(jointMapIndex), static_cast<uint32_t>(trackSet), time, jointId))
        return false;
    out->scale = Math::Vector4{sample.scale[0], sample.scale[1], sample.scale[2], 0.0f};
    out->rotation = Math::Quaternion{sample.rotation[0], sample.rotation[1], sample.rotation[2], sample.rotation[3]};
    out->translation =
        Math::Vector4{sample.translation[0], sample.translation[1], sample.translation[2], sample.translation[3]};
    return true;
}

// Row 2 (the z axis) of the rotation, flattened to the ground and
// normalised.
Math::Vector4 PlanarForward(const Math::Matrix44& m)
{
    Math::Vector4 f{m.r[2].x, 0.0f, m.r[2].z, 0.0f};
    const float lengthSquared = f.x * f.x + f.z * f.z;
    if (lengthSquared >= kNormaliseEpsilon) {
        const float length = std::sqrt(lengthSquared);
        f.x /= length;
        f.z /= length;
    }
    return f;
}

Math::Vector4 PlanarForward(const Math::Quaternion& q)
{
    Math::Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    return PlanarForward(m);
}

float PlanarAngleRadians(const Math::Vector4& a, const Math::Vector4& b)
{
    return std::acos(std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f));
}

// The displacement and signed yaw from a to b.
void Delta(const JointSample& a, const JointSample& b, Math::Vector4* displacement, float* yaw)
{
    *displacement = Math::Vector4{b.translation.x - a.translation.x, b.translation.y - a.translation.y,
                                  b.translation.z - a.translation.z, b.translation.w - a.translation.w};
    const Math::Vector4 fa = PlanarForward(a.rotation);
    const Math::Vector4 fb = PlanarForward(b.rotation);
    float angle = PlanarAngleRadians(fa, fb);
    if (fb.z * fa.x - fb.x * fa.z > 0.0f)
        angle = -angle;
    *yaw = angle;
}

// Into (-pi, pi].
float WrapAngle(float angle)
{
    angle = std::fmod(angle, 2.0f * Math::kPi);
    if (angle <= -Math::kPi)
        angle += 2.0f * Math::kPi;
    else if (angle > Math::kPi)
        angle -= 2.0f * Math::kPi;
    return angle;
}

}  // namespace

CharacterMotionObject::CharacterMotionObject(qmgl::CJointBuffer* jointBuffer)
    : m_jointBuffer(jointBuffer), m_sampler(&SampleEngineJoint)
{
}

void CharacterMotionObject::SetJointSampler(JointSampler sampler)
{
    m_sampler = sampler != nullptr ? sampler : &SampleEngineJoint;
}

void CharacterMotionObject::KeepRequest(bool joint2Flag, float rootStart, bool smoothRootRotation)
{
    m_smoothRootRotation = smoothRootRotation ? 1 : 0;
    m_rootStart = rootStart;
    m_joint2Requested = joint2Flag ? 1 : 0;
}

bool CharacterMotionObject::PlayMotion(const Animation::Motion* motion, bool joint2Flag, float blend,
                                       float rootStart, float start, float speed, bool smoothRootRotation)
{
    if (!SetMotion(motion, blend, start, speed))
        return false;
    KeepRequest(joint2Flag, rootStart, smoothRootRotation);
    return true;
}

bool CharacterMotionObject::PlayMotionByName(const char* name, size_t length, bool joint2Flag, float blend,
                                             float rootStart, float start, float speed, bool smoothRootRotation)
{
    if (!SetMotionByName(name, length, blend, start, speed))
        return false;
    KeepRequest(joint2Flag, rootStart, smoothRootRotation);
    return true;
}

bool CharacterMotionObject::Play(int32_t index, bool joint2Flag, float blend, float rootStart, float start,
                                 float speed, bool smoothRootRotation)
{
    if (!SetMotionByIndex(index, blend, start, speed))
        return false;
    KeepRequest(joint2Flag, rootStart, smoothRootRotation);
    return true;
}

bool CharacterMotionObject::ApplyPending()
{
    const bool applied = MotionObject::ApplyPending();
    if (applied) {
        m_joint2Previous = m_joint2Current;
        m_joint2Current = m_joint2Requested;
    }
    return applied;
}

bool CharacterMotionObject::Update(float blendStep, float playStep)
{
    m_previousTime = m_time;
    MotionObject::Update(blendStep, playStep);
    if (m_fadeRemaining > 0.0f) {
        // Each step takes its share of the fade time that was left.
        m_fadeProgress = std::clamp(m_fadeProgress - blendStep / m_fadeRemaining, 0.0f, 1.0f);
        m_fadeRemaining -= blendStep;
        if (m_fadeRemaining < 0.0f)
            m_fadeRemaining = 0.0f;
    } else {
        m_fadeProgress = 0.0f;
        m_fadeRemaining = 0.0f;
    }
    return true;
}

void CharacterMotionObject::RequestOverlay(const Animation::Motion* motion, float fadeDuration, bool synced)
{
    m_requestedOverlay = motion;
    m_requestedFade = fadeDuration;
    m_requestedSynced = synced ? 1 : 0;
    m_overlayRequest = 1;
}

bool CharacterMotionObject::ApplyPendingOverlay()
{
    if (m_overlayRequest == 0)
        return true;
    m_previousOverlay = m_overlay;
    m_previousOverlayWeight = m_overlayWeight;
    m_previousOverlaySynced = m_overlaySynced;
    m_previousOverlayTime = m_overlayTime;
    m_fadeProgress = 1.0f;
    if (m_requestedFade == 0.0f) {
        m_previousOverlayWeight = 0.0f;
        m_fadeProgress = 0.0f;
    }
    m_overlay = m_requestedOverlay;
    m_overlaySynced = m_requestedSynced;
    m_fadeRemaining = m_requestedFade;
    m_requestedFade = 0.0f;
    m_overlayRequest = 0;
    return true;
}

void CharacterMotionObject::ApproachOverlayWeight(float target, float rate)
{
    m_overlayWeight = (1.0f - rate) * m_overlayWeight + rate * target;
    if (m_overlayWeight < kOverlayWeightFloor)
        m_overlayWeight = 0.0f;
}

void CharacterMotionObject::SetOverlayMotion(const Animation::MotionRecord& overlay,
                                             const Animation::MotionParam* currentRow, bool keepPhase, bool chained,
                                             bool stateChanged, float endTime, float position, float weight,
                                             float /*unused*/)
{
    const int32_t index = FindMotionIndex(overlay.clipName, overlay.clipNameLength);
    const System::MotionPackageResource* package = GetPackage();
    const Animation::Motion* motion =
        index >= 0 && package != nullptr ? package->GetAnimation(static_cast<uint64_t>(index)) : nullptr;
    if (motion == nullptr)
        return;
    if (motion != m_overlay) {
        const bool loops =
            currentRow != nullptr && static_cast<int32_t>(currentRow->GetMotionId()) == currentRow->GetNextMotionId();
        float fade = GetBlendRemaining();
        if (fade > 0.0f)
            fade = std::max(fade, kOverlayMainBlendFade);
        if (stateChanged) {
            if (m_overlay != nullptr)
                fade = kOverlayFamilyChangeFade;
        } else if (!loops) {
            const float rest = endTime - position;
            const bool cut = rest < fade;
            fade = std::min(fade, rest);
            if (!cut && keepPhase)
                fade = 0.0f;
        } else if (chained) {
            fade = 0.0f;
        }
        RequestOverlay(motion, fade, loops);
    }
    ApproachOverlayWeight(weight, kOverlayWeightRate);
}

bool CharacterMotionObject::SampleJoint(JointSample* out, const void* skeleton, float time, int32_t jointId,
                                        int32_t jointMapIndex, int32_t trackSet) const
{
    if (m_motion == nullptr || out == nullptr)
        return false;
    return m_sampler(m_motion, skeleton, time, jointId, jointMapIndex, trackSet, out);
}

void CharacterMotionObject::BindSkeleton(qmgl::CModelObject* model)
{
    if (m_jointBuffer == nullptr)
        return;
    m_jointBuffer->Bind(model);
    m_jointBuffer->ResetToBind();
}

void CharacterMotionObject::ApplyToPose()
{
    const Animation::Motion* motion = GetMotion();
    if (motion == nullptr || m_jointBuffer == nullptr || m_jointBuffer->GetModel() == nullptr ||
        m_jointBuffer->GetRecords() == nullptr)
        return;
    qmgl::CPoseBuffer pose(m_jointBuffer->GetModel(), m_jointBuffer->GetRecords());
    // A model whose skeleton changed since the bind would be written past
    // the buffer's records.
    const int32_t joints = pose.GetJointCount();
    if (joints <= 0 || joints != m_jointBuffer->GetJointCount())
        return;
    const float length = GetLength();
    const float phase = length > 0.0f ? GetTime() / length : 0.0f;
    pose.CopyBindPose();

    const float remaining = GetBlendRemaining();
    if (GetBlendSource() != nullptr && remaining > 0.0f && GetBlendDuration() > 0.0f) {
        pose.SampleG1A(0, GetBlendSource(), GetSourceTime());
        const float weight = (GetBlendDuration() - remaining) / GetBlendDuration();
        const uint8_t* mask = m_joint2Current != m_joint2Previous
                                  ? PrepareJoint2CrossfadeMask(m_joint2Current != 0)
                                  : GetJointMask(JointMask::kCrossfade);
        pose.SampleG1AMasked(0, mask, motion, GetTime(), weight);
    } else {
        pose.SampleG1A(0, motion, GetTime());
    }

    const uint8_t* overlayMask = GetJointMask(JointMask::kOverlay);
    if (m_previousOverlay != nullptr && m_previousOverlayWeight > 0.0f && m_fadeProgress > 0.0f) {
        const float time = m_previousOverlaySynced != 0 ? phase * m_previousOverlay->GetDuration()
                                                        : m_previousOverlayTime;
        pose.SampleG1AMasked(0, overlayMask, m_previousOverlay, time, m_fadeProgress * m_previousOverlayWeight);
    }
    if (m_overlay != nullptr && m_overlayWeight > 0.0f)
        pose.SampleG1AMasked(0, overlayMask, m_overlay, phase * m_overlay->GetDuration(),
                             (1.0f - m_fadeProgress) * m_overlayWeight);

    // The root joint's movement is the character's, not the pose's.
    static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const float kNoRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float joint2Scale[4] = {joint2TranslationScale.x, joint2TranslationScale.y, joint2TranslationScale.z,
                                  1.0f};
    const qmgl::S_JOINT_EDIT edits[3] = {
        {static_cast<uint16_t>(kRootJointId), qmgl::kEditSetTranslation, {}, kOrigin},
        {static_cast<uint16_t>(kRootJointId), qmgl::kEditSetRotation, {}, kNoRotation},
        {2, qmgl::kEditScaleTranslation, {}, joint2Scale},
    };
    pose.ApplyJointEdits(edits, 3);
}

void CharacterMotionObject::ComputeRootMotion(const void* skeleton)
{
    if (m_motion == nullptr)
        return;
    m_rootMatrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    JointSample current;
    if (!SampleJoint(&current, skeleton, m_time, kRootJointId, 0, 0))
        return;
    JointSample previous;
    bool havePrevious = false;
    if (m_restarted != 0) {
        JointSample atStart;
        JointSample atEnd;
        SampleJoint(&atStart, skeleton, m_rootStart, kRootJointId, 0, 0);
        SampleJoint(&atEnd, skeleton, GetLength(), kRootJointId, 0, 0);
        m_accumulated = current.translation;
        m_startRotation = atStart.rotation;
        Delta(atStart, atEnd, &m_wholeDelta, &m_wholeYaw);
        if (m_previousTime == 0.0f) {
            previous = current;
            havePrevious = true;
        }
    }
    if (!havePrevious)
        SampleJoint(&previous, skeleton, m_previousTime, kRootJointId, 0, 0);
    Math::Vector4 delta;
    Delta(previous, current, &delta, &m_rootDeltaYaw);
    Math::Quaternion rotation = current.rotation;

    if (m_overlay != nullptr && m_overlayWeight > 0.0f) {
        const float length = GetLength();
        const float overlayLength = m_overlay->GetDuration();
        const float scale = length > 0.0f ? overlayLength / length : 0.0f;
        JointSample overlayPrevious;
        JointSample overlayCurrent;
        m_sampler(m_overlay, skeleton, m_previousTime * scale, kRootJointId, 0, 0, &overlayPrevious);
        m_overlayTime = m_time * scale;
        m_sampler(m_overlay, skeleton, m_overlayTime, kRootJointId, 0, 0, &overlayCurrent);
        Math::Vector4 overlayDelta;
        float unusedYaw = 0.0f;
        Delta(overlayPrevious, overlayCurrent, &overlayDelta, &unusedYaw);
        const float w = (1.0f - m_fadeProgress) * m_overlayWeight + m_fadeProgress * m_previousOverlayWeight;
        delta = Math::Vector4{overlayDelta.x * w + delta.x * (1.0f - w), overlayDelta.y * w + delta.y * (1.0f - w),
                              overlayDelta.z * w + delta.z * (1.0f - w), overlayDelta.w * w + delta.w * (1.0f - w)};
        if (m_smoothRootRotation != 0)
            Math::QuaternionSlerp(&rotation, rotation, overlayCurrent.rotation, w);
    }

    delta.x *= m_rootAxisScale.x;
    delta.y *= m_rootAxisScale.y;
    delta.z *= m_rootAxisScale.z;
    rootDisplacement = delta;
    if (!m_accumulationFrozen) {
        m_accumulated.x += delta.x;
        m_accumulated.y += delta.y;
        m_accumulated.z += delta.z;
        m_accumulated.w += delta.w;
    }
    Math::MatrixFromQuaternion(&m_rootMatrix, rotation);

    // A straight motion (whole yaw 0) has no turn to stretch.
    const float wholeYaw = WrapAngle(m_wholeYaw);
    if (m_turnScaling && wholeYaw != 0.0f) {
        const float t = std::min(kMaxTurnScale, m_turnTarget / wholeYaw);
        if (t != 1.0f) {
            const Math::Vector4 f1 = PlanarForward(m_startRotation);
            const Math::Vector4 f2 = PlanarForward(m_rootMatrix);
            float theta = PlanarAngleRadians(f1, f2);
            if (f1.x * f2.z - f1.z * f2.x > 0.0f)
                theta = -theta;
            const float a = (t - 1.0f) * theta;
            const float c = std::cos(a);
            const float s = std::sin(a);
            const Math::Matrix44 turn{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
            m_rootMatrix = Math::MatrixMultiply(turn, m_rootMatrix);
        }
    }
    Math::QuaternionFromMatrix(&rotation, m_rootMatrix);
    if (m_smoothRootRotation != 0 && m_blendSource != nullptr && m_blendRemaining > 0.0f &&
        m_blendDuration > 0.0f) {
        Math::QuaternionSlerp(&rotation, rotation, m_lastRootRotation,
                              1.0f - (m_blendDuration - m_blendRemaining) / m_blendDuration);
        Math::MatrixFromQuaternion(&m_rootMatrix, rotation);
    }
    m_lastRootRotation = rotation;
    m_rootMatrix.r[3].x = m_accumulated.x;
    m_rootMatrix.r[3].y = m_accumulated.y;
    m_rootMatrix.r[3].z = m_accumulated.z;
}

void CharacterObject::SyncFromWallHitHandler()
{
    if (wallHitHandler.handler == nullptr || (stopTimer > 0.0f && !(stopOverride > 0.0f)))
        return;
    Math::Vector4 first;
    Math::Vector4 second;
    if (!wallHitHandler.handler->GetDisplacement(&first, &second))
        return;
    m_world.r[3].x += first.x + second.x;
    m_world.r[3].y += first.y + second.y;
    m_world.r[3].z += first.z + second.z;
    const Math::Vector4& o = offsetMatrix.r[3];
    const Math::Matrix44 back{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-o.x, -o.y, -o.z, 1}}};
    modelMatrix = Math::MatrixMultiply(back, m_world);
}

}  // namespace Character
