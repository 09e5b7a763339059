// The Finder's trigger: lock-on, shutter, lens shutter, the delayed shots of
// mode 1, the bursts of mode 2, the refusal sound, and the shot's photo facts.
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_factors.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_vibration.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "game/story/story_manager.h"
#include "layout/finder/main_finder_layout.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "system/input/vibrate_manager.h"
#include "system/milestone_report.h"
#include "system/time_control_manager.h"

namespace Game::Player {
namespace {

// Frames the lock-on survives without a locked circle, and the frame
// animation of switching it.
constexpr int32_t kLockOnGraceFrames = 2;
constexpr float kLockOnAnimationSeconds = 1.0f / 6.0f;
// A player held by a ghost may still fire in this camera mode.
constexpr int32_t kHeldShotCameraMode = 5;
// Ability 3 of the burst abilities is the burst interval in frames.
constexpr int32_t kBurstIntervalAbility = 3;
// Delayed shots (mode 1): the delay, the slow release's time scale and its
// gauge cost per frame, and the shot tint that announces the release.
constexpr float kShotDelaySeconds = 0.3f;
constexpr float kSlowReleaseTimeScale = 0.2f;
constexpr int32_t kSlowReleaseGaugeCost = 100;
constexpr int32_t kTriggerTintCategory = 10;
constexpr int32_t kSlowReleaseTint = 8;
constexpr int32_t kTriggerEffectPriority = 5;
// The time scale of a burst.
constexpr float kBurstTimeScale = 0.5f;
// Part 0 of the Finder enables the lenses, part 4 saves film during chains.
constexpr int32_t kLensPart = 0;
constexpr int32_t kFreeFilmPart = 4;
// Photo phase kinds of a shot.
constexpr int32_t kShotWithEnemies = 2;
constexpr int32_t kShotWithoutEnemies = 1;

bool AnyEnemy()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next()) {
        if ((character->flags & Character::kCharacterFlagIsEnemy) != 0) {
            walk.End();
            return true;
        }
    }
    return false;
}

// Costs come off the gauge as they are; AddPsychoGauge scales gains.
void PayGauge(PlayerObject* player, int32_t cost)
{
    player->SetPsychoGauge(player->GetPsychoGauge() - cost);
}

void SetTimeScale(float scale, bool active)
{
    TimeControlManager* time = TimeControlManager::GetInstance();
    time->SetTimeScale(scale);
    time->SetScalingEnabled(active);
}

}  // namespace

void FinderState::UpdateLockOn(bool held, bool pending)
{
    FinderIo& io = GetFinderIo();
    lockOnStarted = false;
    const bool startPressed = io.IsActionPressed(kActionLockOn);
    if (!held && !pending &&
        (startPressed || (playerHeld && io.IsActionHeld(kActionLockOn) && !lockOnMode))) {
        RestartFrameAnimation(kLockOnAnimationSeconds);
        lockOnMode = true;
        lockOnGrace = kLockOnGraceFrames;
        lockOnStarted = true;
    }
}

void FinderState::UpdateTargetsAndTrigger(PlayerObject* player, float step)
{
    FinderIo& io = GetFinderIo();
    const bool held = IsPlayerHeldByGhost(player);
    const bool pending = delayedShot || delayedLensShot;
    UpdateLockOn(held, pending);

    bool lockedHint = false;
    if (io.IsActionHeld(kActionLockOn) && !slowRelease && !suppressLockOnTest) {
        lockedHint = AnyCircleAtLevel(hintCircles, TargetCircleBase::kLevelLocked);
        const bool keep = AnyCircleAtLevel(characterCircles, TargetCircleBase::kLevelLocked) || lockedHint ||
                          AnyCircleAtLevel(fragmentCircles, TargetCircleBase::kLevelLocked) || lockOnGrace > 0;
        if (keep) {
            io.SetLockOnFlag(lockOnGrace == 0);
        } else {
            if (lockOnMode) {
                lockOnMode = false;
                RestartFrameAnimation(kLockOnAnimationSeconds);
            }
            io.SetLockOnFlag(false);
        }
    }
    if (lockOnGrace > 0)
        --lockOnGrace;

    playerHeld = held;
    enemiesPresent = AnyEnemy();

    shutter = false;
    lensKind = -1;
    burstShot = false;
    if (!m_burstRanLastFrame) {
        m_burst.Clear();
        TickRateTimer(step);
    }
    m_burstRanLastFrame = false;
    burstRunning = false;
    slowRelease = false;

    UpdateFiring(player, step, lockedHint);
    m_burstRanLastFrame = burstRunning;

    if (shutter || burstShot)
        FireShot(player);

    nextFilm = previousFilm = nextLens = previousLens = false;
    if (!shutter && !delayedShot && !delayedLensShot && m_burst.GetFramesLeft() <= 0)
        UpdateSwitchingAndRefusal();

    TickBuzzer(&buzzerCooldown);
    suppressLockOnTest = false;
}

