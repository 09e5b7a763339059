// The sensor pass: one character's view of the player, the companion, its
// target and the camera, and its own state mirrored into keys, written in
// the order below.
#include "act/sensor_pass.h"

#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "act/sensing_geometry.h"
#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "character/collision/collision_body.h"
#include "character/collision/collision_probe.h"
#include "character/model/model_joints.h"
#include "game/battle/fragment_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/story/event_script/script_variables.h"
#include "qmgl/core/math/facing_angles.h"
#include "qmgl/model/camera.h"
#include "system/game_stage_manager.h"

namespace Act {
namespace {

using Character::CharacterObject;
using Math::Vector4;

// The height at which an absent player or companion is measured.
constexpr float kAbsentHeight = -10000.0f;
// Joint counts above this give the head angles (joint 12 is the head).
constexpr int32_t kHeadJointCount = 12;
constexpr int32_t kHeadJoint = 12;
constexpr int32_t kHeadForwardRow = 2;
// A target whose current motion carries this attribute is unavailable.
constexpr int32_t kAttributeUnavailable = 35;
// An animation in this state playing a motion of kind 1 or 2 makes its
// character unavailable.
constexpr int32_t kAnimationOverrideState = 3;
// The zone id of a character outside every zone.
constexpr int32_t kNoZone = -1;
// The line of sight from the player: the kinds that do not block it for the
// companion and for everybody else (objects sharing a bit are passed).
constexpr uint64_t kSightMaskBuddy = 0xFFFFFFFFFFFFFCFCull;
constexpr uint64_t kSightMaskOthers = 0xFFFFFFFFFFFFF9FCull;
constexpr uint8_t kSightIncludeShared = 0;
// Directions shorter than this (squared) are used as they are.
constexpr float kShortestSightSquared = 1.1920929e-05f;
// Character flags mirrored into keys.
constexpr uint32_t kFlagHitLanded = 0x20;
constexpr uint32_t kFlagShotHit = 0x40;
constexpr uint32_t kFlagSpecialShotHit = 0x80;
constexpr uint32_t kFlagDefeated = 0x100;
constexpr uint32_t kFlagFinderLocked = 0x1000;
constexpr uint32_t kFlag15 = 0x8000;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlag0 = 0x1;
constexpr uint32_t kFlagScript = 0x400000;
// The story flag that raises ScriptFlag for every character.
constexpr int32_t kScriptStoryFlag = 1025;

float Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector4 Minus(const Vector4& a, const Vector4& b) { return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }

Vector4 Flat(Vector4 v)
{
    v.y = 0.0f;
    return v;
}

// The character's position, or the point far below `self` for an absent one.
Vector4 PositionOrBelow(const CharacterObject* c, const Vector4& self)
{
    return c != nullptr ? SensedPosition(*c) : Vector4{self.x, kAbsentHeight, self.z, 0.0f};
}

// The id of the route-search area (the room) the character stands in, as
// its update last found it; outside every area, -1.
int32_t ZoneIdOf(const CharacterObject& c) { return c.currentRoom != nullptr ? c.currentRoom->room : kNoZone; }

// Whether the stage blocks the line from the player's position to `to`;
// the probe keeps no reference to what it hit.
bool IsSightBlocked(const Vector4& from, const Vector4& to, bool forBuddy)
{
    qmgl::CCollisionWorld* const* holder =
        Game::GameStage::GameStageManager::GetInstance()->GetStageCollisionData();
    Vector4 d = Minus(to, from);
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    if (squared >= kShortestSightSquared) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }
    qmgl::S_RAY_OPTIONS options;
    options.cullBackFaces = 1;
    options.maxLength = 0.0f;
    Collision::ProbeHit hit;
    Collision::CastProbe(&hit, holder != nullptr ? *holder : nullptr, from, d, length,
                         forBuddy ? kSightMaskBuddy : kSightMaskOthers, kSightIncludeShared, options);
    return hit.hitObject != nullptr;
}

void WriteAngles(Blackboard& b, const BlackboardKey<float>& unsignedKey, const BlackboardKey<float>& signedKey,
                 const Math::FacingAngle& angle)
{
    b.GetFloat(unsignedKey) = angle.unsignedDegrees;
    b.GetFloat(signedKey) = angle.signedDegrees;
}

// Points the record's handle at the target (emptied without one).
void RetargetRecord(Character::ActOwnerRecord* record, CharacterObject* target)
{
    if (record == nullptr)
        return;
    Character::CharacterHandle& handle = record->target;
    if (handle.character != nullptr)
        Character::CharacterHandle::Unlink(&handle);
    handle.character = target;
    handle.previous = handle.next = nullptr;
    if (target != nullptr)
        Character::CharacterHandle::Link(&handle);
}

// Down, unavailable and area of the target; a missing target leaves its two
// keys at their defaults.
void WriteTargetState(Blackboard& b, const CharacterObject* target, const Game::Player::PlayerObject* pw)
{
    if (target == nullptr) {
        b.ResetToDefault(Keys::TargetDown);
        b.ResetToDefault(Keys::TargetUnavailable);
    } else {
        const Animation::AnimationObject& anim = target->animation;
        bool down = anim.IsMotionKind8To9Or14();
        bool off = CharacterObject::HasMotionAttribute(target, kAttributeUnavailable);
        if (down && pw != nullptr)
            down = pw->GetScriptFlag();
        if (!off) {
            if (anim.state == kAnimationOverrideState && (anim.IsMotionKind1() || anim.IsMotionKind2()))
                off = true;
            else if (pw != nullptr)
                off = pw->GetAltFinderFlag();
        }
        b.GetBool(Keys::TargetDown) = down;
        b.GetBool(Keys::TargetUnavailable) = off;
    }
    b.GetBool(Keys::PlayerAreaFlag) = pw != nullptr && pw->GetZoneCameraFlag();
}

// Area and line of sight to the player.
void WriteSightOfPlayer(Blackboard& b, const CharacterObject* c, const CharacterObject* player,
                        const CharacterObject* buddy, const Vector4& p, const Vector4& pp)
{
    if (c == player) {
        b.GetBool(Keys::SameAreaAsPlayer) = true;
        b.GetBool(Keys::PlayerOccluded) = false;
        b.GetBool(Keys::BodyContact) = false;
        return;
    }
    const bool same = player != nullptr && ZoneIdOf(*c) == ZoneIdOf(*player);
    const bool blocked = player != nullptr && IsSightBlocked(pp, p, c == buddy);
    b.GetBool(Keys::SameAreaAsPlayer) = same;
    b.GetBool(Keys::PlayerOccluded) = blocked;
}

// Only the companion's work carries a character body with a push record.
bool HasBodyContact(const CharacterObject* c, const CharacterObject* buddy, const Game::Buddy::BuddyWork* bw)
{
    if (c != buddy || bw == nullptr)
        return false;
    const Collision::CharacterBody* body = bw->GetCollisionBody();
    return body != nullptr && body->GetPush() != nullptr;
}

// The character's own state.
void WriteOwnState(Blackboard& b, CharacterObject* c, const CharacterObject* target, bool bodyContact)
{
    b.GetInt(Keys::WaterState) = CharacterObject::GetWaterState(c);
    if (target != nullptr)
        b.GetInt(Keys::TargetWaterState) = CharacterObject::GetWaterState(target);
    else
        b.ResetToDefault(Keys::TargetWaterState);
    b.GetFloat(Keys::HeightAboveGround) = c->moveState.groundBelow.height;
    const float y = c->GetWorldMatrix().r[3].y;
    float& lastHeight = b.GetFloat(Keys::LastHeight);
    b.GetFloat(Keys::HeightChange) = y - lastHeight;
    b.GetFloat(Keys::LastHeight) = y;

    const uint32_t flags = c->flags;
    b.GetBool(Keys::Damaged) = (flags & kFlagHitLanded) != 0;
    b.GetBool(Keys::ShotHit) = (flags & kFlagShotHit) != 0;
    b.GetBool(Keys::SpecialShotHit) = (flags & kFlagSpecialShotHit) != 0;
    b.GetBool(Keys::Defeated) = (flags & kFlagDefeated) != 0;
    b.GetBool(Keys::FinderLocked) = (flags & kFlagFinderLocked) != 0;
    b.GetBool(Keys::CharacterFlag15) = (flags & kFlag15) != 0;
    b.GetBool(Keys::Visible) = (flags & kFlagShown) != 0;
    b.GetBool(Keys::CharacterFlag0) = (flags & kFlag0) != 0;

    b.GetInt(Keys::Defence) = c->damageReduction;
    b.GetInt(Keys::HitPoints) = c->hitPoints;
    b.GetInt(Keys::MaxHitPoints) = c->maxHitPoints;
    b.GetFloat(Keys::HitPointRatio) =
        c->maxHitPoints >= 1 ? static_cast<float>(c->hitPoints) / static_cast<float>(c->maxHitPoints) : 0.0f;
    b.GetFloat(Keys::Opacity) = c->GetOpacity();
    b.GetBool(Keys::BodyContact) = bodyContact;
    b.GetBool(Keys::ScriptFlag) = (flags & kFlagScript) != 0 || Game::Story::TestFlag(kScriptStoryFlag);
    const Character::ActLink& link = c->GetActLink();
    b.GetBool(Keys::GrappleHeld) = link.linked != 0 || link.holding != 0;
    b.GetInt(Keys::CurrentMotion) = c->animation.IsMotionEnded() ? -1 : c->animation.GetMotionId();
    b.GetUInt(Keys::FragmentCount) = Game::Battle::FragmentManager::GetInstance()->CountFragmentsOf(c);
    b.GetInt(Keys::EnemyIndex) = -1;
}

}  // namespace

