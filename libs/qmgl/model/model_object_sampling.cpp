// G1A, G2A and G3A animations sampled straight into the model object's
// local joint matrices.
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace qmgl {
namespace {

// The highest joint track type; the others are cameras, lights and scalars.
constexpr int32_t kG1ALastJointTrackType = 8;
// Masked two-animation modes.
constexpr uint8_t kModeFirst = 1;
constexpr uint8_t kModeSecond = 2;
constexpr uint8_t kModeBlend = 3;

// One evaluated G1A joint track.
struct G1ASample {
    Math::Vector4 scale;
    Math::Vector4 rotation;  // a quaternion, or angles in x, y, z
    Math::Vector4 translation;
    bool quaternion;
};

bool EvaluateG1A(G1ASample* out, const uint8_t* track, const S_G1M_JOINT& bind, float time)
{
    int32_t type = -1;
    if (track != nullptr)
        std::memcpy(&type, track, sizeof(type));
    if (type < 0 || type > kG1ALastJointTrackType)
        return false;
    S_G1A_JOINT_STATE state{};
    out->quaternion = EvaluateJointTrack(&state, track, &bind, time);
    const float* s = state.scalePointer;
    const float* r = state.rotationPointer;
    const float* t = state.translationPointer;
    out->scale = Math::Vector4{s[0], s[1], s[2], 1.0f};
    out->rotation = Math::Vector4{r[0], r[1], r[2], r[3]};
    out->translation = Math::Vector4{t[0], t[1], t[2], t[3]};
    return true;
}

Math::Quaternion AsQuaternion(const G1ASample& sample)
{
    if (sample.quaternion)
        return Math::Quaternion{sample.rotation.x, sample.rotation.y, sample.rotation.z, sample.rotation.w};
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, sample.rotation);
    return q;
}

void ComposeSample(Math::Matrix44* out, const G1ASample& sample, bool scaled)
{
    const Math::Quaternion q{sample.rotation.x, sample.rotation.y, sample.rotation.z, sample.rotation.w};
    if (sample.quaternion) {
        if (scaled)
            ComposeMatrix34(out, sample.scale, q, sample.translation);
        else
            ComposeMatrix(out, q, sample.translation);
    } else if (scaled) {
        ComposeEulerMatrix34(out, sample.scale, sample.rotation, sample.translation);
    } else {
        ComposeEulerMatrix(out, sample.rotation, sample.translation);
    }
}

void BlendSamples(Math::Matrix44* out, const G1ASample& a, G1ASample b, float weight, bool wrap)
{
    if (!a.quaternion && !b.quaternion) {
        if (wrap)
            b.rotation = WrapEulerAnglesTowards(a.rotation, b.rotation);
        ComposeEulerMatrixInterpolated(out, a.scale, b.scale, a.rotation, b.rotation, a.translation, b.translation,
                                       weight);
        return;
    }
    ComposeMatrixInterpolated(out, a.scale, b.scale, AsQuaternion(a), AsQuaternion(b), a.translation, b.translation,
                              weight);
}

}  // namespace

void CModelObject::SampleG1A(uint32_t group, const CG1AAnimation* animation, float time)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animation == nullptr)
        return;
    const float t = animation->ClampTime(time);
    const bool scaled = SkeletonCarriesScale(*skeleton.header);
    for (uint32_t entry = 0; entry < animation->GetEntryCount(group); ++entry) {
        const int32_t joint = MapSkeletonJointId(*skeleton.header, animation->GetEntryId(group, entry));
        G1ASample sample;
        if (joint < 0 || !EvaluateG1A(&sample, animation->GetTrackRecord(group, entry), skeleton.joints[joint], t))
            continue;
        ComposeSample(&jointMatrices[joint], sample, scaled);
    }
}

void CModelObject::BlendG1A(uint32_t groupA, uint32_t groupB, const CG1AAnimation* animationA,
                            const CG1AAnimation* animationB, float timeA, float timeB, float weight, bool wrap)
{
    BlendG1AMasked(groupA, groupB, nullptr, animationA, animationB, timeA, timeB, weight, wrap);
}

