// Where the player's attention goes: the enemy presence scan with its
// linger after the last enemy (which also ends the drenched state), the
// camera-look counter, the sense action (hold the sense button to turn
// towards a sensed presence, longer to look at it with the Lookat camera)
// and the target of the head's look-at control they add up to.
#include <cmath>

#include "character/character_manager.h"
#include "game/player/player_guidance.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_gaze.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "game/story/story_player_values.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::Player {
namespace {

// Characters the scan counts: enemies, unless marked as not counting.
constexpr uint32_t kPresenceEnemyFlag = 0x10;
constexpr uint32_t kPresenceIgnoredFlag = 0x4;
// Closer than this an enemy is near.
constexpr float kNearEnemyDistance = 500.0f;
// Seconds the presence lingers after the last enemy.
constexpr float kPresenceLinger = 1.0f;
// Presence values.
constexpr int32_t kPresenceNone = 0;
constexpr int32_t kPresenceSeen = 1;
constexpr int32_t kPresenceNear = 2;
constexpr int32_t kPresenceLingering = 3;
// The player type that notices enemies by their act mode, and those modes.
constexpr int32_t kModeSensingType = 5;
constexpr int32_t kEnemyWatching = 1;
constexpr int32_t kEnemyEngaged = 2;

// Game actions: sense, cancel the camera look, reset the move record's
// sub-state, sensing hold (the careful step).
constexpr int32_t kActionSense = 37;
constexpr int32_t kActionCancelCameraLook = 38;
constexpr int32_t kActionResetSubState = 39;
constexpr int32_t kActionSensingHold = 45;
// The sense counter: started from 1, turned at 15.
constexpr int32_t kSenseTurned = 15;
// The act of the sense turn.
constexpr int32_t kSenseTurnAct = 393;
// The sense sound: its id, its share of the default volume, its keys and
// the fade it stops with.
constexpr int32_t kSenseSound = 128;
constexpr float kSenseSoundVolume = 0.9f;
constexpr int32_t kSenseSoundKey = 0x800001;
constexpr uint32_t kSenseSoundFadeMs = 500;
// Type 5 cannot sense at this share of its life or below.
constexpr float kSenseLifeShare = 0.1f;
// The head looks this far along the camera's view.
constexpr float kCameraLookDistance = 2000.0f;
// The companion is looked at within this distance.
constexpr float kBuddyLookDistance = 1000.0f;

float Distance(const Math::Vector4& a, const Math::Vector4& b) { return std::sqrt(Math::Vector3LengthSquared(a - b)); }

bool ActionPressed(int32_t action) { return Camera::IsCameraActionPressed(action); }
bool ActionHeld(int32_t action) { return Camera::IsCameraActionHeld(action); }

const Touchmode::TouchmodeManager* Touch() { return Touchmode::TouchmodeManager::GetInstance(); }

bool TouchOffersPoint()
{
    const Touchmode::TouchmodeManager* touch = Touch();
    return touch != nullptr && touch->HasTouchCandidate() != 0;
}

}  // namespace

void PlayerObject::UpdateEnemyPresence(float step)
{
    const int32_t previous = m_enemyPresence;
    m_nearestEnemy = nullptr;
    int32_t count = 0;
    const bool modeSensing = m_character->GetType() == kModeSensingType;
    const Math::Vector4& position = m_character->GetWorldMatrix().r[3];
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        if ((c->flags & kPresenceEnemyFlag) == 0 || (c->flags & kPresenceIgnoredFlag) != 0)
            continue;
        if (modeSensing) {
            if (c->sneakMode == kEnemyWatching && m_enemyPresence == kPresenceNone)
                m_enemyPresence = kPresenceSeen;
            else if (c->sneakMode == kEnemyEngaged)
                m_enemyPresence = kPresenceNear;
        } else if (Distance(c->GetWorldMatrix().r[3], position) < kNearEnemyDistance) {
            m_enemyPresence = kPresenceNear;
        } else if (count == 0) {
            m_enemyPresence = kPresenceSeen;
        }
        m_presenceLinger = kPresenceLinger;
        // The last one counted, not the closest.
        m_nearestEnemy = c;
        ++count;
    }
    if (count != 0)
        return;
    if (previous == kPresenceSeen || previous == kPresenceNear) {
        m_enemyPresence = kPresenceLingering;
    } else if (m_enemyPresence == kPresenceLingering && m_presenceLinger > 0.0f) {
        if (!System::Input::IsAnyInputLocked())
            m_presenceLinger -= step;
        if (m_presenceLinger <= 0.0f && m_wetLevel != 0) {
            EndWetLevel();
            m_presenceLinger = 0.0f;
        }
    } else {
        m_enemyPresence = kPresenceNone;
    }
}

