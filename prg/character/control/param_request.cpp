#include "character/control/param_request.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "sound/game_sound_manager.h"
#include "system/milestone_report.h"

namespace Character {
namespace {

constexpr float kRevertBlend = 0.33333334f;
constexpr float kMouthFade = 0.7f;
constexpr float kMouthFadeFloor = 0.001f;
constexpr float kBlinkCycle = 12.000001f;

struct FacePrefix {
    int32_t type;
    const char* prefix;
};
constexpr FacePrefix kFacePrefixes[] = {
    {1, "H_VOZ_A.face"},  {2, "H_ZID_A.face"},  {3, "H_DIZ_A.face"},  {4, "H_VUD_A.face"},  {5, "H_ZAV_A.face"},
    {6, "H_DAV_A.face"},  {7, "H_ZAZ_A.face"},  {9, "H_RUV_A.face"},  {10, "H_DUD_A.face"}, {14, "H_ZOV_A.face"},
    {19, "H_VOZ_A.face"}, {20, "H_ZID_A.face"}, {21, "H_DIZ_A.face"}, {22, "H_DAV_A.face"}, {23, "H_DUD_A.face"},
};

bool HasTraits(const CharacterObject& character)
{
    return GetCharacterTraits(static_cast<uint32_t>(character.GetType())) != 0;
}

bool IsSpeaking(const CharacterObject& character)
{
    return Sound::GameSoundManager::GetVoiceControl().IsCharacterSpeaking(&character);
}

ParamRequest::SpeakingQuery g_speakingQuery = &IsSpeaking;

// Plays a name on a layer with a start of 0 and speed 1; on success the
// layer loops when asked and takes full weight.
bool PlayOnLayer(BlendMotionObject& layer, const char* name, float blend, bool loop)
{
    if (!layer.SetMotionByName(name, std::strlen(name), blend, 0.0f, 1.0f))
        return false;
    layer.SetLoop(loop);
    layer.SetWeight(1.0f);
    return true;
}

// prefix + suffix on a layer; false when the name does not fit or the
// layer's package lacks it.
bool PlayComposed(BlendMotionObject& layer, const char* prefix, const char* suffix, float blend)
{
    char name[ParamRequest::kNameCapacity];
    const int written = std::snprintf(name, sizeof(name), "%s%s", prefix, suffix);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(name))
        return false;
    return PlayOnLayer(layer, name, blend, true);
}

void ApplyExpression(ParamRequest& r, CharacterObject& character)
{
    r.currentExpression = r.requestedExpression;
    if (r.requestedExpression >= ParamRequest::kNoExpression) {
        // plays nothing
    } else if (r.requestedExpression == ParamRequest::kNamedMotion) {
        if (r.HasPendingName() && PlayOnLayer(character.blend3, r.pendingMotionName, r.blendTime, r.hold < 0.0f)) {
            System::ReportMilestone("character: type %d's face plays %s", character.GetType(), r.pendingMotionName);
            r.pendingMotionName[0] = '\0';
        } else {
            r.requestedExpression = r.currentExpression = ParamRequest::kNoExpression;
        }
    } else {
        const char* prefix = ParamRequest::GetFacePrefix(character.GetType());
        const char* suffix = ParamRequest::GetExpressionSuffix(r.requestedExpression);
        if (prefix != nullptr && suffix != nullptr && !PlayComposed(character.blend3, prefix, suffix, r.blendTime))
            r.requestedExpression = r.currentExpression = ParamRequest::kNoExpression;
    }
    r.hold = 0.0f;
}

bool ExpressionSpent(const ParamRequest& r)
{
    return r.currentExpression >= ParamRequest::kNoExpression ||
           (r.currentExpression != ParamRequest::kNamedMotion &&
            ParamRequest::GetExpressionSuffix(r.currentExpression) == nullptr) ||
           (r.hold > 0.0f && r.hold < r.faceClock);
}

void UpdateMouth(ParamRequest& r, CharacterObject& character, float step, bool force)
{
    const int32_t wanted = g_speakingQuery(character) ? ParamRequest::kMouthTalking : ParamRequest::kMouthSilent;
    if (r.currentMouth != wanted)
        ParamRequest::RequestMouth(&r, wanted, -1.0f);
    r.mouthClock += step;
    if (r.requestedMouth != r.currentMouth) {
        r.currentMouth = r.requestedMouth;
        r.mouthHold = 0.0f;
        const char* prefix = ParamRequest::GetFacePrefix(character.GetType());
        const char* suffix = ParamRequest::GetMouthSuffix(r.currentMouth);
        if (r.currentMouth < ParamRequest::kMouthUnavailable && prefix != nullptr && suffix != nullptr) {
            if (!PlayComposed(character.blend4, prefix, suffix, 0.0f))
                r.currentMouth = r.requestedMouth = ParamRequest::kMouthUnavailable;
            else if (r.currentMouth == ParamRequest::kMouthTalking)
                System::ReportMilestone("character: type %d talks, its mouth on %s%s", character.GetType(), prefix,
                                        suffix);
        }
    }
    const bool spent = r.currentMouth >= ParamRequest::kMouthUnavailable ||
                       ParamRequest::GetMouthSuffix(r.currentMouth) == nullptr ||
                       (r.mouthHold > 0.0f && r.mouthHold < r.mouthClock);
    if (spent && !force) {
        const float weight = kMouthFade * character.blend4.GetWeight();
        character.blend4.SetWeight(weight < kMouthFadeFloor ? 0.0f : weight);
    }
}

}  // namespace