void CModelObject::BlendG1AMasked(uint32_t groupA, uint32_t groupB, const uint8_t* modes,
                                  const CG1AAnimation* animationA, const CG1AAnimation* animationB, float timeA,
                                  float timeB, float weight, bool wrap)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animationA == nullptr || animationB == nullptr)
        return;
    const float tA = animationA->ClampTime(timeA);
    const float tB = animationB->ClampTime(timeB);
    for (uint32_t entry = 0; entry < animationA->GetEntryCount(groupA); ++entry) {
        const int32_t id = animationA->GetEntryId(groupA, entry);
        const int32_t joint = MapSkeletonJointId(*skeleton.header, id);
        if (joint < 0)
            continue;
        // The mode table is indexed by joint id, as long as the id map.
        const uint8_t mode = modes == nullptr ? kModeBlend : modes[id];
        if (mode != kModeFirst && mode != kModeSecond && mode != kModeBlend)
            continue;
        const S_G1M_JOINT& bind = skeleton.joints[joint];
        G1ASample a;
        G1ASample b;
        const bool hasA = mode != kModeSecond && EvaluateG1A(&a, animationA->GetTrackRecord(groupA, entry), bind, tA);
        const bool hasB = mode != kModeFirst && EvaluateG1A(&b, animationB->GetTrackRecord(groupB, entry), bind, tB);
        if (mode == kModeFirst && hasA)
            ComposeSample(&jointMatrices[joint], a, true);
        else if (mode == kModeSecond && hasB)
            ComposeSample(&jointMatrices[joint], b, true);
        else if (mode == kModeBlend && hasA && hasB)
            BlendSamples(&jointMatrices[joint], a, b, weight, wrap);
    }
}

void CModelObject::SampleG3A(const CG3AAnimation* animation, float time)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animation == nullptr)
        return;
    const float t = animation->SampleTime(time);
    const auto* bind = reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
    animation->Lock();
    for (int32_t track = 0; track < animation->GetTrackCount(); ++track) {
        const int32_t joint = animation->TrackJoint(*skeleton.header, track);
        if (joint < 0)
            continue;
        S_G3A_TRACK_SAMPLE decoded{};
        const Math::Vector4* s = nullptr;
        const Math::Quaternion* r = nullptr;
        const Math::Vector4* p = nullptr;
        if (animation->GetTrack(track)->Evaluate(&decoded, animation->GetCoefficients(), bind[joint], t, &s, &r, &p))
            ComposeMatrix(&jointMatrices[joint], *r, *p);
    }
    animation->Unlock();
}

void CModelObject::SampleG2A(const CG2AAnimation* animation, float time)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animation == nullptr)
        return;
    const int32_t position = animation->PositionFromSeconds(time);
    const auto* bind = reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
    animation->Lock();
    for (int32_t entry = 0; entry < animation->GetEntryCount(); ++entry) {
        const int32_t joint = G2AEntryJoint(*skeleton.header, *animation, entry);
        if (joint == kG2AWalkStop)
            break;
        if (joint >= 0)
            animation->SampleMatrixWithBind(&jointMatrices[joint], entry, position, bind, joint);
    }
    animation->Unlock();
}

void CModelObject::BlendG2A(const CG2AAnimation* animationA, const CG2AAnimation* animationB, float timeA,
                            float timeB, float weight)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || animationA == nullptr || animationB == nullptr)
        return;
    const int32_t positionA = animationA->PositionFromSeconds(timeA);
    const int32_t positionB = animationB->PositionFromSeconds(timeB);
    const auto* bind = reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
    const int32_t tracks = animationA->GetEntryCount() < animationB->GetEntryCount() ? animationA->GetEntryCount()
                                                                                      : animationB->GetEntryCount();
    animationA->Lock();
    animationB->Lock();
    for (int32_t entry = 0; entry < tracks; ++entry) {
        const int32_t joint = G2AEntryJoint(*skeleton.header, *animationA, entry);
        if (joint == kG2AWalkStop)
            break;
        if (joint < 0)
            continue;
        S_JOINT_RECORD record = bind[joint];
        animationA->SampleVectorWithBind(&record, entry, positionA, bind, joint);
        animationB->BlendSampleVectorWithBind(&record, entry, positionB, weight, bind, joint);
        LocalMatrixFromRotationVectorRecord(&jointMatrices[joint], record, true);
    }
    animationB->Unlock();
    animationA->Unlock();
}

}  // namespace qmgl