// The player's head follows the camera while the pad steers it; a counter
// above 0 stays engaged until a kind-1 motion without a pad-steered camera
// (or a kind-15 motion) lets it run down. The same counter tells the
// companion that the player is under control.
void PlayerObject::UpdateCameraLook()
{
    const Character::CharacterAnimationObject& anim = m_character->animation;
    const bool steered = Camera::CameraManager::IsRunningManualControl();
    bool engaged = m_cameraLookCounter > 0;
    if (ActionPressed(kActionCancelCameraLook) || m_lookSuppressed || anim.IsMotionKind2()) {
        engaged = false;
        m_cameraLookCounter = 0;
    } else if (anim.IsMotionKind1() && !steered) {
        engaged = false;
    } else if (anim.IsMotionKind15()) {
        engaged = false;
    } else if (steered) {
        engaged = true;
    }
    if (Camera::CameraManager::IsRunningEventCamera())
        m_cameraLookCounter = 0;
    else if (engaged)
        m_cameraLookCounter = kControlCountdownStart;
    else if (m_cameraLookCounter > 0)
        --m_cameraLookCounter;
}

void PlayerObject::StopSenseSounds()
{
    if (m_senseCounter <= 0)
        return;
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    se.StopSeByKeyPair(kSenseSoundKey, kSenseSound, kSenseSoundFadeMs);
    se.EndHeldLoop();
    m_sensing = false;
}

