// The Finder state's per-frame work, in its order: charge, chain timer,
// countdowns, then (raised) the trigger, time scale, vibration, frame,
// filaments, circles, target list, shot, tint, depth of field and sounds.
#include <cmath>
#include <numbers>

#include "game/filament_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_factors.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_tuning.h"
#include "game/finder/finder_vibration.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_gather.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "system/input/vibrate_manager.h"
#include "system/time_control_manager.h"

namespace Game::Player {
namespace {

// Chain timer units per second.
constexpr float kChainUnitsPerSecond = 30.0f;
// Ability 1 scales the charge time.
constexpr int32_t kChargeTimeAbility = 1;
// Below this fold of aim and roll a held player feels the aligned pattern.
constexpr float kAlignedAngle = 0.139626f;  // 8 degrees
// The time scale during a chain.
constexpr float kChainTimeScale = 0.5f;
// View tint: category 4 at the Finder's priority; ids and their countdowns.
constexpr int32_t kTintCategory = 4;
constexpr int32_t kTintPriority = 5;
constexpr int32_t kTintNone = 0;
constexpr int32_t kTintChain = 2;
constexpr int32_t kTintLockOn = 3;
constexpr int32_t kChainTintFrames = 6;
// Depth of field without enemies.
constexpr float kNoEnemyFocusDistance = 10000.0f;

System::Vibrate::VibrateManager* Vibration()
{
    return System::Vibrate::VibrateManager::GetInstance();
}

}  // namespace

void FinderState::EndChain()
{
    chainActive = false;
    chainTimer = 0.0f;
    chainCount = 0;
}

void FinderState::TickRateTimer(float step)
{
    if (rateTimer > 0.0f)
        rateTimer -= step;
    if (rateTimer <= 0.0f) {
        rateTimer = 0.0f;
        chargeRate = 1.0f;
    }
}

void FinderState::Update(PlayerObject* player, qmgl::CCollisionWorld* const* worldHolder, const qmgl::CCamera* view,
                         float step)
{
    FinderCallRecord::Update(player, worldHolder, view, step);
    if (player == nullptr)
        return;
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    FinderIo& io = GetFinderIo();

    bool chargeBecameFull = false;
    if (custom->HasFilmLeft() <= 0 || m_burst.GetFramesLeft() > 0) {
        charge = 0.0f;
    } else if (charge < 1.0f) {
        float chargeTime = chainActive ? custom->GetChainChargeTime() : custom->GetChargeTime();
        chargeTime *= m_mode == kFinderModeBurst ? custom->GetBurstAbilityValue(kChargeTimeAbility)
                                                 : custom->GetAbilityValue(kChargeTimeAbility);
        charge = AdvanceCharge(charge, step, chargeRate, chargeTime, IsPlayerHeldByGhost(player));
        chargeBecameFull = charge >= 1.0f;
    }

    if (chainActive) {
        chainTimer -= step * kChainUnitsPerSecond;
        if (chainTimer < 0.0f) {
            EndChain();
            charge = 0.0f;
        }
    }
    if (postEffectCountdown > 0)
        --postEffectCountdown;

    if (!player->IsFinderRaised()) {
        player->SetFinderSubFlag(0);
        io.UpdateGauges(charge, 0.0f);
        TickRateTimer(step);
        return;
    }

    if (damageSum > 0.0f)
        io.PlayFinderSe(gripBroken, chainActive);
    UpdateTargetsAndTrigger(player, step);

    TimeControlManager* time = TimeControlManager::GetInstance();
    if (chainActive) {
        if (!time->IsScalingEnabled()) {
            time->SetTimeScale(kChainTimeScale);
            time->SetScalingEnabled(true);
        }
    } else if (!slowRelease && !burstRunning) {
        time->SetTimeScale(1.0f);
        time->SetScalingEnabled(false);
    }

    UpdateVibration(chargeBecameFull);

    frame.SetRoll(roll);
    if (view != nullptr) {
        frame.SetScale(1.0f);
        frame.UpdateBounds();
        centreCircle.SetScale(1.0f);
    }

    FilamentManager::GetInstance()->TrackFinderGhosts(view);
    FilamentManager::GetInstance()->TrackFinderHints(view);
    FilamentManager::GetInstance()->TrackFinderItems(view);
    FilamentManager::GetInstance()->UpdateAlert();

    qmgl::CCollisionWorld* world = worldHolder != nullptr ? *worldHolder : nullptr;
    UpdateTargetCircles(player, world, view);
    UpdateSlowCircles(player, world, view, step);
    // The companion steps out of the picture while the capture circle holds a target.
    player->SetFinderSubFlag(HoldsTrackedCircle(centreCircle, characterCircles, fragmentCircles, hintCircles) ? 1 : 0);
    if (slowRelease)
        BuildSlowTargetList(view);
    else
        BuildTargetList(player, view);

    EvaluateShot(player, shutter, world, view);
    if (shutter || burstShot)
        RecordShotFacts(player);

    UpdateViewTint();
    Graphics::PostEffect::SetFinderGhostRange(enemiesPresent ? GetFinderRange(player) : kNoEnemyFocusDistance);
    io.UpdateGauges(charge, lockRatio);
    if (frameAnimationRunning)
        frameAnimationElapsed += step;
    UpdateHud(player);
}

void FinderState::UpdateVibration(bool chargeBecameFull)
{
    if (chargeBecameFull)
        StartFinderVibration(Vibration(), FinderVibration::ChargeFull);
    if (playerHeld) {
        if (FoldRollDifference(aimAngle, totalRoll) < kAlignedAngle) {
            if (!angleLatch)
                StartFinderVibration(Vibration(), FinderVibration::Aligned);
            angleLatch = true;
        } else {
            angleLatch = false;
        }
    } else {
        angleLatch = false;
        if (previousGrade < 2 && grade >= 2)
            StartFinderVibration(Vibration(), FinderVibration::GradeUp);
        else if (previousGrade >= 2 && grade < 2)
            StartFinderVibration(Vibration(), FinderVibration::Stop);
    }
    if (shutter || burstShot)
        StartFinderVibration(Vibration(), FinderVibration::Stop);
}

void FinderState::UpdateViewTint()
{
    const float centre[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (chainActive) {
        if (postEffectCountdown == 0) {
            Graphics::PostEffect::RequestAt(kTintCategory, kTintChain, centre, kTintPriority, 0.0f);
            postEffectCountdown = kChainTintFrames;
        }
    } else if (lockOnMode) {
        if (postEffectCountdown == 0) {
            Graphics::PostEffect::RequestAt(kTintCategory, kTintLockOn, centre, kTintPriority, 0.0f);
            postEffectCountdown = -1;
        }
    } else if (postEffectCountdown <= 0) {
        Graphics::PostEffect::RequestAt(kTintCategory, kTintNone, none, kTintPriority, 0.0f);
        postEffectCountdown = 0;
    }
}

}  // namespace Game::Player