void ParamRequest::Init(ParamRequest* record, int32_t expression, float blendTime, float hold)
{
    record->pendingMotionName[0] = '\0';
    record->requestedExpression = expression;
    record->blendTime = blendTime;
    record->hold = hold;
}

void ParamRequest::SetDefault(ParamRequest* record, int32_t expression, float blendTime, float hold)
{
    record->defaultExpression = record->requestedExpression = expression;
    record->blendTime = blendTime;
    record->hold = hold;
}

void ParamRequest::RequestMotionName(ParamRequest* record, const char* name, float blendTime, float hold)
{
    record->pendingMotionName[0] = '\0';
    if (name != nullptr && std::strlen(name) < kNameCapacity)
        std::memcpy(record->pendingMotionName, name, std::strlen(name) + 1);
    record->requestedExpression = kNamedMotion;
    record->blendTime = blendTime;
    record->hold = hold;
}

void ParamRequest::RequestMouth(ParamRequest* record, int32_t state, float hold)
{
    record->requestedMouth = state;
    record->mouthHold = hold;
}

const char* ParamRequest::GetFacePrefix(int32_t type)
{
    for (const FacePrefix& entry : kFacePrefixes) {
        if (entry.type == type)
            return entry.prefix;
    }
    return nullptr;
}

const char* ParamRequest::GetExpressionSuffix(int32_t expression)
{
    static const char* const kSuffixes[kNoExpression] = {
        nullptr, "0010", "0020", "0030", "0040", "0050", "0060", "0070", nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "0110", "0120",
    };
    return expression >= 0 && expression < kNoExpression ? kSuffixes[expression] : nullptr;
}

const char* ParamRequest::GetMouthSuffix(int32_t state)
{
    return state == kMouthTalking ? "0200" : nullptr;
}

void ParamRequest::SetSpeakingQuery(SpeakingQuery query)
{
    g_speakingQuery = query != nullptr ? query : &IsSpeaking;
}

void ParamRequest::Update(ParamRequest* record, CharacterObject* character, float step, bool force)
{
    if (record == nullptr || character == nullptr)
        return;
    ParamRequest& r = *record;
    if (HasTraits(*character) && r.currentExpression != kNamedMotion && r.requestedExpression != kNamedMotion)
        return;
    if (step == 0.0f && !force)
        return;
    r.faceClock += step;
    if (r.requestedExpression != r.currentExpression || force ||
        (r.requestedExpression == kNamedMotion && r.HasPendingName()))
        ApplyExpression(r, *character);
    if (ExpressionSpent(r) && r.defaultExpression != r.currentExpression && !force) {
        r.pendingMotionName[0] = '\0';
        r.requestedExpression = r.defaultExpression;
        r.blendTime = kRevertBlend;
        r.hold = 0.0f;
    }
    UpdateMouth(r, *character, step, force);
}

float ParamRequest::BlinkClosure(float faceClock)
{
    const float t = faceClock - std::floor(faceClock / kBlinkCycle) * kBlinkCycle;
    constexpr float kSixth = 1.0f / 6.0f;
    constexpr float kThird = 1.0f / 3.0f;
    if (t >= 0.0f && t < kSixth)
        return t / kSixth;
    if (t >= kSixth && t < kThird)
        return 1.0f - (t - kSixth) / (kThird - kSixth);
    if (t >= 5.0000005f && t < 5.166667f)
        return (t - 5.0000005f) / (5.166667f - 5.0000005f);
    if (t >= 5.166667f && t < 5.3333335f)
        return 1.0f - (t - 5.166667f) / (5.3333335f - 5.166667f);
    return -1.0f;
}

void ParamRequest::UpdateBlink(const ParamRequest* record, const CharacterObject* character, qmgl::CPoseBuffer* pose)
{
    if (record == nullptr || character == nullptr || pose == nullptr || HasTraits(*character))
        return;
    const int32_t e = record->currentExpression;
    if (e == 6 || e == 20 || e == 21)
        return;
    const float f = BlinkClosure(record->faceClock);
    if (f < 0.0f)
        return;
    // The rotation about x by the closure's share of a shut lid; the pose
    // skips a lid joint the model lacks.
    const float a = f * kEyelidShutAngle;
    const Math::Matrix44 rows{{{1.0f, 0.0f, 0.0f, 0.0f},
                               {0.0f, std::cos(a), std::sin(a), 0.0f},
                               {0.0f, -std::sin(a), std::cos(a), 0.0f},
                               {0.0f, 0.0f, 0.0f, 1.0f}}};
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, rows);
    const float rotation[4] = {q.x, q.y, q.z, q.w};
    const qmgl::S_JOINT_EDIT edits[2] = {
        {static_cast<uint16_t>(kLeftEyelidJoint), qmgl::kEditSetRotation, {}, rotation},
        {static_cast<uint16_t>(kRightEyelidJoint), qmgl::kEditSetRotation, {}, rotation},
    };
    pose->ApplyJointEdits(edits, 2);
}

}  // namespace Character