void FinderState::UpdateFiring(PlayerObject* player, float step, bool lockedHint)
{
    FinderIo& io = GetFinderIo();
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    const Character::ActLink& link = player->GetCharacter()->GetActLink();
    const bool graspBlocks = link.holdFlag != 0 && link.attackerSide == 0;
    const bool mayFire = (!playerHeld || Camera::CameraManager::GetCurrentMode() == kHeldShotCameraMode) && !graspBlocks;
    if (!mayFire)
        return;

    if (m_burst.GetFramesLeft() > 0) {
        burstRunning = true;
        const BurstFire fire = m_burst.Step();
        if (fire == BurstFire::Last)
            shutter = true;
        else if (fire == BurstFire::Shot)
            burstShot = true;
        return;
    }

    if (delayedShot || delayedLensShot) {
        TimeControlManager* time = TimeControlManager::GetInstance();
        if (delayTimer > 0.0f) {
            delayTimer -= step;
            if (delayTimer <= 0.0f)
                Graphics::PostEffect::Request(kTriggerTintCategory, kSlowReleaseTint, kTriggerEffectPriority, 0.0f);
        } else {
            delayTimer = 0.0f;
            slowRelease = true;
            PayGauge(player, kSlowReleaseGaugeCost);
            if (!time->IsScalingEnabled())
                SetTimeScale(kSlowReleaseTimeScale, true);
        }
        const bool release = player->GetPsychoGauge() <= 0 || chainActive || playerHeld;
        bool fire = false;
        if (delayedShot && (!io.IsActionHeld(kActionShutter) || release))
            fire = true;
        if (delayedLensShot && (!io.IsActionHeld(kActionLensShutter) || release)) {
            fire = true;
            lensKind = custom->GetSelectedLens();
        }
        if (fire) {
            shutter = true;
            delayedShot = delayedLensShot = false;
            if (!chainActive)
                SetTimeScale(1.0f, false);
            Graphics::PostEffect::Cancel(kTriggerTintCategory, kTriggerEffectPriority);
        }
        return;
    }

    if (charge < 1.0f)
        return;
    const int32_t lens = custom->GetSelectedLens();
    const int32_t cost = static_cast<int32_t>(custom->GetSelectedLensGaugeCost());
    const bool lensReady = player->GetPsychoGauge() >= cost && lens != -1 && custom->IsPartActive(kLensPart);
    if (m_mode == kFinderModeDelayed) {
        if (io.IsActionPressed(kActionLensShutter) && lensReady) {
            PayGauge(player, cost);
            if (lockedHint) {
                shutter = true;
                lensKind = lens;
            } else {
                delayedLensShot = true;
                delayTimer = kShotDelaySeconds;
            }
        } else if (io.IsActionPressed(kActionShutter)) {
            if (lockedHint) {
                shutter = true;
            } else {
                delayedShot = true;
                delayTimer = kShotDelaySeconds;
            }
        }
    } else if (m_mode == kFinderModeBurst) {
        const int32_t variant = custom->GetBurstVariant();
        if (io.IsActionPressed(kActionBurst) && variant != -1) {
            m_burst.Start(variant, static_cast<int32_t>(custom->GetBurstAbilityValue(kBurstIntervalAbility)));
            System::ReportMilestone("finder: burst %d starts", static_cast<int>(variant));
            chargeRate = m_burst.GetChargeRate();
            burstShot = true;
            burstRunning = true;
            rateTimer = kBurstRateSeconds;
            SetTimeScale(kBurstTimeScale, true);
        } else if (io.IsActionPressed(kActionShutter)) {
            shutter = true;
        }
    } else {
        if (io.IsActionPressed(kActionLensShutter) && lensReady) {
            PayGauge(player, cost);
            shutter = true;
            lensKind = lens;
        } else if (io.IsActionPressed(kActionShutter)) {
            shutter = true;
        }
    }
}

