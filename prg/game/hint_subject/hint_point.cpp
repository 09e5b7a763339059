#include "game/hint_subject/hint_point.h"

#include <cmath>

#include "game/finder/target_circle/solid_target_circle.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "game/hint_subject/hint_point_io.h"

namespace Game::HintSubject {
namespace {

constexpr int32_t kCircleLevelAboveWhole = 2;
constexpr int32_t kSubPointLevel = 3;

}  // namespace

float HintDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    return std::sqrt(Math::Vector3LengthSquared(a - b));
}

bool HintPoint::IsComplete(bool lockedOn) const
{
    if (circle == nullptr || circle->GetLockLevel() <= kCircleLevelAboveWhole)
        return false;
    for (int32_t i = 0; i < subPointCount; ++i) {
        const Player::SolidTargetCircle* part = subPoints[i].circle;
        if (part == nullptr || part->GetLockLevel() < kSubPointLevel)
            return false;
    }
    if (areaSet == 0)
        return needsLock6 == 0 || lockedOn;
    return lockedOn && InRange(false, false) && IsAngleMatched();
}

bool HintPoint::IsAngleMatched() const
{
    const float roll = GetHintPointIo().HasPlayerObject() ? GetHintPointIo().GetFinderRoll() : 0.0f;
    return angleTolerance > std::fabs(std::fabs(roll) - angle);
}

bool HintPoint::PassesZoneTest() const
{
    if (zone == -1)
        return true;
    const int32_t playerZone = GetHintPointIo().GetPlayerZone();
    return playerZone == -1 || playerZone == zone;
}

bool HintPoint::IsPlayerInEventArea() const
{
    return eventArea == -1 || GetHintPointIo().IsPlayerInEventArea(eventArea);
}

bool HintPoint::IsTargetable() const
{
    if (id >= kScriptedIdBase)
        return false;
    return PassesZoneTest() && IsPlayerInEventArea() && enabled != 0 && targetable != 0;
}

bool HintPoint::IsSearchable() const
{
    if (areaSet == 0)
        return searchable != 0;
    return searchable != 0 && InRange(anyZone != 0, true);
}

bool HintPoint::InRange(bool skipZone, bool zoneOnly) const
{
    Math::Vector4 player;
    if (!GetHintPointIo().GetPlayerPosition(&player))
        return false;
    if (!skipZone && !PassesZoneTest())
        return false;
    if (zoneOnly)
        return true;
    return HintDistance(player, areaPosition) <= areaRadius;
}

void HintPoint::OnPhotographed()
{
    HintPointIo& io = GetHintPointIo();
    if (areaSet != 0 && (presented.tag == ObjectKey::kCharacterTag || presented.tag == ObjectKey::kItemTag))
        io.SetPresentedVisibility(presented, 1.0f);
    if (effectHandle != -1) {
        io.StopEffect(effectHandle, 1.0f);
        effectHandle = -1;
    }
}

}  // namespace Game::HintSubject
