#include "character/motion/animation/animation_object.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "character/collision/attack_hit_manager.h"
#include "character/camera/camera_services.h"
#include "character/character_manager.h"
#include "character/motion/motion_objects.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "system/resource/motion_package_resource.h"

namespace Animation {
namespace {

// The camera mode that a kind-2 motion runs, ended when a motion of
// another kind follows.
constexpr int32_t kRunCameraMode = 9;
constexpr uint16_t kCameraRunKind = 2;

const AnimationPackData* ProductOf(const AnimationPackResource* pack)
{
    return pack != nullptr ? pack->GetProduct() : nullptr;
}

using OperationList = ScriptResource::OperationList;

}  // namespace

AnimationObject::~AnimationObject()
{
    RemoveAttackHit();
    if (m_source.character != nullptr)
        Character::CharacterHandle::Unlink(&m_source);
    if (m_pendingSource.character != nullptr)
        Character::CharacterHandle::Unlink(&m_pendingSource);
}

bool AnimationObject::HasEntry(const MotionRecord& record)
{
    return record.motionBlock.data != nullptr;
}

int32_t AnimationObject::KindOf(const MotionRecord& record)
{
    return record.row != nullptr ? static_cast<int32_t>(record.row->GetKind()) : -1;
}

AnimationObject* AnimationObject::AnimationOf(Character::CharacterObject* character)
{
    return character != nullptr ? &character->animation : nullptr;
}

void AnimationObject::RemoveAttackHit()
{
    if (m_attackHit == nullptr)
        return;
    Collision::AttackHitManager::GetInstance()->RemoveBody(m_attackHit);
    m_attackHit = nullptr;
}

void AnimationObject::ClearPendingSource()
{
    if (m_pendingSource.character != nullptr)
        Character::CharacterHandle::Unlink(&m_pendingSource);
    m_pendingSource.character = nullptr;
    m_pendingFromSource = false;
}

void AnimationObject::SetPendingMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed,
                                       bool waitForEnd, float blendTime)
{
    m_pendingMotionId = id;
    m_pendingRootMotionKind = rootMotionKind;
    m_pendingStartPosition = startPos;
    m_pendingSpeed = speed;
    m_pendingBlendTime = blendTime;
    m_waitForEnd = waitForEnd;
    m_startRequested = true;
    RemoveAttackHit();
}

void AnimationObject::Request(int32_t id, int32_t rootMotionKind, float startPos, float speed, bool waitForEnd,
                              float blendTime)
{
    ClearPendingSource();
    SetPendingMotion(id, rootMotionKind, startPos, speed, waitForEnd, blendTime);
}

void AnimationObject::PlayMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed, float blendTime)
{
    Request(id, rootMotionKind, startPos, speed, false, blendTime);
}

void AnimationObject::QueueMotion(int32_t id, int32_t rootMotionKind, float startPos, float speed, float blendTime)
{
    Request(id, rootMotionKind, startPos, speed, true, blendTime);
}

void AnimationObject::PlayMotionOf(Character::CharacterObject* source, int32_t id, int32_t rootMotionKind,
                                   float startPos, float speed, float blendTime)
{
    ClearPendingSource();
    if (source != nullptr) {
        m_pendingSource.character = source;
        Character::CharacterHandle::Link(&m_pendingSource);
    }
    m_pendingFromSource = source != nullptr;
    SetPendingMotion(id, rootMotionKind, startPos, speed, false, blendTime);
}

void AnimationObject::PlayNextMotion(int32_t rootMotionKind, float startPos, float speed, float blendTime)
{
    const AnimationPackData* table = GetMotionTable();
    const MotionRecord& record = GetMotionRecord(m_motionId);
    if (table == nullptr || record.row == nullptr)
        return;
    // The follow-up comes from the file: only a motion of the table.
    const int32_t next = record.row->GetNextMotionId();
    if (next <= 0 || next >= table->GetMotionCount())
        return;
    Request(next, rootMotionKind, startPos, speed, false, blendTime);
}

void AnimationObject::Bind(const AnimationPackResource* pack, const ScriptResource* scriptResource)
{
    m_pack = pack;
    m_scriptResource = scriptResource;
    if (m_source.character != nullptr)
        Character::CharacterHandle::Unlink(&m_source);
    m_source.character = nullptr;
    m_fromSource = false;
    const AnimationPackData* table = ProductOf(pack);
    m_record = table != nullptr ? &table->GetRecord(0) : &AnimationPackData::GetEmptyRecord();
    Request(0, 0, 0.0f, 1.0f, false, -1.0f);
}