void PlayerObject::UpdateSenseAction()
{
    Character::CharacterObject& c = *m_character;
    const Character::CharacterAnimationObject& anim = c.animation;
    const bool modeSensing = c.GetType() == kModeSensingType;
    // Type 5 can neither sense nor step carefully while drenched or at a
    // tenth of her life.
    const bool fit = !modeSensing || (m_wetLevel == 0 && static_cast<float>(c.hitPoints) >
                                                             static_cast<float>(c.maxHitPoints) * kSenseLifeShare);
    const bool sensingHeld = ActionHeld(kActionSensingHold);
    m_sensing = m_moveRecord.GetSubState() < 0 && fit && sensingHeld;
    // The careful step holds the same action while she is not running; the
    // trees and the motion columns read it from the next frame on.
    const bool wasCareful = actWork.carefulFlag != 0;
    actWork.carefulFlag = fit && sensingHeld && actWork.runCounter < 0 ? 1 : 0;
    if (actWork.carefulFlag != 0 && !wasCareful)
        System::ReportMilestone("player: careful step");

    const bool pressed = ActionPressed(kActionSense);
    const Touchmode::TouchmodeManager* touch = Touch();
    const bool abort = (anim.IsMotionKind2() && !pressed) || anim.IsMotionKind6To8Or13To14() ||
                       (modeSensing && m_psychoGauge <= 0) || m_finderRaised ||
                       (touch != nullptr && touch->IsActive()) || System::Input::IsTouchModeInputLocked() ||
                       anim.IsMotionKind15();
    const bool lookatRunning = Camera::CameraManager::GetCurrentMode() == Camera::kCameraModeLookat;
    if (abort) {
        if (lookatRunning)
            Camera::CameraManager::EndMode(Camera::kCameraModeLookat, false, true);
        StopSenseSounds();
        m_senseCounter = 0;
        m_lookActionActive = false;
        return;
    }

    const bool held = ActionHeld(kActionSense) && !pressed;
    Character::GuideResult target;
    // Looked for only when a step below would use it.
    auto found = [&target] { return Character::FindGuideDirection(&target); };
    if (m_senseCounter < kSenseComplete && !TouchOffersPoint() && pressed && found()) {
        ++m_senseCounter;
        if (anim.IsMotionKind2() && Camera::CameraManager::GetCurrentMode() == Camera::kCameraModeRun)
            Camera::CameraManager::EndMode(Camera::kCameraModeRun, false, true);
        Sound::SePlayParam param;
        param.volume *= kSenseSoundVolume;
        Sound::GameSoundManager::GetSeManager().PlaySe(kSenseSound, param, kSenseSoundKey, kSenseSound);
        return;
    }
    const Math::Vector4& position = c.GetWorldMatrix().r[3];
    auto lookPoint = [&position, &target] {
        return Math::Vector4{position.x + target.direction.x * target.distance,
                             position.y + target.direction.y * target.distance,
                             position.z + target.direction.z * target.distance,
                             position.w + target.direction.w * target.distance};
    };
    if (m_senseCounter >= 1 && m_senseCounter <= kSenseTurned && held && found()) {
        if (++m_senseCounter == kSenseTurned) {
            m_lookSuppressed = true;
            Character::CharacterObject::RequestAct(&c, kSenseTurnAct);
            c.moveState.SetDirection(Math::Vector4{target.direction.x, 0.0f, target.direction.z, 0.0f});
            Camera::CameraManager::SetLookPoint(lookPoint());
            m_viewDirection = target.direction;
        }
        return;
    }
    if (m_senseCounter > kSenseTurned && held && found()) {
        ++m_senseCounter;
        const Math::Vector4 point = lookPoint();
        Camera::CameraManager::SetLookPoint(point);
        c.lookAt.SetTargetPoint(point, 0);
        m_viewDirection = target.direction;
        if (m_senseCounter >= kSenseComplete) {
            // The look action holds while its Lookat camera runs; the
            // release and the aborts end both.
            m_lookActionActive = true;
            if (!lookatRunning) {
                Camera::CameraRequest request;
                request.InitLookatManagerTarget(true, true);
                Camera::CameraManager::PostRequest(request);
            }
            m_sensing = true;
            m_senseCounter = kSenseComplete;
        }
        return;
    }
    // Released, or nothing left to sense.
    if (lookatRunning)
        Camera::CameraManager::EndMode(Camera::kCameraModeLookat, true, false);
    m_lookActionActive = false;
    StopSenseSounds();
    if (ActionPressed(kActionResetSubState) && m_moveRecord.GetSubState() < 0)
        m_moveRecord.SetSubState(0);
    m_senseCounter = 0;
}

void PlayerObject::UpdateLookAt()
{
    Character::CharacterObject& c = *m_character;
    Character::LookAtControl& look = c.lookAt;
    if (c.animation.IsMotionKind15()) {
        look.ClearTarget(0, false);
        return;
    }
    if (m_nearestEnemy != nullptr &&
        (SearchObject::HasBlockingTarget() ||
         (c.GetType() == kModeSensingType && SearchObject::HasAlertedTarget()))) {
        look.SetTargetCharacter(m_nearestEnemy, -1, 0);
        return;
    }
    if (m_senseCounter >= kSenseComplete)
        return;
    if (TouchOffersPoint()) {
        look.SetTargetPoint(Touch()->GetTouchCandidatePoint(), 0);
        return;
    }
    if (m_cameraLookCounter > 0) {
        if (const qmgl::CCamera* view = Camera::CameraManager::GetActiveView()) {
            look.SetTargetPoint(Camera::GazePointAlongView(*view, kCameraLookDistance), 0);
            return;
        }
    }
    Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    if (c.animation.IsMotionKind0Or10() && buddy != nullptr &&
        Distance(buddy->GetWorldMatrix().r[3], c.GetWorldMatrix().r[3]) < kBuddyLookDistance) {
        look.SetTargetCharacter(buddy, -1, 0);
        return;
    }
    look.ClearTarget(0, false);
}

}  // namespace Game::Player
