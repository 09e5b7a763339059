// Enemies against the guest character: wander, watch, fight, and drain her
// gauge while she is seen.
#include <cmath>

#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "character/services/party_members.h"
#include "character/services/player_facts.h"
#include "qmx/math/random.h"

namespace Character {
namespace {

namespace Keys = Act::Keys;

enum SneakModeValue : int32_t { kSneakWander = 0, kSneakWatch = 1, kSneakCombat = 2, kSneakStunned = 3, kSneakStand = 4 };

// The sneak acts (act-macro ids).
constexpr int32_t kActWanderWalk = 307;
constexpr int32_t kActWatchTurn = 159;
constexpr int32_t kActCombat = 174;
constexpr int32_t kActStun = 175;
constexpr int32_t kActStand = 74;
constexpr int32_t kActWatchWalk = 381;
constexpr int32_t kActWanderLook = 299;

constexpr uint32_t kFlagCombatNow = 0x20;
// The character kind of the guest character.
constexpr int32_t kGuestKind = 3;
// Below this height a character has fallen out of the stage.
constexpr float kLostHeight = -10000.0f;
// Gauge points drained per 1/30 s: seen in front, seen from behind, watched
// from afar, in combat.
constexpr float kDrainFront = -140.0f;
constexpr float kDrainBehind = -80.0f;
constexpr float kDrainFar = -90.0f;
constexpr float kDrainCombat = -110.0f;
// Distances of the sneak rules.
constexpr float kSeenDistance = 250.0f;
constexpr float kCombatDistance = 400.0f;
constexpr float kNoticeDistance = 1000.0f;
constexpr float kCloseDistance = 50.0f;
constexpr float kArrivedDistance = 100.0f;
constexpr float kFrontAngle = 90.0f;
constexpr float kWalkAngle = 80.0f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr int32_t kSneakBodyJoint = 2;
constexpr int32_t kSneakForwardJoint = 1;

// The player object plays the guest.
bool SneakGuestPlays()
{
    PlayerFacts facts;
    return GetPlayerFacts(GetPlayerObjectCharacter(), &facts) && facts.characterKind == kGuestKind;
}

void RequestSneakAct(CharacterObject* c, int32_t act, const Math::Vector4* target)
{
    CharacterObject::RequestActWithTarget(c, act, target);
    c->sneakAct = act;
}

void EnterSneakMode(CharacterObject* c, int32_t mode)
{
    switch (mode) {
    case kSneakWander:
        if (c->wanderTimer >= 0.0f) {
            RequestSneakAct(c, kActWanderWalk, nullptr);
            c->wanderTimer = qmx::math::RandomFloat() * 45.0f + 15.0f;
        } else {
            RequestSneakAct(c, kActStand, nullptr);
        }
        break;
    case kSneakWatch: {
        const CharacterObject* player = GetPlayerCharacter();
        const Math::Vector4 position = player != nullptr ? player->GetWorldMatrix().r[3] : Math::Vector4{};
        RequestSneakAct(c, kActWatchTurn, player != nullptr ? &position : nullptr);
        break;
    }
    case kSneakCombat:
        RequestSneakAct(c, kActCombat, nullptr);
        break;
    case kSneakStunned:
        RequestSneakAct(c, kActStun, nullptr);
        break;
    case kSneakStand:
        RequestSneakAct(c, kActStand, nullptr);
        break;
    default:
        return;
    }
    c->sneakMode = mode;
    c->combatTime = 0.0f;
}

void DrainGuestGauge(float f, float perStep)
{
    const int32_t amount = static_cast<int32_t>(f * perStep);
    if (amount != 0)
        AddPlayerGauge1(amount);
}

Math::Vector4 SneakJointRow(const CharacterObject& c, int32_t joint, int32_t row)
{
    Math::Matrix44 m = c.GetWorldMatrix();
    ReadJointMatrix(ModelOf(c), joint, &m);
    return m.r[row];
}

// The watcher walks to the watched point, turning first, and looks about
// once there.
void WalkToWatchedPoint(CharacterObject* c)
{
    const Math::Vector4 target = c->blackboard.GetVector(Keys::ActTarget);
    const Math::Vector4 body = SneakJointRow(*c, kSneakBodyJoint, 3);
    const float dx = target.x - body.x;
    const float dz = target.z - body.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (c->sneakAct == kActWatchTurn) {
        if (distance >= kArrivedDistance) {
            const Math::Vector4 forward = SneakJointRow(*c, kSneakForwardJoint, 2);
            const float forwardLength = std::sqrt(forward.x * forward.x + forward.z * forward.z);
            const float cosine = (forward.x * dx + forward.z * dz) / (forwardLength * distance);
            if (std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * kRadiansToDegrees < kWalkAngle)
                RequestSneakAct(c, kActWatchWalk, &target);
            return;
        }
    } else if (c->sneakAct == kActWatchWalk) {
        if (distance >= kArrivedDistance)
            return;
    } else {
        return;
    }
    RequestSneakAct(c, kActWanderLook, nullptr);
}

void StepWander(CharacterObject* c, float dt)
{
    if (c->sneakAct != kActWanderLook && c->sneakAct != kActWanderWalk)
        return;
    if (c->wanderTimer > 0.0f) {
        c->wanderTimer -= dt;
        return;
    }
    if (c->sneakAct == kActWanderLook) {
        RequestSneakAct(c, kActWanderWalk, nullptr);
        c->wanderTimer = qmx::math::RandomFloat() * 25.0f + 15.0f;
    } else {
        RequestSneakAct(c, kActWanderLook, nullptr);
        c->wanderTimer = qmx::math::RandomFloat() * 2.0f + 6.0f;
    }
}

}  // namespace

void CharacterObject::SetSneakMode(CharacterObject* character, int32_t mode)
{
    if (character == nullptr || character->sneakMode == mode)
        return;
    EnterSneakMode(character, mode);
}

void CharacterObject::EnableSneakWander(CharacterObject* character, bool on)
{
    if (character != nullptr)
        character->wanderTimer = on ? 0.0f : -1.0f;
}

void CharacterObject::SetFlagBit5(CharacterObject* character, bool on)
{
    if (character == nullptr)
        return;
    character->flags = on ? character->flags | kFlagCombatNow : character->flags & ~kFlagCombatNow;
    if (character->sneakMode == kSneakWander || character->sneakMode == kSneakWatch)
        EnterSneakMode(character, kSneakCombat);
}

void CharacterObject::UpdateSneakMode(CharacterObject* c, float dt)
{
    if (c == nullptr || (c->flags & kCharacterFlagIsEnemy) == 0 || c->sneakMode == kSneakStand)
        return;
    const float f = dt * 30.0f;
    if (c->sneakMode == kSneakCombat)
        c->combatTime += dt;
    else if (c->GetWorldMatrix().r[3].y <= kLostHeight)
        c->flags |= kCharacterFlagVanished;

    if (!SneakGuestPlays())
        return;
    const Act::Blackboard& bb = c->blackboard;
    const float d = bb.FindFloat(Keys::PlayerDistance);
    const float angle = bb.FindFloat(Keys::PlayerAngle);
    const bool occluded = bb.FindBool(Keys::PlayerOccluded);

    switch (c->sneakMode) {
    case kSneakWander:
        if (!occluded && d < kSeenDistance)
            DrainGuestGauge(f, angle < kFrontAngle ? kDrainFront : kDrainBehind);
        if (d < kCombatDistance && GetPlayerGauge1() < 1) {
            EnterSneakMode(c, kSneakCombat);
            return;
        }
        if (d < kNoticeDistance && (bb.FindBool(Keys::PlayerNoticeable) || (d < kCloseDistance && !occluded))) {
            c->watchTimer = qmx::math::RandomFloat() * 7.0f + 5.0f;
            if (c->sneakMode != kSneakWatch)
                EnterSneakMode(c, kSneakWatch);
            return;
        }
        StepWander(c, dt);
        return;
    case kSneakWatch:
        if (!occluded) {
            float perStep = angle < kFrontAngle ? kDrainFront : kDrainBehind;
            if (d >= kSeenDistance)
                perStep = kDrainFar;
            if (d < kCombatDistance)
                DrainGuestGauge(f, perStep);
        }
        if (d < kCombatDistance && (GetPlayerGauge1() < 1 || d < kCloseDistance)) {
            EnterSneakMode(c, kSneakCombat);
            return;
        }
        if (c->watchTimer <= 0.0f) {
            SetSneakMode(c, kSneakWander);
            return;
        }
        c->watchTimer -= dt;
        WalkToWatchedPoint(c);
        return;
    case kSneakCombat:
        DrainGuestGauge(f, kDrainCombat);
        return;
    case kSneakStunned:
        if (c->slowTimer > 0.0f || c->stopTimer > 0.0f || c->stopOverride > 0.0f)
            return;
        SetSneakMode(c, kSneakWander);
        return;
    default:
        return;
    }
}

}  // namespace Character