void AnimationObject::BeginFrame(float dt)
{
    if (dt < 0.0f)
        return;
    if (dt > 0.0f)
        m_previousPosition = m_position;
    m_startedThisFrame = m_chainedThisFrame = m_loopedThisFrame = false;
}

void AnimationObject::BlendSpeed(float target, float rate)
{
    m_speed = (1.0f - rate) * m_speed + target * rate;
    if (m_speed < kSpeedFloor)
        m_speed = 0.0f;
}

float AnimationObject::SpeedFromStick(float stick, float lo, float hi, float min, float max)
{
    // An empty range steps from min to max at lo instead of dividing by 0.
    const float t = hi > lo ? std::clamp((stick - lo) / (hi - lo), 0.0f, 1.0f) : (stick >= lo ? 1.0f : 0.0f);
    SetBaseSpeed(min + (max - min) * t);
    return m_baseSpeed;
}

void AnimationObject::SetMotionVector(const float vector[4], uint8_t mode)
{
    std::copy(vector, vector + 4, m_motionVector);
    m_motionVectorMode = mode;
}

bool AnimationObject::PassedFrame(float t) const
{
    if (m_frozen)
        return false;
    if (m_speed >= 0.0f)
        return m_previousPosition < t && t <= m_position;
    return m_position <= t && t < m_previousPosition;
}

const AnimationPackData* AnimationObject::TableOf(bool fromSource, const Character::CharacterHandle& source) const
{
    if (!fromSource)
        return ProductOf(m_pack);
    const AnimationObject* other = AnimationOf(source.character);
    return other != nullptr ? ProductOf(other->m_pack) : nullptr;
}

const AnimationPackData* AnimationObject::GetMotionTable() const
{
    return TableOf(m_fromSource, m_source);
}

const MotionRecord& AnimationObject::GetMotionRecord(int32_t id) const
{
    const AnimationPackData* table = GetMotionTable();
    return table != nullptr ? table->GetRecord(id) : AnimationPackData::GetEmptyRecord();
}

const MotionRecord& AnimationObject::FindMotionRecordByKey(const char* key, size_t length) const
{
    const AnimationPackData* table = GetMotionTable();
    if (table == nullptr)
        return AnimationPackData::GetEmptyRecord();
    return table->GetRecord(table->FindByKey(key, length));
}

const AnimationPackData* AnimationObject::GetPendingMotionTable() const
{
    return m_startRequested ? TableOf(m_pendingFromSource, m_pendingSource) : nullptr;
}

const MotionRecord& AnimationObject::GetPendingMotionRecord() const
{
    const AnimationPackData* table = GetPendingMotionTable();
    return table != nullptr ? table->GetRecord(m_pendingMotionId) : AnimationPackData::GetEmptyRecord();
}

const AnimationPackData* AnimationObject::GetOwnMotionTable() const
{
    return ProductOf(m_pack);
}

const MotionRecord& AnimationObject::GetOwnMotionRecord(int32_t id) const
{
    const AnimationPackData* table = GetOwnMotionTable();
    return table != nullptr ? table->GetRecord(id) : AnimationPackData::GetEmptyRecord();
}

bool AnimationObject::IsListMotion() const
{
    const AnimationPackData* table = GetOwnMotionTable();
    return table != nullptr && m_record != nullptr && !m_fromSource && m_motionId >= 0 &&
           m_motionId < table->GetMotionCount() && m_record == &table->GetRecord(m_motionId);
}

const MotionRecord& AnimationObject::FindOwnMotionRecordByKey(const char* key, size_t length) const
{
    const AnimationPackData* table = GetOwnMotionTable();
    if (table == nullptr)
        return AnimationPackData::GetEmptyRecord();
    return table->GetRecord(table->FindByKey(key, length));
}

Character::CharacterObject* AnimationObject::GetSourceCharacter() const
{
    return m_fromSource ? m_source.character : nullptr;
}

namespace {

bool KindIn(int32_t kind, std::initializer_list<int32_t> kinds)
{
    for (int32_t k : kinds) {
        if (kind == k)
            return true;
    }
    return false;
}

}  // namespace

#define ANIMATION_KIND_TEST(Name, ...)                                                                  \
    bool AnimationObject::Name(const MotionRecord& record) { return KindIn(KindOf(record), {__VA_ARGS__}); } \
    bool AnimationObject::Name() const                                                                  \
    {                                                                                                   \
        return HasMotionTable() && Name(GetMotionRecord(m_motionId));                                   \
    }
