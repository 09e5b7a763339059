// The kind-3 Finder's shot: every raised frame measures the special value;
// a frame that fires breaks the secondary gauge of the ghosts it hits,
// stops and pushes those that break, picks the photo's subject and kind,
// takes hint points and fragments, and scores the shot.
#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "game/camera/shake/camera_shake.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/finder_io.h"
#include "game/finder/shot/finder_hint_shot.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "game/finder/shot/finder_shot_steps.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/game_effect_services.h"
#include "game/player/alt_finder_state.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "game/story/story_player_values.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/inventory/item_state.h"
#include "item/item_effects.h"
#include "qmgl/core/math/saturate_int.h"

namespace Game::Player {
namespace {

// The shot grows by half again while the wet level is set.
constexpr float kWetShotFactor = 1.5f;
// A held player's pull on the grip, per unit of charge ratio.
constexpr float kGripPull = 50.0f;
// The damage formula: power offset, charge weighting, the full charge's
// bonus and the special shot's addend.
constexpr float kPowerOffset = 20.0f;
constexpr float kChargeWeight = 0.7f;
constexpr float kChargeBase = 0.3f;
constexpr float kFullChargeBonus = 1.1f;
constexpr float kSpecialAddend = 40.0f;
// A broken gauge stops the ghost at least this long (special, plain), or
// this fraction of the damage, with this stop factor.
constexpr float kSpecialStopSeconds = 10.0f;
constexpr float kPlainStopSeconds = 5.0f;
constexpr float kStopPerDamage = 0.09f;
constexpr float kBreakStopFactor = 2.5f;
// The act mode of a ghost whose gauge broke.
constexpr int32_t kBrokenActMode = 3;
// The push of a hit: no direction (it stops a knock-back that glides), at
// the knock-back's divisor.
constexpr float kAltPushDivisor = 3.0f;
// The special window: this much of the power, in 1/30 s.
constexpr float kSpecialTimePerPower = 0.8f;
// Character flags the shot reads and writes.
constexpr uint32_t kBrokenFlag = 0x40;
constexpr uint32_t kBrokenSpecialFlag = 0x80;
constexpr uint32_t kGuardedFlag = 0x20000;
constexpr uint32_t kAltGuardEffect = 46;
// The effect slot of the shot's hit effects.
constexpr int32_t kAltEffectSlot = 0;
// The shot tint (category 10) and the hit's view tint (category 4).
constexpr int32_t kAltTintCategory = 10;
constexpr int32_t kAltSpecialTint = 3;
constexpr int32_t kAltBreakTint = 2;
constexpr int32_t kAltHitCategory = 4;
constexpr int32_t kAltHitTint = 1;
constexpr int32_t kAltShotPriority = 5;
constexpr int32_t kAltHitCountdown = 10;
// Camera shakes {preset, frames}.
constexpr int32_t kAltBreakShake = 22;
constexpr int32_t kAltBreakShakeFrames = 15;
constexpr int32_t kAltHeldShake = 24;
constexpr int32_t kAltPlainShake = 23;
constexpr int32_t kAltShakeFrames = 10;
// Photo kinds.
constexpr int32_t kKindNone = 0;
constexpr int32_t kKindSpecial = 1;
constexpr int32_t kKindHit = 3;
constexpr int32_t kKindBystander = 4;
constexpr int32_t kKindEvent = 6;
constexpr int32_t kKindHint = 7;

bool IsLinkInitiator(Character::CharacterObject* character)
{
    const Character::ActLink& link = character->GetActLink();
    return link.linked != 0 && link.attackerSide != 0;
}

void ResetLinks(Character::CharacterObject* character)
{
    Character::ActLink& link = character->GetActLink();
    if (link.partner != nullptr)
        link.partner->GetActLink().Reset();
    link.Reset();
}

// Effect 49 at a locked circle, as large as the circle weighs.
void PlaceLockEffect(const TargetCircleBase& circle)
{
    GhostDamage02Param param;
    const Math::Vector4& at = circle.GetWorldPosition();
    param.position[0] = at.x;
    param.position[1] = at.y;
    param.position[2] = at.z;
    param.scale[0] = param.scale[1] = circle.GetWeight();
    param.scale[2] = 1.0f;
    Item::CreateEffect(kAltEffectSlot, &param, kEffectKindGhostDamage02, 0, 0);
}

bool IsLockEffectLevel(int32_t level)
{
    return level >= TargetCircleBase::kLevelTracked && level <= TargetCircleBase::kLevelLocked;
}

}  // namespace

void AltFinderState::PlaceLockEffects() const
{
    for (const NormalCharacterTargetCircle* circle : characterCircles) {
        const Character::CharacterObject* c = circle->GetSubject();
        if (c != nullptr && IsLockEffectLevel(circle->GetLockLevel()) &&
            (c->flags & Character::kCharacterFlagIsEnemy) != 0 && (c->flags & kBrokenFlag) == 0)
            PlaceLockEffect(*circle);
    }
    for (const NormalFragmentTargetCircle* circle : fragmentCircles)
        if (IsLockEffectLevel(circle->GetLockLevel()))
            PlaceLockEffect(*circle);
}

void AltFinderState::EvaluateShot(PlayerObject* player, bool shutterFired, qmgl::CCollisionWorld* /*world*/,
                                  const qmgl::CCamera* view)
{
    subject = nullptr;
    subjectId = -1;
    photoKind = kKindNone;
    score = 0.0f;
    float maxW = 0.0f;
    for (const AltFinderHit& hit : hits)
        maxW = std::max(maxW, hit.specialValue);
    damageSum = 0.0f;
    gripBroken = false;
    special = maxW >= SpecialThreshold(Story::GetDifficulty());
    if (!shutterFired || player == nullptr)
        return;

    const float wet = player->GetWetLevel() ? kWetShotFactor : 1.0f;
    const bool full = chargeRatio >= 1.0f;
    Math::Vector4 hitPosition{0.0f, 0.0f, 0.0f, 0.0f};
    for (const AltFinderHit& hit : hits) {
        Character::CharacterObject* ghost = hit.character;
        if (ghost == nullptr)
            continue;
        Character::ActLink& link = ghost->GetActLink();
        float h = 0.0f;
        if (link.linked != 0 && playerHeld) {
            const float u = chargeRatio * kGripPull * wet;
            link.reach -= u;
            if (u > 0.0f && link.reach <= 0.0f)
                h = static_cast<float>(ghost->maxSpirit);
            else if (u > 0.0f)
                damageSum += u;
        } else {
            float u = hit.distanceFactor * hit.weightSum * hit.centringFactor * (power + kPowerOffset) *
                      (kChargeWeight * chargeRatio + kChargeBase) * wet;
            if (full)
                u *= kFullChargeBonus;
            if (special)
                u += kSpecialAddend;
            // A defence above 100 would give negative damage that still
            // counts as damage; it gives none instead.
            h = std::max(0.0f, std::floor(u - u * static_cast<float>(ghost->damageReduction) / 100.0f));
        }

        if (h > 0.0f)
            Character::CharacterObject::SetFlagBit5(ghost, true);  // damage pending

        const int64_t remaining = int64_t{ghost->spirit} - Math::SaturateToInt32(h);
        if (remaining < 1 || special || full) {
            ghost->flags |= kBrokenFlag;
            ghost->spirit = ghost->maxSpirit;
            ghost->ApplyStop(std::max(special ? kSpecialStopSeconds : kPlainStopSeconds, kStopPerDamage * h),
                             kBreakStopFactor);
            Character::CharacterObject::SetSneakMode(ghost, kBrokenActMode);
            ghost->flags &= ~kGuardedFlag;
            ghost->effects.Stop(kAltGuardEffect);
            ghost->Push(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, kAltPushDivisor);
            if (special)
                ghost->flags |= kBrokenSpecialFlag;
            if (IsLinkInitiator(ghost))
                ResetLinks(ghost);
            gripBroken = true;
            const Math::Vector4& core = ghost->GetWorldMatrix().r[3];
            const Math::Vector4 offset = Character::GetKindOffset(0);
            hitPosition = Math::Vector4{core.x + offset.x, core.y + offset.y, core.z + offset.z, 0.0f};
        } else if (h > 0.0f) {
            ghost->spirit = static_cast<int32_t>(remaining);  // 1 .. spirit here
        }
        damageSum += h;
        if ((ghost->flags & kBrokenFlag) == 0 && h > 0.0f && ghost->GetActLink().linked == 0)
            ghost->Push(Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, kAltPushDivisor);
        if ((ghost->flags & kBrokenFlag) != 0 && h > 0.0f)
            Item::CreateEffect(kAltEffectSlot, &ghost->GetKey(), kEffectKindGhostDamage, 0, 0);
    }

    if (damageSum != 0.0f && special)
        specialTime = power * kSpecialTimePerPower;
    PlaceLockEffects();
    if (special)
        Graphics::PostEffect::Request(kAltTintCategory, kAltSpecialTint, kAltShotPriority, 0.0f);
    else if (gripBroken)
        Graphics::PostEffect::Request(kAltTintCategory, kAltBreakTint, kAltShotPriority, 0.0f);

    subject = ChooseShotSubject(characterCircles, nullptr, &subjectId);
    const PhotoEventResult events = TakePhotoEvents(player, view, false);

    // Hint points whose whole circle is in the frame and complete; an area
    // hint counts as a plain one here.
    const HintShotResult taken = TakeHintPoints(hintCircles, false, false, &subject);
    const int32_t hintKind = taken.hintKind;
    const bool plainHint = taken.plainHint;
    const bool companionHint = taken.companionHint;

    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        if (circle->GetLockLevel() >= TargetCircleBase::kLevelTracked)
            circle->MarkFragmentCaptured();

    float bonus = events.points;
    if (hintKind < 1) {
        if (special)
            photoKind = kKindSpecial;
        else if (events.eventShot)
            photoKind = kKindEvent;
        else if (plainHint)
            photoKind = kKindHint;
        else if (!hits.empty())
            photoKind = kKindHit;
    } else {
        photoKind = hintKind;
        if (hintKind == kKindBystander)
            bonus = 0.0f;
    }
    if (photoKind == kKindNone) {
        NotifyCompanionOfLock();
        if (LocksABystander(characterCircles) || companionHint || events.targetSetReset)
            photoKind = kKindBystander;
    }

    score = (damageSum != 0.0f ? power : 0.0f) * 10.0f + bonus;
    if (player->IsScoreSuppressed()) {
        score = 0.0f;
    } else if (score > 0.0f) {
        Story::StoryManager::GetInstance()->AddTotalScore(Math::SaturateToInt32(score));
        Item::ItemState::GetInstance()->AddPoints(Math::SaturateToInt32(score));
    }
    UpdateBestScores(player, score, nullptr);

    if (damageSum > 0.0f) {
        if (gripBroken)
            Camera::CameraShake::Start(kAltBreakShake, kAltBreakShakeFrames);
        else
            Camera::CameraShake::Start(playerHeld ? kAltHeldShake : kAltPlainShake, kAltShakeFrames);
    }
    GetFinderIo().PlayShutterSe(true, full, false);
    if (gripBroken) {
        const float at[4] = {hitPosition.x, hitPosition.y, hitPosition.z, 0.0f};
        Graphics::PostEffect::RequestAt(kAltHitCategory, kAltHitTint, at, kAltShotPriority, 0.0f);
        postEffectCountdown = kAltHitCountdown;
    }
}

}  // namespace Game::Player
