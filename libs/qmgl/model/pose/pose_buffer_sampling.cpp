// The animation samplers that write a pose buffer's joint records.
#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "qmgl/core/math/trig.h"

namespace qmgl {
namespace {

// The modes a masked sampler reads.
constexpr uint8_t kModeReplace = 2;
constexpr uint8_t kSampleModeBlend = 3;

// The joint record a G1A joint track gives at the time, over the bind record.
bool SampleG1ATrack(S_JOINT_RECORD* out, const uint8_t* track, const S_G1M_JOINT& bind, float time)
{
    S_G1A_JOINT_STATE state{};
    EvaluateJointTrack(&state, track, &bind, time);
    if (state.scalePointer == nullptr || state.rotationPointer == nullptr || state.translationPointer == nullptr)
        return false;
    const float* s = state.scalePointer;
    const float* r = state.rotationPointer;
    const float* t = state.translationPointer;
    out->scale = Math::Vector4{s[0], s[1], s[2], out->scale.w};
    out->rotation = Math::Quaternion{r[0], r[1], r[2], r[3]};
    out->position = Math::Vector4{t[0], t[1], t[2], t[3]};
    return true;
}

enum class Combine { Replace, Blend, Masked };

// The G2A walk: calls `apply(entry, joint)` for every track that names a
// joint of the skeleton.
template <class Apply>
void WalkG2A(const S_SKELETON_VIEW& skeleton, const CG2AAnimation& animation, Apply apply)
{
    animation.Lock();
    for (int32_t entry = 0; entry < animation.GetEntryCount(); ++entry) {
        const int32_t joint = G2AEntryJoint(*skeleton.header, animation, entry);
        if (joint == kG2AWalkStop)
            break;
        if (joint >= 0)
            apply(entry, joint);
    }
    animation.Unlock();
}

}  // namespace

int32_t G2AEntryJoint(const S_G1M_SKELETON& header, const CG2AAnimation& animation, int32_t entry)
{
    const int32_t id = animation.GetEntryJointId(entry);
    if (animation.GetRemapFlag() != 0)
        return MapSkeletonJointId(header, id);
    // Ids are joint indices: the first one past the joints ends the walk.
    return id >= 0 && id < header.jointCount ? id : kG2AWalkStop;
}

void BlendJointRecord(S_JOINT_RECORD* record, const S_JOINT_RECORD& sample, float weight)
{
    const float parentWord = record->scale.w;  // the fourth scale lane is carried, not blended
    record->scale = Math::Vector4Lerp(record->scale, sample.scale, weight);
    record->scale.w = parentWord;
    record->position = Math::Vector4Lerp(record->position, sample.position, weight);
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, record->rotation, sample.rotation, weight);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f)
        q = Math::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    record->rotation = q;
}

Math::Vector4 WrapEulerAnglesTowards(const Math::Vector4& a, const Math::Vector4& b)
{
    const Math::Vector4 w{b.x >= 0 ? b.x - Math::kPi : b.x + Math::kPi, b.y >= 0 ? Math::kPi - b.y : -Math::kPi - b.y,
                          b.z >= 0 ? b.z - Math::kPi : b.z + Math::kPi, b.w};
    auto distance = [](float delta) {
        if (delta > Math::kPi)
            return 2 * Math::kPi - delta;
        if (delta < -Math::kPi)
            return delta + 2 * Math::kPi;
        return std::fabs(delta);
    };
    const float plain = distance(b.x - a.x) + distance(b.y - a.y) + distance(b.z - a.z);
    const float wrapped = distance(w.x - a.x) + distance(w.y - a.y) + distance(w.z - a.z);
    return plain - wrapped > 0 ? w : b;
}

namespace {

void G1AWalk(CPoseBuffer& pose, uint32_t group, const uint8_t* modes, const CG1AAnimation* animation, float time,
             float weight, Combine combine)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(pose.GetModel());
    if (skeleton.header == nullptr || pose.GetRecords() == nullptr || animation == nullptr)
        return;
    const float t = animation->ClampTime(time);
    for (uint32_t entry = 0; entry < animation->GetEntryCount(group); ++entry) {
        const int32_t id = animation->GetEntryId(group, entry);
        const int32_t joint = MapSkeletonJointId(*skeleton.header, id);
        if (joint < 0)
            continue;
        bool blend = combine == Combine::Blend;
        if (combine == Combine::Masked) {
            // The mode table is indexed by joint id and as long as the id map.
            const uint8_t mode = modes != nullptr ? modes[id] : 0;
            if (mode != kModeReplace && mode != kSampleModeBlend)
                continue;
            blend = mode == kSampleModeBlend;
        }
        S_JOINT_RECORD sample = pose.GetRecords()[joint];
        if (!SampleG1ATrack(&sample, animation->GetTrackRecord(group, entry), skeleton.joints[joint], t))
            continue;
        S_JOINT_RECORD& record = pose.GetRecords()[joint];
        if (blend) {
            BlendJointRecord(&record, sample, weight);
        } else {
            const float parentWord = record.scale.w;
            record = sample;
            record.scale.w = parentWord;
        }
    }
}

