// The kind-3 Finder's trigger: a charge starts with the shutter held once
// the charge is full, grows while the shutter stays held and the psycho
// gauge lasts, and fires when the shutter is let go; pressing it before
// the charge is full plays the refusal sound.
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/finder/finder_factors.h"
#include "game/finder/finder_io.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_vibration.h"
#include "game/player/alt_finder_state.h"
#include "game/player/player_object.h"
#include "system/input/vibrate_manager.h"

namespace Game::Player {
namespace {

// A held player may still fire from this camera mode.
constexpr int32_t kAltHeldShotCameraMode = 5;
// Charge points per charging frame: dry, soaked, and the wetness slope.
constexpr float kDryIncrement = 50.0f;
constexpr float kSoakedIncrement = 60.000004f;
constexpr float kWetnessSlope = 0.100000024f;
// The ratio at which a charge starts.
constexpr float kFirstChargeRatio = 0.01f;
// Photo phase kinds of a shot.
constexpr int32_t kAltShotWithEnemies = 2;
constexpr int32_t kAltShotWithoutEnemies = 1;
constexpr uint32_t kAltEnemyFlag = 0x10;

bool AnyEnemyPresent()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next()) {
        if ((character->flags & kAltEnemyFlag) != 0) {
            walk.End();
            return true;
        }
    }
    return false;
}

float ChargeIncrement(float wetness)
{
    if (wetness >= 1.0f)
        return kSoakedIncrement;
    if (wetness > 0.0f)
        return (1.0f + kWetnessSlope * wetness) * kDryIncrement;
    return kDryIncrement;
}

}  // namespace

void AltFinderState::Trigger(PlayerObject* player, float /*step*/)
{
    FinderIo& io = GetFinderIo();
    const float previousRatio = chargeRatio;
    Character::CharacterObject* self = player->GetCharacter();
    const Character::ActLink* link = self != nullptr ? &self->GetActLink() : nullptr;
    playerHeld = IsPlayerHeldByGhost(player);
    const bool locked = link != nullptr && link->holdFlag != 0 && link->attackerSide == 0;
    const bool blocked = playerHeld && Camera::CameraManager::GetCurrentMode() != kAltHeldShotCameraMode;
    enemiesPresent = AnyEnemyPresent();
    shotFired = false;

    if (charging) {
        if (!io.IsActionHeld(kActionShutter) && !blocked && !locked) {
            shotFired = true;
            charging = false;
            chargePoints = 0;
        } else if (chargeRatio < 1.0f && player->GetPsychoGauge() >= kChargeCost) {
            player->SetPsychoGauge(player->GetPsychoGauge() - kChargeCost);
            chargePoints = static_cast<int32_t>(static_cast<float>(chargePoints) +
                                                ChargeIncrement(player->GetWetness()));
            chargeRatio = static_cast<float>(chargePoints) / static_cast<float>(kFullChargePoints);
            if (chargeRatio >= 1.0f) {
                chargeRatio = 1.0f;
                if (previousRatio < 1.0f)
                    io.PlayChargeFullSe();
            }
        }
    } else {
        chargeRatio = 0.0f;
        if (charge >= 1.0f) {
            if (io.IsActionHeld(kActionShutter) && player->GetPsychoGauge() >= kChargeCost) {
                player->SetPsychoGauge(player->GetPsychoGauge() - kChargeCost);
                chargePoints = kChargeCost;
                chargeRatio = kFirstChargeRatio;
                charging = true;
            }
        } else if (buzzerCooldown <= 0 && io.IsActionPressed(kActionShutter)) {
            io.PlayRefusalSe();
            buzzerCooldown = kBuzzerCooldownFrames;
        }
    }
    TickBuzzer(&buzzerCooldown);
    if (shotFired)
        FireShot();
    io.UpdateChargeSound(shotFired ? 0.0f : chargeRatio, previousRatio);
}

void AltFinderState::FireShot()
{
    StartFinderVibration(System::Vibrate::VibrateManager::GetInstance(), FinderVibration::Shot);
    Direction::PhotoPhaseManager::GetInstance()->StartNormal(
        enemiesPresent ? kAltShotWithEnemies : kAltShotWithoutEnemies, false);
    photoPending = true;
    charge = 0.0f;
}

}  // namespace Game::Player