ANIMATION_KIND_TEST(IsMotionKind0Or10, 0, 10)
ANIMATION_KIND_TEST(IsMotionKind1, 1)
ANIMATION_KIND_TEST(IsMotionKind2, 2)
ANIMATION_KIND_TEST(IsMotionKind5, 5)
ANIMATION_KIND_TEST(IsMotionKind6To8Or13To14, 6, 7, 8, 13, 14)
ANIMATION_KIND_TEST(IsMotionKind7, 7)
ANIMATION_KIND_TEST(IsMotionKind8To9Or14, 8, 9, 14)
ANIMATION_KIND_TEST(IsMotionKind10, 10)
ANIMATION_KIND_TEST(IsMotionKind12, 12)
ANIMATION_KIND_TEST(IsMotionKind15, 15)
#undef ANIMATION_KIND_TEST

void AnimationObject::SwitchScripts(Character::CharacterObject* character)
{
    if (const auto* running = static_cast<const OperationList*>(m_runningList)) {
        for (ScriptOperateBase* operation : *running)
            operation->OnEnd(character);
    }
    m_runningList = nullptr;

    const ScriptResource* script = nullptr;
    if (m_fromSource) {
        const AnimationObject* other = AnimationOf(m_source.character);
        script = other != nullptr ? other->m_scriptResource : nullptr;
    } else {
        script = m_scriptResource;
    }
    const AnimationPackData* table = GetMotionTable();
    std::string name;
    if (script == nullptr || table == nullptr || !table->GetMotionName(m_motionId, &name))
        return;
    const OperationList* list = script->BindMotion(name.data(), name.size());
    m_runningList = list;
    if (list == nullptr)
        return;
    for (ScriptOperateBase* operation : *list)
        operation->OnBegin(character);
}

bool AnimationObject::Update(Character::CharacterObject* character, MotionObject* motionObject, MotionStep* out)
{
    bool started = false;
    if (m_startRequested && !(m_waitForEnd && !m_loopedThisFrame && !m_ended)) {
        curveId = -1;
        // Leaving a Run-camera motion for one of another kind ends that
        // camera.
        const MotionRecord& current = m_record != nullptr ? *m_record : AnimationPackData::GetEmptyRecord();
        if (HasEntry(current) && KindOf(current) == kCameraRunKind && m_pendingMotionId >= 0) {
            const MotionRecord* next = nullptr;
            if (m_pendingFromSource) {
                const AnimationObject* other = AnimationOf(m_pendingSource.character);
                next = other != nullptr ? &other->GetMotionRecord(m_pendingMotionId) : &GetOwnMotionRecord(0);
            } else {
                next = &GetOwnMotionRecord(m_pendingMotionId);
            }
            if (KindOf(*next) != kCameraRunKind)
                Character::EndCameraMode(kRunCameraMode, true, true);
        }
        if (m_pendingRootMotionKind != 0) {
            out->rootMotionKind = m_pendingRootMotionKind;
            m_pendingRootMotionKind = 0;
        } else {
            const MotionRecord& leaving = GetMotionRecord(m_motionId);
            if (HasEntry(leaving) && leaving.row != nullptr)
                out->rootMotionKind = static_cast<int32_t>(leaving.row->GetRootMotionKind()) + 1;
        }
        // The pending handle keeps its link; the current one links anew.
        if (m_source.character != nullptr)
            Character::CharacterHandle::Unlink(&m_source);
        m_source.character = m_pendingSource.character;
        if (m_source.character != nullptr)
            Character::CharacterHandle::Link(&m_source);
        m_motionId = m_pendingMotionId;
        m_speed = m_pendingSpeed;
        // A stick pace left from an earlier motion would slow every motion after it.
        if (!m_baseSpeedSetThisFrame)
            m_baseSpeed = 1.0f;
        m_position = m_previousPosition = m_pendingStartPosition;
        m_fromSource = m_pendingFromSource;
        m_ended = false;
        changingPermitted = false;
        SwitchScripts(character);
        m_waitForEnd = false;
        m_startRequested = false;
        m_startedThisFrame = true;
        started = true;
    }
    MotionObject* source = motionObject;
    if (m_fromSource)
        source = m_source.character != nullptr ? &m_source.character->motion : nullptr;
    if (source != nullptr)
        StartMotion(started, source, motionObject, out->rootMotionKind);
    m_baseSpeedSetThisFrame = false;
    return started;
}

