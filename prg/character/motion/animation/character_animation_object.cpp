#include "character/motion/animation/character_animation_object.h"

#include <algorithm>
#include <cmath>

#include "character/act/act_link.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/motion_start_tally.h"
#include "character/script/animation_script_resource.h"
#include "character/character_manager.h"
#include "character/motion/character_motion_object.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "system/resource/motion_package_resource.h"

namespace Character {
namespace {

constexpr float kRootKindJoint2Change = 4;

bool RowJoint2Flag(const Animation::MotionRecord& record)
{
    return record.row != nullptr && (record.row->GetFlags() & CharacterAnimationObject::kJoint2Flag) != 0;
}

bool RowLoops(const Animation::MotionParam& row)
{
    return static_cast<int32_t>(row.GetMotionId()) == row.GetNextMotionId();
}

}  // namespace

void CharacterAnimationObject::ClearPendingSource()
{
    AnimationObject::ClearPendingSource();
    m_rootAxisScale = Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    m_motionKey = -1;
    m_startFraction = -1.0f;
    m_turnTarget = 0.0f;
    m_turnTargetSet = false;
    m_keepRootSettings = false;
}

bool CharacterAnimationObject::Update(CharacterObject* character, Animation::MotionObject* motionObject,
                                      Animation::MotionStep* out)
{
    const bool started = AnimationObject::Update(character, motionObject, out);
    if (started && out->rootMotionKind == 3) {
        const auto* target = dynamic_cast<const CharacterMotionObject*>(motionObject);
        const bool playing = target != nullptr && target->GetJoint2Flag();
        if (RowJoint2Flag(GetMotionRecord(m_motionId)) != playing)
            out->rootMotionKind = static_cast<int32_t>(kRootKindJoint2Change);
    }
    return started;
}

bool CharacterAnimationObject::StartMotion(bool started, Animation::MotionObject* source,
                                           Animation::MotionObject* target, int32_t rootMotionKind)
{
    auto* motion = dynamic_cast<CharacterMotionObject*>(target);
    bool result = false;
    if (started && m_pack != nullptr) {
        const Animation::MotionRecord& record = GetMotionRecord(m_motionId);
        m_record = &record;
        const int32_t index =
            HasEntry(record) && source != nullptr ? source->FindMotionIndex(record.clipName, record.clipNameLength) : -1;
        const System::MotionPackageResource* package = source != nullptr ? source->GetPackage() : nullptr;
        const Animation::Motion* clip =
            index >= 0 && package != nullptr ? package->GetAnimation(static_cast<uint64_t>(index)) : nullptr;
        if (clip != nullptr && motion != nullptr) {
            m_endTime = Animation::ClipDescriptor::GetEndTime(record.clip, clip->GetDuration());
            if (m_startFraction >= 0.0f)
                m_position = m_startFraction * m_endTime;
            float blend = m_pendingBlendTime;
            if (blend < 0.0f)
                blend = record.row != nullptr
                            ? static_cast<float>(record.row->GetDefaultBlend()) / kScriptFramesPerSecond
                            : 0.0f;
            bool smooth = true;
            if (!(blend > 0.0f))
                blend = 0.0f;
            else
                smooth = rootMotionKind != 3 && rootMotionKind != 4;
            const float rootStart =
                record.clip != nullptr ? static_cast<float>(record.clip->GetStartFrame()) / kClipFramesPerSecond
                                       : 0.0f;
            motion->PlayMotion(clip, RowJoint2Flag(record), blend, rootStart, rootStart + m_position, 1.0f, smooth);
            motion->SetLoop(false);
            result = true;
        }
    }
    if (!result && !m_keepRootSettings)
        return false;
    if (motion != nullptr) {
        motion->SetRootAxisScale(m_rootAxisScale);
        if (m_turnTargetSet)
            motion->SetTurnTarget(m_turnTarget);
        else
            motion->ClearTurnTarget();
    }
    return result;
}

void CharacterAnimationObject::KeyedRequest(CharacterObject* character, int32_t key, int32_t rootMotionKind,
                                            float startPos, float speed, bool waitForEnd, float blendTime)
{
    ClearPendingSource();
    m_motionKey = key;
    SetPendingMotion(CharacterObject::ResolveMotion(character, key), rootMotionKind, startPos, speed, waitForEnd,
                     blendTime);
}

void CharacterAnimationObject::PlayNamedMotion(CharacterObject* character, int32_t key, int32_t rootMotionKind,
                                               float startPos, float speed, float blendTime)
{
    KeyedRequest(character, key, rootMotionKind, startPos, speed, false, blendTime);
}

void CharacterAnimationObject::QueueNamedMotion(CharacterObject* character, int32_t key, int32_t rootMotionKind,
                                                float startPos, float speed, float blendTime)
{
    KeyedRequest(character, key, rootMotionKind, startPos, speed, true, blendTime);
}

void CharacterAnimationObject::PlayNamedMotionAt(CharacterObject* character, int32_t key, float startFraction,
                                                 int32_t rootMotionKind, float speed, float blendTime)
{
    KeyedRequest(character, key, rootMotionKind, 0.0f, speed, false, blendTime);
    m_startFraction = startFraction;
}

void CharacterAnimationObject::PlayNextMotion(int32_t rootMotionKind, float startPos, float speed, float blendTime)
{
    const Animation::AnimationPackData* table = GetMotionTable();
    const Animation::MotionRecord& record = GetMotionRecord(m_motionId);
    if (table == nullptr || record.row == nullptr)
        return;
    // The follow-up comes from the file: only a motion of the table.
    const int32_t next = record.row->GetNextMotionId();
    if (next <= 0 || next >= table->GetMotionCount())
        return;
    SetPendingMotion(next, rootMotionKind, startPos, speed, false, blendTime);
    ClearTurnTarget();
    m_startFraction = -1.0f;
    m_chainedThisFrame = true;
}

void CharacterAnimationObject::SetRootAxisScale(const Math::Vector4& scale, bool keep)
{
    m_rootAxisScale = scale;
    m_keepRootSettings = keep;
}

void CharacterAnimationObject::SetUniformRootAxisScale(float scale, bool keep)
{
    SetRootAxisScale(Math::Vector4{scale, scale, scale, 0.0f}, keep);
}

void CharacterAnimationObject::ResetRootAxisScale()
{
    SetRootAxisScale(Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f}, false);
}

