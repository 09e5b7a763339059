#include "game/hint_subject/hint_point_manager.h"

#include <cmath>

#include "system/singleton_ptr.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point_io.h"

namespace Game::HintSubject {
namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kFullMatch = 0.9f;
constexpr float kFullStrength = 1.4f;
constexpr float kOffAngleStrength = 0.5f;
constexpr float kFarStrength = 0.2f;
constexpr float kNearAreaSpan = 0.15f;
constexpr float kNearAreaFloor = 0.05f;
// Fade of the presented object against the match.
constexpr float kFadeHidden = 0.95f;
constexpr float kFadeShown = 0.25f;
constexpr float kFadeStart = 0.7f;
constexpr float kFadeEnd = 0.85f;
constexpr float kFadeSpan = 0.15000004f;
constexpr float kFadeRange = 0.7f;

void ComputeMatch(const HintPoint& hint, const Math::Vector4& player, float roll, float* g, float* h)
{
    const float d = HintDistance(player, hint.areaPosition);
    const float r = hint.areaRadius > 0.0f ? hint.areaRadius : 1.0f;
    if (d < r) {
        const float t = std::fabs(std::fabs(roll) - hint.angle);
        if (t < hint.angleTolerance) {
            *g = kFullMatch, *h = kFullStrength;
        } else if (t > kQuarterTurn) {
            *g = 0.0f, *h = kOffAngleStrength;
        } else {
            *g = (1.0f - (t - hint.angleTolerance) / (kQuarterTurn - hint.angleTolerance)) * kFullMatch;
            *h = *g + kOffAngleStrength;
        }
        return;
    }
    *g = 0.0f;
    *h = d > 2.0f * r ? kFarStrength : (1.0f - (d - r) / r) * kNearAreaSpan + kNearAreaFloor;
}

float FadeOf(float g)
{
    if (g < kFadeStart)
        return kFadeHidden;
    if (g >= kFadeEnd)
        return kFadeShown;
    return (1.0f - (g - kFadeStart) / kFadeSpan) * kFadeRange + kFadeShown;
}

void UpdateArea(HintPoint* hint, const Math::Vector4& player)
{
    HintPointIo& io = GetHintPointIo();
    const float roll = io.GetFinderRoll();
    const bool inRange = hint->InRange(false, false);
    if (!inRange || hint->enabled == 0) {
        if (hint->soundKey != 0) {
            io.StopSound(hint->id);
            hint->soundKey = 0;
        }
    } else if (hint->soundKey == 0 && hint->soundId != -1) {
        hint->soundKey = io.PlaySound(hint->soundId, hint->position, hint->id);
    }
    float g = 0.0f;
    float h = 0.0f;
    if (hint->PassesZoneTest() && io.IsFinderRaised() && hint->IsPlayerInEventArea())
        ComputeMatch(*hint, player, roll, &g, &h);
    hint->match = g;
    hint->strength = h;
    const float f = FadeOf(g);
    if (hint->presented.tag == ObjectKey::kCharacterTag)
        io.SetPresentedVisibility(hint->presented, 1.0f - f);
    else if (hint->presented.tag == ObjectKey::kItemTag) {
        io.DestroyPresentedEffect(hint->presented);
        io.SetPresentedVisibility(hint->presented, io.IsFinderRaised() ? 1.0f - f : 0.0f);
    }
}

void UpdateEffect(HintPoint* hint, bool hasPlayer)
{
    HintPointIo& io = GetHintPointIo();
    const bool playerObject = io.HasPlayerObject();
    if (hint->effectHandle == -1) {
        if (hint->effectId != -1 && hint->enabled != 0 && playerObject && io.IsFinderRaised()) {
            hint->effectParams.position = hint->effectPosition;
            hint->effectParams.effectId = hint->effectId;
            hint->effectParams.strength = 1.0f;
            hint->effectHandle = io.CreateEffect(hint->effectParams);
        }
    } else if (playerObject && (!io.IsFinderRaised() || hint->enabled == 0)) {
        io.StopEffect(hint->effectHandle, 1.0f);
        hint->effectHandle = -1;
    }
    if (!hasPlayer || hint->effectHandle == -1)
        return;
    if (hint->areaSet != 0)
        hint->effectParams.strength = hint->PassesZoneTest() ? hint->strength : 0.0f;
    if (!hint->IsPlayerInEventArea())
        hint->effectParams.strength = 0.0f;
    io.SetEffectParams(hint->effectHandle, hint->effectParams);
}

}  // namespace

HintPointManager* HintPointManager::GetInstance()
{
    return System::SingletonPtr<HintPointManager>::GetInstance();
}

HintPointManager::~HintPointManager()
{
    Clear();
}

void HintPointManager::Destroy(HintPoint* hint)
{
    HintPointIo& io = GetHintPointIo();
    if (hint->effectHandle != -1) {
        io.StopEffect(hint->effectHandle, 1.0f);
        hint->effectHandle = -1;
    }
    io.StopSound(hint->id);
    hint->soundKey = 0;
    auto release = [](Player::SolidTargetCircle* circle) {
        if (circle == nullptr)
            return;
        circle->SetLockLevel(0);
        circle->Detach();
    };
    release(hint->circle);
    hint->circle = nullptr;
    for (int32_t i = 0; i < hint->subPointCount; ++i) {
        release(hint->subPoints[i].circle);
        hint->subPoints[i].circle = nullptr;
    }
    hint->subPointCount = 0;
}

HintPointManager::Iterator HintPointManager::Erase(Iterator at)
{
    Destroy(&*at);
    return m_list.erase(at);
}

void HintPointManager::Clear()
{
    while (!m_list.empty())
        Erase(m_list.begin());
}