void FinderState::FireShot(PlayerObject* player)
{
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    Story::StoryManager* story = Story::StoryManager::GetInstance();
    if (story->GetFilmHint() && custom->GetEquippedFilm() != 0)
        story->SetFilmHint(false);
    charge = 0.0f;
    if (!chainActive && !custom->IsPartActive(kFreeFilmPart))
        custom->ConsumeFilm();
    if (custom->HasFilmLeft() <= 0 && burstShot) {
        shutter = true;
        burstShot = false;
        m_burst.Cut();
    }
    StartFinderVibration(System::Vibrate::VibrateManager::GetInstance(), FinderVibration::Shot);
    Direction::PhotoPhaseManager::GetInstance()->StartNormal(enemiesPresent ? kShotWithEnemies : kShotWithoutEnemies, burstShot);
    photoPending = true;
    (void)player;
}

void FinderState::UpdateSwitchingAndRefusal()
{
    FinderIo& io = GetFinderIo();
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    if (hudLayout != nullptr && !hudLayout->IsFilmGaugeBusy()) {
        const bool next = io.IsActionPressed(kActionNextFilm);
        if (next || io.IsActionPressed(kActionPreviousFilm)) {
            if (custom->SelectNextFilm(next))
                System::ReportMilestone("finder: film %d loaded", static_cast<int>(custom->GetEquippedFilm()));
            nextFilm = next;
            previousFilm = !next;
            charge = 0.0f;
        }
    }
    if (hudLayout != nullptr && !hudLayout->IsLensSelectorBusy()) {
        if (m_mode == kFinderModeBurst) {
            if (io.IsActionPressed(kActionNextLens) || io.IsActionPressed(kActionPreviousLens)) {
                custom->ToggleBurstSelection();
                System::ReportMilestone("finder: burst selection %d", static_cast<int>(custom->GetBurstSelection()));
                nextLens = true;
                io.PlaySound(kSelectSound);
            }
        } else if (custom->IsPartActive(kLensPart)) {
            const bool next = io.IsActionPressed(kActionNextLens);
            if (next || io.IsActionPressed(kActionPreviousLens)) {
                custom->SelectNextLensSlot(next);
                if (next)
                    Story::StoryManager::GetInstance()->SetLensSwitched(true);
                Story::StoryManager::GetInstance()->SetAchievementMark(false);
                nextLens = next;
                previousLens = !next;
                io.PlaySound(kSelectSound);
                System::ReportMilestone("finder: lens slot %d, lens %d", static_cast<int>(custom->GetSelectedLensSlot()),
                                        static_cast<int>(custom->GetSelectedLens()));
            }
        }
    }
    if (buzzerCooldown > 0)
        return;
    const bool full = charge >= 1.0f;
    bool refuse = false;
    if (m_mode == kFinderModeBurst) {
        if (!(custom->GetBurstVariant() != -1 && full))
            refuse = io.IsActionPressed(kActionBurst) || (!full && io.IsActionPressed(kActionShutter));
    } else {
        const bool lensAttempt = io.IsActionPressed(kActionLensShutter) && custom->IsPartActive(kLensPart);
        if (!full) {
            refuse = io.IsActionPressed(kActionShutter) || lensAttempt;
        } else if (lensAttempt) {
            const int32_t cost = static_cast<int32_t>(custom->GetSelectedLensGaugeCost());
            const PlayerObject* player = GetPlayerObject();
            const int32_t gauge = player != nullptr ? player->GetPsychoGauge() : 0;
            refuse = custom->GetSelectedLens() == -1 || gauge < cost;
        }
    }
    if (refuse && TryRefusalSound(&buzzerCooldown))
        io.PlaySound(kRefusalSound);
}

void FinderState::RecordShotFacts(PlayerObject* player)
{
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    ShotPhotoFacts facts;
    facts.score = score;
    facts.damageSum = damageSum;
    facts.lockCount = lockCount;
    facts.photoKind = photoKind;
    facts.film = custom->GetEquippedFilm();
    facts.lensKind = lensKind;
    facts.playerKind = player->GetCharacterKind();
    facts.subjectId = subjectId;
    facts.subjectType = subject != nullptr ? subject->GetType() : -1;
    facts.chapter = Story::StoryManager::GetInstance()->GetChapter();
    SetShotPlace(&facts, player->GetCharacter());
    facts.rollAngle = roll;
    facts.burstVariant = m_burst.GetVariant();
    facts.burstShotIndex = m_burst.GetShotIndex();
    shotFacts = facts;
}

}  // namespace Game::Player