void CharacterAnimationObject::SetTurnTarget(float value, bool keep)
{
    m_turnTarget = value;
    m_turnTargetSet = true;
    m_keepRootSettings = keep;
}

void CharacterAnimationObject::ClearTurnTarget()
{
    m_turnTarget = 0.0f;
    m_turnTargetSet = false;
}

void CharacterAnimationObject::EndActLink(CharacterObject* character)
{
    if (character == nullptr)
        return;
    ActLink& link = character->GetActLink();
    if (link.linked == 0)
        return;
    const bool partnerLoose = link.partner != nullptr && link.partner->GetActLink().linked == 0;
    if (!m_ended && !partnerLoose)
        return;
    if (m_startRequested) {
        const Animation::MotionRecord& current = GetMotionRecord(m_motionId);
        const Animation::MotionRecord& pending = GetPendingMotionRecord();
        const bool currentGrasp = current.row != nullptr && (current.row->GetFlags() & kGraspMotionFlag) != 0;
        const bool pendingGrasp = pending.row != nullptr && (pending.row->GetFlags() & kGraspMotionFlag) != 0;
        if (!currentGrasp || pendingGrasp)
            return;
    }
    link.Reset();
}

void CharacterAnimationObject::UpdateForCharacter(float dt, CharacterObject* character,
                                                  CharacterMotionObject* motionObject, Animation::MotionStep* out)
{
    if (dt < 0.0f)
        return;
    // The partner of a paired motion is gone: back to the own motion 0.
    if (m_fromSource && m_source.character == nullptr)
        PlayMotion(0, 0, 0.0f, 1.0f, 0.0f);
    out->rootMotionKind = 1;
    const int32_t previousId = m_motionId;
    const bool started = Update(character, motionObject, out);
    if (started && character != nullptr)
        TallyMotionStart(character->GetType(), m_motionId);
    if (motionObject != nullptr)
        motionObject->ApplyPending();
    UpdateOverlay(character, previousId);
    if (motionObject != nullptr)
        motionObject->ApplyPendingOverlay();

    const float pace = GetPace();
    float step = dt * pace;
    const bool overlay = motionObject != nullptr && motionObject->GetOverlay() != nullptr;
    if (overlay) {
        const float main = motionObject->GetLength();
        const float over = motionObject->GetOverlay()->GetDuration();
        const float k = motionObject->GetOverlayWeight();
        if (over > 0.0f) {
            const float s = main / over * step * k + (1.0f - k) * step;
            if (std::fabs(s - step) >= kOverlayStepTolerance)
                step = s;
        }
    }
    const Animation::MotionRecord& record = GetMotionRecord(m_motionId);
    const bool entry = HasEntry(record);
    const bool wasAtEnd = m_position >= m_endTime;
    float adv = entry ? std::min(m_endTime - m_position, step) : step;
    if (step > 0.0f)
        UpdateMotionEvents(started, adv, character);
    m_position += adv;
    int32_t next = -1;
    float followStart = 0.0f;
    float followBlend = 0.0f;
    bool wrapped = false;
    const Animation::AnimationPackData* table = GetMotionTable();
    if (entry && record.row != nullptr && adv >= 0.0f && m_position >= m_endTime) {
        m_position = m_endTime;
        if (RowLoops(*record.row)) {
            if (m_motionKey == -1) {
                next = m_motionId;
            } else {
                next = CharacterObject::ResolveMotion(character, m_motionKey);
                const Animation::MotionRecord& keyed = GetMotionRecord(next);
                if (keyed.row != nullptr && keyed.row->GetNextMotionId() >= 0)
                    next = keyed.row->GetNextMotionId();
                if (next != m_motionId)
                    followBlend = kKeyedSwitchBlend;
            }
            m_startedThisFrame = m_loopedThisFrame = true;
        } else {
            m_ended = true;
            const int32_t followUp = record.row->GetNextMotionId();
            // A follow-up outside the table is none: the motion stops.
            if (followUp >= 0 && table != nullptr && followUp < table->GetMotionCount()) {
                next = followUp;
                const Animation::MotionRecord& following = GetMotionRecord(next);
                if (following.row != nullptr && (following.row->GetStartFlags() & kEndEarlyStartFlag) != 0)
                    followStart = 1.0f / kScriptFramesPerSecond;
            } else {
                adv = step;
            }
        }
    } else if (entry && record.row != nullptr && adv < 0.0f && m_position <= 0.0f) {
        if (RowLoops(*record.row)) {
            m_position += m_endTime;
            if (motionObject != nullptr && record.clip != nullptr) {
                const float rootStart = static_cast<float>(record.clip->GetStartFrame()) / kClipFramesPerSecond;
                motionObject->PlayMotionByName(record.clipName, record.clipNameLength, RowJoint2Flag(record), 0.0f,
                                               rootStart, rootStart + m_position, motionObject->GetSpeed(), true);
            }
            out->rootMotionKind = static_cast<int32_t>(record.row->GetRootMotionKind()) + 1;
            m_startedThisFrame = m_loopedThisFrame = true;
            wrapped = true;
        } else {
            adv = step;
            m_position = 0.0f;
            m_ended = true;
        }
    }
    if (m_startRequested && m_pendingRootMotionKind != 0) {
        out->rootMotionKind = m_pendingRootMotionKind;
        m_pendingRootMotionKind = 0;
    }
    // A request that waits for this end keeps its place.
    if (next >= 0 && !m_startRequested) {
        SetPendingMotion(next, 0, followStart, m_speed, false, followBlend);
        ClearTurnTarget();
        m_startFraction = -1.0f;
        m_chainedThisFrame = true;
    }
    if (pace == 0.0f)
        out->stepTime = dt;
    else if (overlay && step != 0.0f)
        out->stepTime = adv / step * dt;
    else
        out->stepTime = adv / pace;
    if (motionObject != nullptr)
        motionObject->Update(dt, wrapped || wasAtEnd ? 0.0f : adv);
    const auto* running = static_cast<const Animation::ScriptResource::OperationList*>(m_runningList);
    if (m_scriptResource != nullptr && running != nullptr) {
        for (Animation::ScriptOperateBase* operation : *running)
            operation->Apply(character, m_position * kScriptFramesPerSecond, adv * kScriptFramesPerSecond);
    }
    EndActLink(character);
}

}  // namespace Character
