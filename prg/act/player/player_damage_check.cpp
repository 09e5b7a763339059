// PLAYER_MAIN_DamageCheck: the second leaf of every decide step. It resets
// the decision mode, takes a landed hit (life, screen effects, the damage
// act by the hit's kind and side, told as a milestone, the hit voice, a
// camera shake) and starts a grapple when a ghost has seized the player.
// The hit's kind and side are what the hit code left on the player object.
#include <initializer_list>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/camera/shake/camera_shake.h"
#include "game/player/player_object.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "qmgl/core/math/vector_ops.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// The hit flags' kinds: a light hit, a heavy hit, a knock-down, and a hit
// that drenches.
constexpr int32_t kHitLight = 0x100;
constexpr int32_t kHitHeavy = 0x200;
constexpr int32_t kHitKnockDown = 0x400;
constexpr int32_t kHitDrenching = 0x1000000;
// The motion keys of the damage motions a hit may land in: the light and
// heavy damage motions, front and back.
constexpr int32_t kKeyDamageLightA = 70;
constexpr int32_t kKeyDamageHeavyA = 71;
constexpr int32_t kKeyDamageLightB = 80;
constexpr int32_t kKeyDamageHeavyB = 81;
// The hit voices: drenched by the hit, already drenched, an ordinary hit.
constexpr int32_t kSeHitDrenching = 147;
constexpr int32_t kSeHitDrenched = 146;
constexpr int32_t kSeHit = 130;
// The screen effects a hit requests: (category, id) at one priority.
constexpr int32_t kHitEffectPriority = 6;
constexpr int32_t kHitEffectCategoryA = 6;
constexpr int32_t kHitEffectIdA = 0;
constexpr int32_t kHitEffectCategoryB = 10;
constexpr int32_t kHitEffectIdB = 9;

bool InDamageMotion(const Character::CharacterObject* character, int32_t motion, std::initializer_list<int32_t> keys)
{
    for (const int32_t key : keys)
        if (Character::CharacterObject::FindMotionVariant(character, motion, key, false))
            return true;
    return false;
}

// The damage act of a hit, or -1 when the hit gives none.
int32_t DamageAct(const PlayerDecision& d)
{
    const Game::Player::PlayerObject& player = *d.player;
    if (player.IsInMotion540() || player.IsInMotionSet69() || player.IsInMotionSet70())
        return -1;
    const bool front = Math::Vector3Dot(player.GetHitDirection(), d.work->lookFacing) < 0.0f;
    const int32_t motion = d.character->animation.GetMotionId();
    const bool lying = d.character->animation.IsMotionKind8To9Or14();
    const int32_t flags = player.GetAttackCode();
    const int32_t light = front ? PlayerAct::DMG_FRONT_S : PlayerAct::DMG_BACK_S;
    const int32_t heavy = front ? PlayerAct::DMG_FRONT_L : PlayerAct::DMG_BACK_L;
    const int32_t down = front ? PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID : PlayerAct::DOWN_DMG_BACK_CHECK_AVOID;
    if ((flags & kHitLight) != 0) {
        if (InDamageMotion(d.character, motion, {kKeyDamageLightA, kKeyDamageLightB}))
            return heavy;
        if (InDamageMotion(d.character, motion, {kKeyDamageHeavyA, kKeyDamageHeavyB}))
            return down;
        return lying ? -1 : light;
    }
    if ((flags & kHitHeavy) != 0) {
        if (InDamageMotion(d.character, motion, {kKeyDamageLightA, kKeyDamageHeavyA, kKeyDamageLightB, kKeyDamageHeavyB}))
            return down;
        return lying ? -1 : heavy;
    }
    if ((flags & kHitKnockDown) != 0)
        return lying ? -1 : down;
    return -1;
}

