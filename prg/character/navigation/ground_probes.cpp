#include "character/navigation/ground_probes.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/collision/collision_probe.h"
#include "character/collision/stage_collision_world.h"
#include "character/navigation/ground_height.h"
#include "character/services/party_members.h"
#include "character/services/stage_facts.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/game_stage_manager.h"
#include "character/act/act_service_hooks.h"

namespace Character {
namespace {

// The ground probe starts this far above the point and runs this far down.
constexpr float kProbeRise = 200.0f;
constexpr float kProbeLength = 2200.0f;
// Collision groups of the two ground probes.
constexpr uint64_t kGroundGroup = 1;
constexpr uint64_t kHeightGroup = 16;
// Ground the height probe answers on at once.
constexpr uint64_t kHeightGroundAttributes = 0x4000080;
// The kinds a line, and a line of sight, passes through: the others (the
// ground, the walls and the 0x100/0x200 or 0x200/0x400 bodies) block it.
// A line that starts inside a character's capsule or an area's box would
// otherwise meet its far side and be blocked wherever it went.
constexpr uint64_t kLineMask = 0xFFFFFCFC;
constexpr uint64_t kSightMask = 0xFFFFF9FC;
constexpr uint8_t kLineAdmitsOthers = 0;
// Differences shorter than this (squared) are used as they are.
constexpr float kNormalizeFloor = 0.0000119f;
// The search: 30 degrees between directions, 50 nearer each try, and no
// try at 200 or nearer after the first.
constexpr float kDirectionStep = 0.5235988f;
constexpr float kDistanceStep = 50.0f;
constexpr float kNearestTry = 200.0f;
// The farthest a search starts: no stage's ground lies this far from a
// character on it, so a farther (or infinite) distance, which comes from
// data, would only probe empty space on its way in to the same point. It
// bounds the tries at 396 a direction.
constexpr float kFarthestTry = 20000.0f;
constexpr int32_t kNarrowDirections = 7;
constexpr int32_t kWideDirections = 12;
// Where the searches fall back to: behind the character, before the player.
constexpr float kBehindFallback = -110.0f;
constexpr float kBeforePlayerFallback = 150.0f;
// The joint a line of sight is taken from.
constexpr int32_t kEyeJoint = 2;

bool ProbeDown(const Math::Vector4& position, uint64_t group, qmgl::CCollisionWorld* world, Collision::ProbeHit* hit)
{
    if (world == nullptr)
        return false;
    ProbeGround(hit, world, Math::Vector4{position.x, position.y + kProbeRise, position.z, position.w}, kProbeLength,
                group, 1);
    return hit->hitObject != nullptr;
}

bool LineBlocked(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world, uint64_t mask)
{
    if (world == nullptr)
        return false;
    Math::Vector4 d{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(lengthSq);
    if (lengthSq >= kNormalizeFloor) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    Collision::ProbeHit hit;
    Collision::CastProbe(&hit, world, from, d, length, mask, kLineAdmitsOthers, qmgl::S_RAY_OPTIONS{});
    return hit.hitObject != nullptr;
}

Math::Vector4 LocalPoint(const CharacterObject* c, float z)
{
    return Math::Vector4Transform(Math::Vector4{0.0f, 0.0f, z, 1.0f}, c->GetWorldMatrix());
}

// The distances a direction tries: the distance, 50 nearer each time, while
// above 200, the first always. Counted, not stepped in a float: from about
// 1.07e9 on, r - 50 rounds back to r, and the search never ended. Not a
// number tries nothing, as the float comparisons did.
int32_t CountTries(float distance)
{
    if (std::isnan(distance))
        return 0;
    const float start = std::min(distance, kFarthestTry);
    if (!(start > kNearestTry))
        return 1;
    return static_cast<int32_t>(std::ceil((start - kNearestTry) / kDistanceStep));
}

Math::Vector4 NearestNodeOrNoGround(const CharacterObject* c)
{
    const Math::Vector4& at = c->GetWorldMatrix().r[3];
    Math::Vector4 nearest;
    if (FindNearestRouteAreaPoint(at, &nearest))
        return nearest;
    return NoGroundPoint(at);
}

}  // namespace

Math::Vector4 NoGroundPoint(const Math::Vector4& position)
{
    return Math::Vector4{position.x, kNoGroundHeight, position.z, 0.0f};
}

Math::Vector4 SampleGround(const Math::Vector4& position)
{
    StageCollisionWorld world;
    Collision::ProbeHit hit;
    if (!ProbeDown(position, kGroundGroup, world.Get(), &hit))
        return NoGroundPoint(position);
    return hit.hitPosition;
}

Math::Vector4 SampleGroundHeight(const Math::Vector4& position)
{
    {
        StageCollisionWorld world;
        Collision::ProbeHit hit;
        if (ProbeDown(position, kHeightGroup, world.Get(), &hit) &&
            (Collision::ReadHitAttribute(hit, true, 0) & kHeightGroundAttributes) != 0)
            return hit.hitPosition;
    }
    return SampleGround(position);
}

bool IsLineBlocked(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world)
{
    return LineBlocked(from, to, world, kLineMask);
}

bool IsLineBlockedForSight(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world)
{
    return LineBlocked(from, to, world, kSightMask);
}

Math::Vector4 FindGroundPointAround(const CharacterObject* character, float angle, float distance,
                                    LineBlockedTest blocked, const Math::Vector4& viewPoint,
                                    const Math::Vector4& offset, bool wide)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, kNoGroundHeight, 0.0f, 0.0f};
    StageCollisionWorld world;
    const int32_t directions = wide ? kWideDirections : kNarrowDirections;
    const int32_t tries = CountTries(distance);
    const float start = std::clamp(distance, -kFarthestTry, kFarthestTry);
    int32_t d = 0;
    for (int32_t i = 0; i < directions; ++i) {
        float r = start;
        for (int32_t t = 0; t < tries; ++t, r -= kDistanceStep) {
            const Math::Vector4 candidate =
                CharacterObject::TransformLocalPoint(character, angle + static_cast<float>(d) * kDirectionStep, r);
            const Math::Vector4 ground = SampleGround(candidate);
            if (!IsValidHeight(ground.y))
                continue;
            if (blocked == nullptr)
                return ground;
            const Math::Vector4 raised{ground.x + offset.x, ground.y + offset.y, ground.z + offset.z,
                                       ground.w + offset.w};
            if (!blocked(viewPoint, raised, world.Get()))
                return ground;
        }
        d = (d - 1 < 0 ? 1 : 0) - d;
    }
    return NearestNodeOrNoGround(character);
}