bool AnimationObject::StartMotion(bool started, MotionObject* source, MotionObject* target,
                                  int32_t /*rootMotionKind*/)
{
    if (!started || m_pack == nullptr)
        return false;
    const MotionRecord& record = GetMotionRecord(m_motionId);
    m_record = &record;
    if (!HasEntry(record) || target == nullptr || source == nullptr)
        return false;
    const int32_t index = source->FindMotionIndex(record.clipName, record.clipNameLength);
    const System::MotionPackageResource* package = source->GetPackage();
    const Motion* clip = index >= 0 && package != nullptr ? package->GetAnimation(static_cast<uint64_t>(index))
                                                           : nullptr;
    if (clip == nullptr)
        return false;
    m_endTime = ClipDescriptor::GetEndTime(record.clip, clip->GetDuration());
    if (record.row != nullptr && (record.row->GetStartFlags() & kEndEarlyStartFlag) != 0)
        m_endTime -= 1.0f / kScriptFramesPerSecond;
    float blend = m_pendingBlendTime;
    if (blend < 0.0f)
        blend = record.row != nullptr ? static_cast<float>(record.row->GetDefaultBlend()) / kScriptFramesPerSecond
                                      : 0.0f;
    if (!(blend > 0.0f))
        blend = 0.0f;
    const float startFrame = record.clip != nullptr ? static_cast<float>(record.clip->GetStartFrame()) : 0.0f;
    target->SetMotion(clip, blend, startFrame / kClipFramesPerSecond + m_position, 1.0f);
    target->SetLoop(false);
    return true;
}

void AnimationObject::Advance(float dt, Character::CharacterObject* character, MotionObject* motionObject,
                              MotionStep* out)
{
    if (dt < 0.0f)
        return;
    out->rootMotionKind = 1;
    Update(character, motionObject, out);

    const MotionRecord& record = GetMotionRecord(m_motionId);
    const bool entry = HasEntry(record);
    const float pace = GetPace();
    const float step = dt * pace;
    const bool wasAtEnd = m_position >= m_endTime;
    float adv = entry ? std::min(m_endTime - m_position, step) : step;
    m_position += adv;
    int32_t next = -1;
    float restart = 0.0f;
    bool wrapped = false;
    const AnimationPackData* table = GetMotionTable();
    if (entry && record.row != nullptr) {
        const bool forwardEnd = adv >= 0.0f && m_position >= m_endTime;
        const bool backwardEnd = adv < 0.0f && m_position <= 0.0f;
        if (forwardEnd || backwardEnd) {
            const int32_t followUp = record.row->GetNextMotionId();
            const bool loops = static_cast<int32_t>(record.row->GetMotionId()) == followUp;
            const int32_t rowKind = static_cast<int32_t>(record.row->GetRootMotionKind()) + 1;
            if (loops && forwardEnd) {
                next = m_motionId;
                m_position -= m_endTime;
                restart = m_position;
                out->rootMotionKind = rowKind;
                m_startedThisFrame = m_loopedThisFrame = true;
                wrapped = true;
            } else if (loops) {
                // Played backwards, the loop restarts its clip in place.
                m_position += m_endTime;
                if (motionObject != nullptr && record.clip != nullptr) {
                    const float startFrame = static_cast<float>(record.clip->GetStartFrame());
                    motionObject->SetMotionByName(record.clipName, record.clipNameLength, 0.0f,
                                                  startFrame / kClipFramesPerSecond + m_position,
                                                  motionObject->GetSpeed());
                }
                out->rootMotionKind = rowKind;
                m_startedThisFrame = m_loopedThisFrame = true;
                wrapped = true;
            } else {
                // A follow-up outside the table is none: the motion stops.
                if (followUp < 0 || table == nullptr || followUp >= table->GetMotionCount())
                    adv = step;
                else
                    next = followUp;
                m_position = forwardEnd ? m_endTime : 0.0f;
                m_ended = true;
            }
        }
    }
    if (m_startRequested && m_pendingRootMotionKind != 0) {
        out->rootMotionKind = m_pendingRootMotionKind;
        m_pendingRootMotionKind = 0;
    }
    if (motionObject != nullptr)
        motionObject->ApplyPending();
    // A request that waits for this end keeps its place: the follow-up or
    // restart would otherwise replace it and it would never be taken.
    if (next >= 0 && !m_startRequested) {
        m_pendingMotionId = next;
        m_pendingStartPosition = restart;
        m_waitForEnd = false;
        m_startRequested = true;
        m_pendingBlendTime = 0.0f;
        m_pendingRootMotionKind = 0;
        m_pendingSpeed = m_speed;
        RemoveAttackHit();
        m_chainedThisFrame = true;
    }
    out->stepTime = pace != 0.0f ? adv / pace : dt;
    if (motionObject != nullptr)
        motionObject->Update(dt, wrapped || wasAtEnd ? 0.0f : adv);
    const auto* running = static_cast<const OperationList*>(m_runningList);
    if (m_scriptResource != nullptr && running != nullptr) {
        for (ScriptOperateBase* operation : *running)
            operation->Apply(character, m_position * kScriptFramesPerSecond, adv * kScriptFramesPerSecond);
    }
}

}  // namespace Animation