void UpdateSensorKeys(Blackboard& b, CharacterObject* c)
{
    if (c == nullptr)
        return;
    // The player and the companion, measured from C.
    const Vector4 p = SensedPosition(*c);
    const Vector4 f = SensedForward(*c);
    CharacterObject* player = Character::GetPlayerCharacter();
    CharacterObject* buddy = Game::Buddy::GetBuddyCharacter();
    const Vector4 pp = PositionOrBelow(player, p);
    Vector4 dP = Minus(pp, p);
    Vector4 dB = Minus(PositionOrBelow(buddy, p), p);
    b.GetFloat(Keys::PlayerDistance) = Length3(dP);
    b.GetFloat(Keys::BuddyDistance) = Length3(dB);
    const float hP = dP.y;
    const float hB = dB.y;
    dP.y = 0.0f;
    dB.y = 0.0f;
    const Math::FacingAngle aP = Math::FacingAngles(f, dP);
    const Math::FacingAngle aB = Math::FacingAngles(f, dB);
    WriteAngles(b, Keys::PlayerAngle, Keys::PlayerSignedAngle, aP);
    WriteAngles(b, Keys::BuddyAngle, Keys::BuddySignedAngle, aB);

    // The target the record selects.
    auto* record = static_cast<Character::ActOwnerRecord*>(b.GetPointer(Keys::BehaviourRecord));
    const int32_t k =
        record != nullptr && Character::ActOwnerRecord::GetStateBit0(record) != 0 ? kTargetBuddy : kTargetPlayer;
    CharacterObject* target = k == kTargetBuddy ? buddy : player;
    const Vector4& d = k == kTargetBuddy ? dB : dP;
    const float dist = k == kTargetBuddy ? b.FindFloat(Keys::BuddyDistance) : b.FindFloat(Keys::PlayerDistance);
    const float h = k == kTargetBuddy ? hB : hP;
    const Math::FacingAngle& a = k == kTargetBuddy ? aB : aP;
    const bool changed = b.FindInt(Keys::TargetKind) != k;
    if (changed)
        b.GetInt(Keys::TargetKind) = k;
    b.GetBool(Keys::TargetChanged) = changed;
    RetargetRecord(record, target);
    b.GetFloat(Keys::TargetDistance) = dist;
    b.GetFloat(Keys::TargetHeightDifference) = h;
    // We clamp d² − h² at 0 instead of taking a NaN root: for a far target
    // straight above or below both squares overflow, and a NaN flat distance
    // would send every range test to its "otherwise" branch.
    // (std::max keeps its first argument for a NaN second one.)
    b.GetFloat(Keys::TargetHorizontalDistance) = std::sqrt(std::max(0.0f, dist * dist - h * h));
    WriteAngles(b, Keys::TargetAngle, Keys::TargetSignedAngle, a);

    // The head, when the model has joint 12.
    Math::Matrix44 head;
    const Graphics::ModelReference model = Character::ModelOf(*c);
    if (Character::GetModelJointIdCount(model) > kHeadJointCount &&
        Character::ReadJointMatrix(model, kHeadJoint, &head)) {
        WriteAngles(b, Keys::HeadTargetAngle, Keys::HeadTargetSignedAngle,
                    Math::FacingAngles(Flat(head.r[kHeadForwardRow]), d));
    } else {
        b.ResetToDefault(Keys::HeadTargetAngle);
        b.ResetToDefault(Keys::HeadTargetSignedAngle);
    }

    // How the target faces C.
    if (target != nullptr) {
        const Vector4 towardsC{-d.x, -d.y, -d.z, -d.w};
        WriteAngles(b, Keys::TargetFacingAngle, Keys::TargetFacingSignedAngle,
                    Math::FacingAngles(SensedForward(*target), towardsC));
    } else {
        b.ResetToDefault(Keys::TargetFacingAngle);
        b.ResetToDefault(Keys::TargetFacingSignedAngle);
    }

    // Where C stands in the view.
    if (const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView()) {
        WriteAngles(b, Keys::CameraAngle, Keys::CameraSignedAngle,
                    Math::FacingAngles(Flat(Minus(view->target, view->eye)), Flat(Minus(p, view->eye))));
    }

    // The target's state and wetness, and the sight of the player.
    const Game::Player::PlayerObject* pw = Game::Player::GetPlayerObjectOf(player);
    const Game::Buddy::BuddyWork* bw = Game::Buddy::GetBuddyWork();
    WriteTargetState(b, target, pw);
    float wetness = 0.0f;
    if (target != nullptr && k == kTargetPlayer && pw != nullptr)
        wetness = pw->GetWetness();
    else if (target != nullptr && k == kTargetBuddy && bw != nullptr)
        wetness = bw->GetWetness();
    b.GetFloat(Keys::TargetWetness) = wetness;
    WriteSightOfPlayer(b, c, player, buddy, p, pp);

    // Last, C's own state.
    WriteOwnState(b, c, target, HasBodyContact(c, buddy, bw));
}

}  // namespace Act
