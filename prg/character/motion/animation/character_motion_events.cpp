// The timed events of a character's running motion: the motion start's
// row flags, the motion sounds, the effects that start and stop with it and
// the attack window in which an attacker hits the player or the companion
// unless the player dodges.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/model/model_joints.h"
#include "character/camera/camera_services.h"
#include "character/services/stage_facts.h"
#include "character/services/party_hit_services.h"
#include "character/services/party_members.h"
#include "character/services/character_effect_services.h"
#include "character/services/player_facts.h"
#include "character/script/script_operations.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "system/input/input_actions.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_slot.h"

namespace Character {
namespace {

// Sound-event and effect-event times count frames of 1/60 s; the attack
// window counts frames of 1/30 s.
constexpr float kEventFramesPerSecond = 60.0f;
constexpr float kWindowFramesPerSecond = 30.0f;
// An effect event's lengths count 1/100 units, its rotation 1/10000.
constexpr float kEventLengthUnits = 100.0f;
constexpr float kEventRotationUnits = 10000.0f;
// A dodge taken this long before the window start still counts.
constexpr float kDodgeLead = 1.0f / 6.0f;
// Hits land within reach plus this margin.
constexpr float kHitMargin = 30.0f;
// Beyond reach plus this the dodge hint shows only for a raised Finder.
constexpr float kHintMargin = 100.0f;
// Hint directions shorter than this (squared) are left as they are.
constexpr float kHintNormalizeFloor = 1.1920929e-05f;
// The player's kind that always watches for attacks.
constexpr int32_t kEventGuestKind = 3;
// The joint whose position a victim is hit at.
constexpr int32_t kVictimJoint = 2;
// Row flags.
constexpr uint8_t kStartLowerFinder = 0x1;
constexpr uint32_t kRowAttack = 0x1;
constexpr uint32_t kRowMarkCharacter = 0x4;
constexpr uint32_t kRowGrasp = 0x8;
constexpr uint32_t kRowBackPush = 0x800;
// The wetness change a grasp leaves in its victim.
constexpr float kGraspWetnessChange = 0.2f;
// The joint a grasp couples the two characters at.
constexpr int32_t kGraspJoint = 1;
// Character flags.
constexpr uint32_t kCharacterMarkedByRow = 0x4000;
constexpr uint32_t kCharacterNoHit = 0x40;
constexpr uint32_t kCharacterHintWhenAimed = 0x800;
constexpr uint32_t kRowNoHint = 0x20000;
constexpr uint32_t kCharacterStrongHit = 0x20000;
constexpr uint32_t kCharacterCounter = 0x200000;
// Added to the hit flags of a strong attacker.
constexpr uint32_t kHitStrong = 0x1000000;
// Wetness change of a hit: a backward push, or the usual one.
constexpr float kBackPush = -0.1f;
constexpr float kNormalPush = 0.3f;

// States of the interaction window.
enum WindowState : int32_t { kWindowNone = 0, kWindowWatching, kWindowDodging, kWindowDodged, kWindowHit };

bool EventFires(float t, float p, float a) { return p < t && t <= p + a; }

bool MotionKindExcludesHit(const CharacterObject* c)
{
    return c != nullptr && c->animation.IsMotionKind6To8Or13To14();
}

Math::Vector4 EventJointPosition(const CharacterObject* c, int32_t joint)
{
    Math::Matrix44 m;
    if (c != nullptr && ReadJointMatrix(ModelOf(*c), joint, &m))
        return m.r[3];
    return c != nullptr ? c->GetWorldMatrix().r[3] : Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

float Distance3(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

void PlayMotionSound(const Animation::BlockView& block, CharacterObject* character, bool isPlayer)
{
    const Animation::SoundParams params = Animation::SoundEventBlock::GetSoundParams(&block);
    Sound::CharacterSeRequest request;
    request.offset = Math::Vector4{params.offset[0], params.offset[1], params.offset[2], 1.0f};
    request.bank = params.group;
    request.index = params.index;
    request.volume = params.gain;
    request.unused = params.time;
    request.mode = params.placement;
    request.bone = params.joint;
    Sound::GameSoundManager::GetSeManager().PlayCharacterSe(request, character, isPlayer, 0, 0);
}

// The counter step: an attacker that counters loses its life on the hit.
void CounterAttacker(CharacterObject* character)
{
    if ((character->flags & kCharacterCounter) == 0)
        return;
    CharacterObject::SetFlagBit5(character, true);
    character->lastDamage = character->hitPoints;
    character->hitPoints = character->maxHitPoints < 0 ? character->maxHitPoints : 0;
}

bool ActLinkActive(CharacterObject* c)
{
    return c != nullptr && (c->GetActLink().linked != 0 || c->GetActLink().holding != 0);
}

// The grasp step of a hit that carries the grasp bit: the victim (the
// player or the companion) keeps a fixed wetness change in place of the hit's, and with a grasp record for
// the pair both links begin at the attacker's joint 1 orientation and the
// victim's joint 1 position; the attacker's move blend, slow and stop end.
enum class GraspedVictim { kPlayer, kCompanion };

void GraspVictim(CharacterObject* attacker, int32_t attackerMotion, uint32_t rowFlags, CharacterObject* victim,
                 GraspedVictim who)
{
    if ((rowFlags & kRowGrasp) == 0 || victim == nullptr)
        return;
    if (who == GraspedVictim::kPlayer)
        SetPlayerPendingWetness(kGraspWetnessChange);
    else
        SetCompanionPendingWetness(kGraspWetnessChange);
    const ActLinkParam* param = FindActLinkParam(attacker->GetType(), victim->GetType(), attackerMotion);
    if (param == nullptr)
        return;
    Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ReadJointMatrix(ModelOf(*attacker), kGraspJoint, &m);
    m.r[3] = EventJointPosition(victim, kGraspJoint);
    victim->GetActLink().Begin(m, param->victimFlag, false, victim, attacker, *param);
    attacker->GetActLink().Begin(m, 0, true, attacker, victim, *param);
    attacker->positionGlide.Reset();
    attacker->ClearSlow();
    attacker->ClearStop();
}

// Whether the point lies strictly inside the active view's frustum side
// planes (w > 0 and x/w, y/w in (-1, 1)).
bool InsideActiveView(const Math::Vector4& point)
{
    const qmgl::CCamera* view = Character::GetActiveCameraView();
    if (view == nullptr)
        return false;
    const Math::Vector4 clip = Math::Vector4Transform(point, view->viewProjection);
    if (!(clip.w > 0.0f))
        return false;
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    return x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f;
}

// Whether the player should see the dodge hint of this attack.
bool WantsDodgeHint(const PlayerFacts& player, CharacterObject* target, CharacterObject* attacker,
                    uint32_t rowFlags, const Math::Vector4& q, float dist, float reach)
{
    const bool aimedHint =
        player.finderRaised && (attacker->flags & kCharacterHintWhenAimed) != 0;
    bool hint = aimedHint;
    if (dist < reach + kHintMargin) {
        if (!player.finderRaised || !player.finderCharged)
            hint = true;
        else if (InsideActiveView(q) || (attacker->flags & kCharacterHintWhenAimed) != 0)
            hint = aimedHint;
        else
            hint = true;
    }
    if (ActLinkActive(target) || ActLinkActive(attacker) || player.downMotion ||
        target->animation.IsMotionKind8To9Or14() ||
        (player.characterKind != kEventGuestKind && !player.controlMode) || (rowFlags & kRowNoHint) != 0)
        hint = false;
    return hint;
}

void ShowDodgeHint(const PlayerFacts& player, const Math::Vector4& from, const Math::Vector4& to)
{
    if (System::Input::IsScriptInputLocked() || System::Input::IsDirectionInputLocked() ||
        System::Input::IsLayoutInputLocked() || System::Input::IsTouchModeInputLocked() || player.wetLevel)
        return;
    Math::Vector4 d{to.x - from.x, 0.0f, to.z - from.z, to.w - from.w};
    const float lengthSq = d.x * d.x + d.z * d.z;
    if (lengthSq >= kHintNormalizeFloor) {
        const float length = std::sqrt(lengthSq);
        d.x /= length;
        d.z /= length;
    }
    SetPlayerDodgeHint(qmgl::IsFiniteVector(d), d);
}

// The record the event's effect is created from: on the character's joint
// the event names, placed by its offset, second offset (the scale) and
// rotation, its attach mode the pre-roll and its four parameters the colour
// override.
NamedEffectRequest EventEffectRequest(const CharacterObject& character, const Animation::EffectEvent& event)
{
    NamedEffectRequest request;
    request.target = &character.GetKey();
    request.joint = event.GetId();
    request.preRoll = event.GetAttachMode();
    for (int axis = 0; axis < 3; ++axis) {
        request.position[axis] = static_cast<float>(event.GetOffset(axis)) / kEventLengthUnits;
        request.scale[axis] = static_cast<float>(event.GetSecondOffset(axis)) / kEventLengthUnits;
    }
    for (int i = 0; i < 4; ++i) {
        request.rotation[i] = static_cast<float>(event.GetRotation(i)) / kEventRotationUnits;
        request.colour[i] = event.GetParameter(i);
    }
    return request;
}

}  // namespace

void CharacterAnimationObject::UpdateMotionEvents(bool started, float advance, CharacterObject* character)
{
    if (character == nullptr || figureFlag)
        return;
    if (m_fromSource && m_source.character == nullptr)
        return;
    const Animation::MotionRecord* record = m_record;
    if (record == nullptr || !HasEntry(*record))
        return;
    const Animation::MotionParam* row = record->row;
    CharacterObject* target = GetPlayerObjectCharacter();
    const bool isPlayer = target == character;
    const float p = m_position;
    const float a = advance;

    if (started) {
        if (row != nullptr && (row->GetStartFlags() & kStartLowerFinder) != 0)
            LowerPlayerFinder();
        if (row != nullptr && (row->GetFlags() & kRowMarkCharacter) != 0)
            character->flags |= kCharacterMarkedByRow;
        const bool attack = row != nullptr && (row->GetFlags() & kRowAttack) != 0;
        interactionWindowState = attack ? kWindowWatching : kWindowNone;
        companionArmed = attack;
    }

    for (const Animation::BlockView* block = record->soundBegin; block != record->soundEnd; ++block) {
        const uint32_t count = block->GetEntryCount();
        for (uint32_t k = 0; k + 1 < count; ++k) {
            float t = 0.0f;
            float second = 0.0f;
            if (!Animation::SoundEventBlock::GetTriggerTime(*block, k, &t, &second))
                break;
            if (EventFires(t, p, a))
                PlayMotionSound(*block, character, isPlayer);
        }
    }

    for (const Animation::EffectEvent* event = record->effectBegin; event != record->effectEnd; ++event) {
        // The name field may lack its 0 byte: never read past it. The
        // effect list keeps names to one byte less than the field, so the
        // stop looks for the same clipped name that the start kept.
        char name[CharacterEffectList::kNameBytes] = {};
        size_t length = 0;
        const char* field = event->GetName(&length);
        std::memcpy(name, field, std::min(length, static_cast<size_t>(CharacterEffectList::kNameBytes - 1)));
        const float t0 = static_cast<float>(event->GetStartFrame()) / kEventFramesPerSecond;
        if (EventFires(t0, p, a) || (t0 == 0.0f && p == 0.0f)) {
            const NamedEffectRequest request = EventEffectRequest(*character, *event);
            character->effects.StartNamed(&request, name, m_motionId);
        }
        const float t1 = static_cast<float>(event->GetEndFrame()) / kEventFramesPerSecond;
        if (EventFires(t1, p, a) || (t1 == 0.0f && p == 0.0f))
            character->effects.StopByName(name);
    }

    const bool frozen = character->stopTimer > 0.0f && !(character->stopOverride > 0.0f);
    if (!frozen && row != nullptr)
        RunAttackWindow(character, *row, p, a);
    const int32_t type = character->GetType();
    const bool playable = type == 1 || type == 3 || type == 4 || type == 5;
    if (playable && m_fromSource && m_source.character != nullptr)
        CheckPairedLandingEffect(started, a, character);
    else
        RunScriptedEvents(character, a, started);
}

void CharacterAnimationObject::RunAttackWindow(CharacterObject* character, const Animation::MotionParam& row, float p,
                                               float a)
{
    CharacterObject* target = GetPlayerObjectCharacter();
    PlayerFacts player;
    const bool hasPlayer = GetPlayerFacts(target, &player);
    Math::Matrix44 joint;
    Math::Vector4 q{static_cast<float>(row.GetWindowPoint(0)), static_cast<float>(row.GetWindowPoint(1)),
                    static_cast<float>(row.GetWindowPoint(2)), 1.0f};
    if (ReadJointMatrix(ModelOf(*character), row.GetWindowJoint(), &joint))
        q = Math::Vector4Transform(q, joint);
    const float reach = static_cast<float>(row.GetWindowReach());
    const float ws = static_cast<float>(row.GetWindowStart()) / kWindowFramesPerSecond;
    const float wl = static_cast<float>(row.GetWindowLength()) / kWindowFramesPerSecond;
    const bool noHit = (character->flags & kCharacterNoHit) != 0;
    float dist = 0.0f;
    if ((interactionWindowState == kWindowWatching || interactionWindowState == kWindowDodging) &&
        target != nullptr)
        dist = Distance3(EventJointPosition(target, kVictimJoint), q);
    if (interactionWindowState == kWindowWatching && hasPlayer) {
        if (player.dodgeFlag != 0)
            interactionWindowState = kWindowDodging;
        else if (WantsDodgeHint(player, target, character, row.GetFlags(), q, dist, reach))
            ShowDodgeHint(player, q, EventJointPosition(target, kVictimJoint));
    }

    const bool open = p < ws + wl;
    bool targetRemains = hasPlayer;
    if (interactionWindowState >= kWindowWatching && interactionWindowState <= kWindowDodged && open &&
        ws - kDodgeLead <= p + a && dist < reach + kHitMargin && !noHit && hasPlayer) {
        if (player.dodgeAccepted != 0) {
            interactionWindowState = kWindowDodged;
            targetRemains = false;
        } else if (player.dodgeFlag != 0) {
            // The evade she may now take turns her towards this attacker.
            AcceptPlayerDodge();
            Animation::RaisePlayerEnemyAlert(*character);
            interactionWindowState = kWindowDodged;
            targetRemains = false;
        }
    }
    if (!(open && ws <= p + a))
        return;
    // A dodged or finished window has no target left.
    if (interactionWindowState != kWindowWatching && interactionWindowState != kWindowDodging)
        targetRemains = false;
    const uint32_t rowFlags = row.GetFlags();
    const float push = (rowFlags & kRowBackPush) != 0 ? kBackPush : kNormalPush;
    const int32_t damage = static_cast<int32_t>(row.GetWindowDamage());
    // A touch flow that holds the touch-mode lock shields the player.
    const bool touchShield =
        Character::IsTouchFlowActive() && System::Input::IsTouchModeInputLocked();
    if (targetRemains && !touchShield && !MotionKindExcludesHit(target) && target->hitPoints > 0 && dist < reach + kHitMargin &&
        !noHit) {
        uint32_t flags = rowFlags;
        if ((character->flags & kCharacterStrongHit) != 0)
            flags |= kHitStrong;
        AttackPlayerAt(q, flags, damage, push);
        interactionWindowState = kWindowHit;
        CounterAttacker(character);
        GraspVictim(character, m_motionId, rowFlags, target, GraspedVictim::kPlayer);
    }
    CharacterObject* companion = GetCompanionCharacter();
    if (companionArmed && companion != nullptr && !MotionKindExcludesHit(companion)) {
        const float dist2 = Distance3(EventJointPosition(companion, kVictimJoint), q);
        if (dist2 < reach + kHitMargin && !noHit) {
            AttackCompanionAt(q, rowFlags, damage, push);
            companionArmed = false;
            CounterAttacker(character);
            if (!ActLinkActive(character))
                GraspVictim(character, m_motionId, rowFlags, companion, GraspedVictim::kCompanion);
        }
    }
}

}  // namespace Character