const S_JOINT_RECORD* BindRecords(const S_SKELETON_VIEW& skeleton)
{
    static_assert(sizeof(S_G1M_JOINT) == sizeof(S_JOINT_RECORD));
    return reinterpret_cast<const S_JOINT_RECORD*>(skeleton.joints);
}

}  // namespace

void CPoseBuffer::SampleG1A(uint32_t group, const CG1AAnimation* animation, float time)
{
    G1AWalk(*this, group, nullptr, animation, time, 1.0f, Combine::Replace);
}

void CPoseBuffer::BlendG1A(uint32_t group, const CG1AAnimation* animation, float time, float weight)
{
    G1AWalk(*this, group, nullptr, animation, time, weight, Combine::Blend);
}

void CPoseBuffer::SampleG1AMasked(uint32_t group, const uint8_t* modes, const CG1AAnimation* animation, float time,
                                  float weight)
{
    G1AWalk(*this, group, modes, animation, time, weight, Combine::Masked);
}

#define QM_G2A_WALK(body)                                                                       \
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(m_model);                                  \
    if (skeleton.header == nullptr || m_records == nullptr || animation == nullptr)             \
        return;                                                                                 \
    const int32_t position = animation->PositionFromSeconds(time);                              \
    const S_JOINT_RECORD* bind = BindRecords(skeleton);                                         \
    (void)bind;                                                                                 \
    WalkG2A(skeleton, *animation, [&](int32_t entry, int32_t joint) { body; })

void CPoseBuffer::SampleG2A(const CG2AAnimation* animation, float time)
{
    QM_G2A_WALK(animation->SampleWithBind(&m_records[joint], entry, position, bind, joint));
}

void CPoseBuffer::SampleG2AVector(const CG2AAnimation* animation, float time)
{
    QM_G2A_WALK(animation->SampleVectorWithBind(&m_records[joint], entry, position, bind, joint));
}

void CPoseBuffer::BlendG2A(const CG2AAnimation* animation, float time, float weight)
{
    QM_G2A_WALK(animation->BlendSampleWithBind(&m_records[joint], entry, position, weight, bind, joint));
}

void CPoseBuffer::BlendG2AVector(const CG2AAnimation* animation, float time, float weight)
{
    QM_G2A_WALK(animation->BlendSampleVectorWithBind(&m_records[joint], entry, position, weight, bind, joint));
}

void CPoseBuffer::SampleG2AMasked(const uint8_t* modes, const CG2AAnimation* animation, float time, float weight)
{
    if (modes == nullptr)
        return;
    QM_G2A_WALK(if (modes[joint] == kModeReplace) animation->SampleWithBind(&m_records[joint], entry, position, bind,
                                                                              joint);
                else if (modes[joint] == kSampleModeBlend) animation->BlendSampleWithBind(&m_records[joint], entry,
                                                                                   position, weight, bind, joint));
}

void CPoseBuffer::AddG2A(const CG2AAnimation* animation, float time, float weight)
{
    QM_G2A_WALK(animation->AddSample(&m_records[joint], entry, position, weight));
}

void CPoseBuffer::AddG2AWithBind(const CG2AAnimation* animation, float time, float weight)
{
    QM_G2A_WALK(animation->AddSampleRelative(&m_records[joint], entry, position, weight, bind, joint));
}

#undef QM_G2A_WALK

namespace {

// The G3A walk over the records: replace (modes null) or the mode table's
// 2 replace, 3 blend by w.
void G3AWalk(CPoseBuffer& pose, const uint8_t* modes, const CG3AAnimation* animation, float time, float weight)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(pose.GetModel());
    if (skeleton.header == nullptr || pose.GetRecords() == nullptr || animation == nullptr)
        return;
    const float t = animation->SampleTime(time);
    const S_JOINT_RECORD* bind = BindRecords(skeleton);
    animation->Lock();
    for (int32_t track = 0; track < animation->GetTrackCount(); ++track) {
        const int32_t joint = animation->TrackJoint(*skeleton.header, track);
        if (joint < 0)
            continue;
        const uint8_t mode = modes != nullptr ? modes[joint] : kModeReplace;
        if (mode != kModeReplace && mode != kSampleModeBlend)
            continue;
        S_G3A_TRACK_SAMPLE decoded{};
        const Math::Vector4* s = nullptr;
        const Math::Quaternion* r = nullptr;
        const Math::Vector4* p = nullptr;
        if (!animation->GetTrack(track)->Evaluate(&decoded, animation->GetCoefficients(), bind[joint], t, &s, &r, &p))
            continue;
        S_JOINT_RECORD& record = pose.GetRecords()[joint];
        const S_JOINT_RECORD sample{{s->x, s->y, s->z, record.scale.w}, *r, *p};
        if (mode == kSampleModeBlend)
            BlendJointRecord(&record, sample, weight);
        else
            record = sample;
    }
    animation->Unlock();
}

}  // namespace

void CPoseBuffer::SampleG3A(const CG3AAnimation* animation, float time)
{
    G3AWalk(*this, nullptr, animation, time, 1.0f);
}

void CPoseBuffer::SampleG3AMasked(const uint8_t* modes, const CG3AAnimation* animation, float time, float weight)
{
    if (modes != nullptr)
        G3AWalk(*this, modes, animation, time, weight);
}

}  // namespace qmgl