HintPoint* HintPointManager::Find(int32_t id)
{
    for (HintPoint& hint : m_list) {
        if (hint.id == id)
            return &hint;
    }
    return nullptr;
}

bool HintPointManager::AddHint(int32_t id, const Math::Vector4& position)
{
    Player::SolidTargetCircle* circle = nullptr;
    bool isNew = true;
    for (Iterator it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->id != id)
            continue;
        circle = it->circle;
        it->circle = nullptr;
        Erase(it);
        isNew = false;
        break;
    }
    HintPoint& hint = m_list.emplace_back();
    hint.id = id;
    hint.position = position;
    hint.positionZone = GetHintPointIo().GetZoneAt(position);
    if (circle != nullptr) {
        hint.circle = circle;
        circle->SetHintPoint(&hint);
    }
    return isNew;
}

void HintPointManager::AddScriptedHint(int32_t id, const Math::Vector4& position, int32_t zone)
{
    HintPoint& hint = m_list.emplace_back();
    hint.id = id + HintPoint::kScriptedIdBase;
    hint.position = position;
    hint.enabled = 1;
    hint.searchable = 1;
    hint.positionZone = zone;
}

void HintPointManager::RemoveScriptedHint(int32_t id)
{
    for (Iterator it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->id == id + HintPoint::kScriptedIdBase) {
            Erase(it);
            return;
        }
    }
}

// An id no hint has is refused like a full hint, so a script sees its
// mistake.
bool HintPointManager::AddSubPoint(int32_t id, const Math::Vector4& position)
{
    HintPoint* hint = Find(id);
    if (hint == nullptr || hint->subPointCount >= HintPoint::kMaxSubPoints)
        return false;
    hint->subPoints[hint->subPointCount++] = HintSubPoint{position, nullptr};
    return true;
}

void HintPointManager::SetFollow(int32_t id, const ObjectKey& character)
{
    if (HintPoint* hint = Find(id))
        hint->followed = character;
}

void HintPointManager::SetJoint(int32_t id, int32_t joint)
{
    if (HintPoint* hint = Find(id))
        hint->joint = joint;
}

void HintPointManager::SetArea(int32_t id, const Math::Vector4& position, float radius)
{
    if (HintPoint* hint = Find(id)) {
        hint->areaPosition = position;
        hint->areaRadius = radius;
        hint->areaSet = 1;
    }
}

void HintPointManager::SetAngle(int32_t id, float angle, float tolerance)
{
    if (HintPoint* hint = Find(id)) {
        hint->angle = angle;
        hint->angleTolerance = tolerance;
    }
}

void HintPointManager::SetEffect(int32_t id, int32_t effectId)
{
    if (HintPoint* hint = Find(id))
        hint->effectId = effectId;
}

void HintPointManager::SetEffectPosition(int32_t id, const Math::Vector4& position)
{
    if (HintPoint* hint = Find(id))
        hint->effectPosition = position;
}

void HintPointManager::SetSound(int32_t id, int32_t soundId)
{
    if (HintPoint* hint = Find(id))
        hint->soundId = soundId;
}

void HintPointManager::SetPresentedObject(int32_t id, const ObjectKey& key)
{
    if (HintPoint* hint = Find(id))
        hint->presented = key;
}

void HintPointManager::SetEventArea(int32_t id, int32_t area)
{
    if (HintPoint* hint = Find(id))
        hint->eventArea = area;
}

void HintPointManager::SetZone(int32_t id, int32_t zone)
{
    if (HintPoint* hint = Find(id))
        hint->zone = zone;
}

void HintPointManager::SetKind(int32_t id, int32_t kind)
{
    if (HintPoint* hint = Find(id))
        hint->kindValue = kind;
}

void HintPointManager::SetSearchRange(int32_t id, float range)
{
    if (HintPoint* hint = Find(id))
        hint->searchRange = range;
}

void HintPointManager::SetFlag(int32_t id, uint8_t HintPoint::*flag, bool value)
{
    if (HintPoint* hint = Find(id))
        hint->*flag = value ? 1 : 0;
}

bool HintPointManager::IsCircleTracked(int32_t id)
{
    const HintPoint* hint = Find(id);
    return hint != nullptr && hint->circle != nullptr && hint->circle->GetLockLevel() > 2;
}

bool HintPointManager::IsCircleLocked(int32_t id)
{
    const HintPoint* hint = Find(id);
    return hint != nullptr && hint->circle != nullptr &&
           hint->circle->GetLockLevel() == Player::TargetCircleBase::kLevelLocked;
}

bool HintPointManager::IsHintComplete(int32_t id)
{
    const HintPoint* hint = Find(id);
    return hint != nullptr && hint->IsComplete(hint->circle != nullptr && hint->circle->GetLockLevel() ==
                                                                               Player::TargetCircleBase::kLevelLocked);
}

void HintPointManager::UpdateOne(HintPoint* hint)
{
    HintPointIo& io = GetHintPointIo();
    // A followed character without the joint leaves the hint where it was.
    if (hint->followed.tag == ObjectKey::kCharacterTag) {
        Math::Vector4 at;
        if (io.GetJointPosition(hint->followed, hint->joint, &at)) {
            hint->position = at;
            hint->positionZone = io.GetZoneAt(at);
        }
    }
    Math::Vector4 player;
    const bool hasPlayer = io.GetPlayerPosition(&player);
    if (hint->areaSet != 0 && hasPlayer)
        UpdateArea(hint, player);
    UpdateEffect(hint, hasPlayer);
}

void HintPointManager::Update()
{
    for (HintPoint& hint : m_list)
        UpdateOne(&hint);
}

}  // namespace Game::HintSubject