// The kind of damage act the log names a hit by.
const char* DamageActKind(int32_t act)
{
    switch (act) {
    case PlayerAct::DMG_FRONT_S:
    case PlayerAct::DMG_BACK_S:
        return "light";
    case PlayerAct::DMG_FRONT_L:
    case PlayerAct::DMG_BACK_L:
        return "heavy";
    case PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID:
    case PlayerAct::DOWN_DMG_BACK_CHECK_AVOID:
        return "knock-down";
    default:
        return "none";
    }
}

void TakeHit(PlayerDecision& d)
{
    Game::Player::PlayerObject& player = *d.player;
    player.TakeDamage(static_cast<uint32_t>(d.character->pendingDamage));
    Character::CharacterObject::SetFlagBit5(d.character, false);
    d.character->pendingDamage = 0;
    Graphics::PostEffect::Request(kHitEffectCategoryA, kHitEffectIdA, kHitEffectPriority, 0.0f);
    Graphics::PostEffect::Request(kHitEffectCategoryB, kHitEffectIdB, kHitEffectPriority, 0.0f);

    const int32_t act = DamageAct(d);
    if (act >= 0)
        d.GoTo(act);
    System::ReportMilestone("player: hit, damage act %s", DamageActKind(act));

    const bool wetBefore = player.GetWetLevel() != 0;
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    if ((player.GetAttackCode() & kHitDrenching) != 0) {
        player.ChangeWetState(true);
        se.PlaySeWithDefaults(kSeHitDrenching, 0, 0);
    } else {
        se.PlaySeWithDefaults(player.IsDrenched() ? kSeHitDrenched : kSeHit, 0, 0);
    }

    const int32_t now = d.RequestedAct();
    const bool lightAct = now == PlayerAct::DMG_FRONT_S || now == PlayerAct::DMG_BACK_S;
    if (!lightAct || (!wetBefore && player.GetWetLevel() != 0)) {
        Game::Camera::CameraShake::Start(d.params.hitShakeHeavy, d.params.hitShakeDuration);
        if (player.IsFinderRaised()) {
            d.work->hitWhileAiming = 1;
            d.work->runCounter = Game::Player::PlayerActWork::kNotRunning;
        }
    } else {
        Game::Camera::CameraShake::Start(d.params.hitShakeLight, d.params.hitShakeDuration);
    }
}

void StartGrapple(PlayerDecision& d)
{
    Character::ActLink& link = d.character->GetActLink();
    if (link.attackerSide != 0) {
        d.GoTo(PlayerAct::GRAPPLE_ATTACK);
    } else if (d.player->GetControlMode() && !d.IsType(kZavuroType) && link.partner != nullptr &&
               link.phase2Time != 0.0f) {
        // The defence towards the Finder is timed, not held.
        d.SetTimer(d.params.grappleDefenceTime);
        d.SetAct(PlayerAct::GRAPPLE_DEFENCE_TO_CAM);
    } else {
        d.GoTo(PlayerAct::GRAPPLE_DEFENCE_TO_OUT);
    }
    d.blackboard.GetInt(Act::Keys::CurrentMotion) = link.ownMotion1;
    link.Hold();
}

}  // namespace

int32_t PLAYER_MAIN_DamageCheck::Run(Act::Blackboard& blackboard)
{
    const Game::Touchmode::TouchmodeManager* touch = Game::Touchmode::TouchmodeManager::GetInstance();
    if (touch != nullptr && touch->IsActive() && System::Input::IsTouchModeInputLocked())
        return Act::kBehaviorSuccess;
    blackboard.GetInt(Act::Keys::ModeIndex) = PlayerMode::PLAYER_ETC;
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    const int32_t act = d.RequestedAct();
    if (blackboard.FindBool(Act::Keys::Damaged) && act != PlayerAct::GRAPPLE_DEFENCE_CAM)
        TakeHit(d);
    const int32_t reached = d.RequestedAct();
    if (blackboard.FindBool(Act::Keys::GrappleHeld) &&
        (reached < PlayerAct::GRAPPLE_ATTACK || reached > PlayerAct::GRAPPLE_OUT))
        StartGrapple(d);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