Math::Vector4 FindGroundPointInOwnSight(const CharacterObject* character, float angle, float distance)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, kNoGroundHeight, 0.0f, 0.0f};
    const Math::Vector4 eye = CharacterObject::GetJointPosition(character, kEyeJoint);
    const Math::Vector4 offset{0.0f, eye.y - character->GetWorldMatrix().r[3].y, 0.0f, 0.0f};
    const Math::Vector4 point =
        FindGroundPointAround(character, angle, distance, IsLineBlocked, eye, offset, false);
    return IsValidHeight(point.y) ? point : LocalPoint(character, kBehindFallback);
}

Math::Vector4 FindGroundPointInPlayerSight(const CharacterObject* character, float angle, float distance,
                                           bool aroundPlayerToo)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, kNoGroundHeight, 0.0f, 0.0f};
    Math::Vector4 answered;
    if (ActServiceHooks* hooks = GetActServiceHooks();
        hooks != nullptr && hooks->FindGroundPointInPlayerSight(character, angle, distance, aroundPlayerToo, &answered))
        return answered;
    CharacterObject* player = Character::GetPlayerObjectCharacter();
    const Math::Vector4 offset{
        0.0f, CharacterObject::GetJointPosition(character, kEyeJoint).y - character->GetWorldMatrix().r[3].y, 0.0f, 0.0f};
    LineBlockedTest test = nullptr;
    Math::Vector4 eye{};
    if (player != nullptr) {
        test = IsLineBlockedForSight;
        eye = CharacterObject::GetJointPosition(player, kEyeJoint);
    } else {
        aroundPlayerToo = false;
    }
    Math::Vector4 point = FindGroundPointAround(character, angle, distance, test, eye, offset, true);
    if (IsValidHeight(point.y) || !aroundPlayerToo)
        return point;
    if (character != player) {
        point = FindGroundPointAround(player, angle, distance, test, eye, offset, true);
        if (IsValidHeight(point.y))
            return point;
    }
    return LocalPoint(player, kBeforePlayerFallback);
}

}  // namespace Character
