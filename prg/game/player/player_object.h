// Game::Player::PlayerObject: the work of the player's character, holding
// what is particular to the playable character: its kind (0..3), the
// Finder and whether it is raised, the psycho gauge and the HUD gauge pair,
// life rules, wetness and chill, the collision capsule that pushes the
// player out of walls, the move record of its behaviour trees and a second
// model that follows the player's skeleton (the attached model).
//
// The rest of the game reaches it through the player module below; both
// accessors return null while there is no player.
//
// Thread rules: update thread only (Draw while the update side fills the
// frame record), except that the collision system reads
// the capsule's filter words (written under the capsule's lock) and writes
// the push-out offset through the capsule's user pointer during its step.
#pragma once
#include <cstdint>

#include "character/character_draw.h"
#include "character/character_handle.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/script/script_services.h"
#include "character/work/work_type_descriptor.h"
#include "game/finder/finder_state.h"
#include "game/player/player_act_work.h"
#include "game/player/player_aim.h"
#include "game/player/player_move_record.h"
#include "game/player/player_state_record.h"
#include "qmgl/collision/world/contact_push.h"
#include "system/fade_timer.h"
#include "system/input/stick_shake_detector.h"

namespace qmgl {
class CCamera;
class CCollisionObject;
class CCollisionWorld;
class CG1MModel;
class CModelObject;
class CSafeResource;
class IMemoryAllocator;
}
namespace Graphics {
class RenderFrame;
struct ModelControlTable;
}

namespace Game::Player {

class PlayerObject : public Character::CharacterWork {
public:
    static const Character::WorkTypeDescriptor kDescriptor;

    // Gauge limits.
    static constexpr int32_t kGaugeScale = 10000;
    static constexpr int32_t kHudGauge2Min = 2000;

    PlayerObject(int32_t kind, Character::CharacterObject* character);
    ~PlayerObject() override;

    void Update(const Character::CharacterUpdateContext& context, Character::CharacterObject* character) override;
    // The raised Finder's overlay, the character's default draw, then the
    // attached model into the frame's contact-shadow queue while the
    // character is drawn (opacity above 0, flag bit 0 set).
    void Draw(Graphics::RenderFrame* frame, Character::CharacterObject* character) override;

    Character::CharacterObject* GetCharacter() const { return m_character; }
    int32_t GetCharacterKind() const { return m_kind; }

    // Finder.
    void RaiseFinder();
    void LowerFinder();
    bool IsFinderRaised() const { return m_finderRaised; }
    // Written by the Finder's update each frame: its capture circle holds a
    // target (0 while the Finder is down). The companion steps out of the
    // picture while it is set; with the Finder up it holds the default
    // depth of field off.
    uint8_t GetFinderSubFlag() const { return m_finderSubFlag; }
    void SetFinderSubFlag(uint8_t flag) { m_finderSubFlag = flag; }
    // Raised by the photo phase's frames: the player is drawn for the
    // photo phase.
    void SetPhotoPhaseDraw(bool on) { m_photoPhaseDraw = on; }
    bool IsPhotoPhaseDraw() const { return m_photoPhaseDraw; }
    // The kind's Finder steps with 1/60 s in the collision world and view.
    void UpdateTool(qmgl::CCollisionWorld* const* worldHolder, const qmgl::CCamera* view);
    void SetHudVisible(bool visible);
    void BindHud();
    void ResetHud();
    // Idle while the HUD's life gauge plays no recovery.
    bool IsHudIdle() const;
    // The kind's Finder HUD life gauge plays its recovery.
    void PlayLifeGaugeRecover();
    FinderState& GetFinder() { return m_finder; }
    AltFinderState& GetAltFinder() { return m_altFinder; }
    bool IsSpecialChainActive() const;
    float GetSpecialChainTime() const;
    float GetFinderRollAngle() const { return m_kind == 3 ? 0.0f : m_finder.roll; }
    float GetFinderRollOffset() const { return m_kind == 3 ? 0.0f : m_finder.rollOffset; }
    float GetFinderTotalRoll() const { return m_kind == 3 ? 0.0f : m_finder.totalRoll; }
    void SetFinderRollOffset(float angle);
    // Wraps by pi (not 2 pi) into (-pi, pi), then hands it to the Finder.
    void SetFinderRoll(float angle);
    // The Finder's steering for the first-person camera: only while raised,
    // never for kind 3.
    bool ComputeAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                              const qmgl::CCamera* camera);
    bool GetAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                          const qmgl::CCamera* camera)
    {
        return ComputeAimCorrection(pointA, pointB, view, camera);
    }
    bool IsFinderLockOnMode() const { return m_finder.lockOnMode; }
    int32_t GetCircleDisplayMode() const { return m_finder.circleDisplayMode; }
    void SetCircleDisplayMode(int32_t mode) { m_finder.circleDisplayMode = mode; }
    bool IsFinderAimLocked() const { return m_finder.aimLocked; }
    bool IsFinderCharged() const { return m_kind != 3 && m_finder.charge >= 1.0f; }
    bool IsAltFinderCharged() const { return m_kind == 3 && m_altFinder.charge >= 1.0f; }
    bool IsAltFinderCharging() const { return m_kind == 3 && m_altFinder.charging; }
    bool IsAltFinderShotFired() const { return m_kind == 3 && m_altFinder.shotFired; }
    // What the sensor pass reads of a down or unavailable target: never for
    // kind 3, else the mark event scripts set last (mark E); for kind 3
    // whether a ghost holds the player (the alternative Finder's flag), else
    // false.
    bool GetScriptFlag() const { return m_kind != 3 && script.markE; }
    bool GetAltFinderFlag() const { return m_kind == 3 && m_altFinder.playerHeld; }
    float GetAltFinderChargeRatio() const { return m_kind == 3 ? m_altFinder.chargeRatio : 0.0f; }
    bool IsFinderControlAvailable() const { return m_kind != 3 && m_controlMode; }
    void NotifyFinderHit() { m_finder.suppressLockOnTest = true; }

    // Aim.
    PlayerAim& GetAim() { return m_aim; }
    float GetAimRoll() const { return m_aim.GetRoll(); }
    void AddAimRoll(float angle) { m_aim.AddRoll(angle); }
    const Math::Vector4& GetAimOrigin() const { return m_aim.GetOrigin(); }
    const Math::Vector4& GetAimDirection() const { return m_aim.GetDirection(); }
    void ResetAimInput() { m_aim.ResetInput(); }
    bool GetAimInputFlagA() const { return m_aim.GetInputFlagA(); }
    bool GetAimInputFlagB() const { return m_aim.GetInputFlagB(); }
    bool IsAimInputActive() const { return m_aim.IsInputActive(); }
    // Resets the aim on a rising latch.
    void SetAimResetLatch(bool value);

    // The camera-facing state: plain values that the player's look, sensor
    // and action code fill and the cameras read.
    // The look yaw in radians, kept in [-pi, pi).
    float GetLookYaw() const { return m_lookYaw; }
    // Adds and wraps by one turn into [-pi, pi).
    void AddLookYaw(float angle);
    // The four motion-sensor angles ([0] pitch, [1] yaw) and whether they
    // are live.
    void GetSensorAngles(float out[4]) const;
    void SetSensorAngles(const float angles[4]);
    bool IsSensorActive() const { return m_sensorActive; }
    void SetSensorActive(bool on) { m_sensorActive = on; }
    // The zone camera flag (tighter camera settings): bit 1 of the
    // attribute of the room the character stands in, copied by the update
    // (clear outside every room).
    bool GetZoneCameraFlag() const { return m_zoneCameraFlag; }
    void SetZoneCameraFlag(bool on) { m_zoneCameraFlag = on; }
    // Player code asks the Walk camera for a reset behind the character; the
    // camera clears it.
    bool GetCameraResetRequest() const { return m_cameraResetRequest != 0; }
    void SetCameraResetRequest(uint8_t request) { m_cameraResetRequest = request; }
    // Set by the look action while the look-at camera runs.
    bool IsLookActionActive() const { return m_lookActionActive; }
    void SetLookActionActive(bool on) { m_lookActionActive = on; }
    // The action code is the sense counter under the name the cameras and
    // the player's trees use for it.
    uint8_t GetActionCode() const { return static_cast<uint8_t>(m_senseCounter); }
    void SetActionCode(uint8_t code) { SetSenseCounter(code); }
    bool IsActionCodeInFirstRange() const { return IsSenseBuilding(); }
    bool IsActionCodeAbove34() const { return IsSenseComplete(); }
    bool IsSearchBlocked() const { return m_searchBlocked; }
    void SetSearchBlocked(bool on) { m_searchBlocked = on; }
    // The turn target: the character's forward axis, copied every update
    // unless the view direction is locked.
    const Math::Vector4& GetTurnTarget() const { return m_viewDirection; }
    void SetTurnTarget(const Math::Vector4& direction) { m_viewDirection = direction; }

    // The walk and run playback speeds the player code sets for the movers.
    float GetWalkSpeed() const { return m_walkSpeed; }
    void SetWalkSpeed(float speed) { m_walkSpeed = speed; }
    float GetRunSpeed() const { return m_runSpeed; }
    void SetRunSpeed(float speed) { m_runSpeed = speed; }

    const Math::Vector4& GetViewDirection() const { return m_viewDirection; }
    void SetViewDirection(const Math::Vector4& direction) { m_viewDirection = direction; }
    void SetViewDirectionLocked(bool locked) { m_viewDirectionLocked = locked; }
    bool IsViewDirectionLocked() const { return m_viewDirectionLocked; }
    PlayerMoveRecord& GetMoveRecord() { return m_moveRecord; }

    // Gauges.
    int32_t GetPsychoGauge() const { return m_psychoGauge; }
    int32_t GetMaxPsychoGauge() const { return m_maxPsychoGauge; }
    void SetMaxPsychoGauge(int32_t maximum) { m_maxPsychoGauge = maximum; }
    int32_t SetPsychoGauge(int32_t value);
    int32_t AddPsychoGauge(int32_t amount);
    bool WasPsychoGaugeGained() const { return m_psychoGaugeGained; }
    void SetPsychoGaugeGained(bool gained) { m_psychoGaugeGained = gained; }
    // The psycho gauge is charging, and the player has been discovered: plain
    // flags the HUD passes on (no update step writes them yet).
    bool IsPsychoGaugeCharging() const { return m_psychoGaugeCharging; }
    void SetPsychoGaugeCharging(bool charging) { m_psychoGaugeCharging = charging; }
    bool IsDiscovered() const { return m_discovered; }
    void SetDiscovered(bool discovered) { m_discovered = discovered; }
    static int32_t GetGaugeScale() { return kGaugeScale; }
    int32_t GetHudGauge1() const { return m_hudGauge1; }
    int32_t GetHudGauge2() const { return m_hudGauge2; }
    bool WasHudGauge1Dropped() const { return m_hudGauge1Dropped; }
    bool IsHudGauge1DropPending() const { return m_hudGauge1DropPending; }
    float GetMarkStrength() const { return m_markStrength; }
    int32_t AddHudGauge1(int32_t amount);
    int32_t SetHudGauge1(int32_t value);
    void AddHudGauge2(int32_t amount);
    void SetHudGauge2(int32_t value);

    // Life.
    void TakeDamage(uint32_t amount);
    bool IsLifeLow(float* ratio) const;
    void SetMaxLife(int32_t value);
    bool IsInvulnerable() const { return m_invulnerable; }
    void SetInvulnerable(bool on) { m_invulnerable = on; }

    // Wetness and chill.
    float GetWetness() const { return m_wetness; }
    // Stores the value unclamped; a value that is not finite is ignored.
    void SetWetness(float wetness);
    void SetFullyWet(bool wet) { m_wetness = wet ? 1.0f : 0.0f; }
    // 0 dry; above 0 the level of wetness.
    int32_t GetWetLevel() const { return m_wetLevel; }
    void SetWetLevel(int32_t level) { m_wetLevel = level; }
    // Off to on starts effects 14 and 13 and sound 129; on to off stops
    // the effects and requests act 311 when the current motion has a
    // variant of kind 9, 10, 0 or 1; unchanged stores only.
    void ChangeWetState(bool wet);
    float GetChill() const { return m_chill; }
    void SetChill(float chill) { m_chill = chill; }
    void SetChillDecayRate(float rate) { m_chillDecayRate = rate; }
    void ResetChillDecayRate();
    void SetRainExposure(bool exposed) { m_rainExposure = exposed; }
    // The in-rain flag the rain areas set each step.
    bool IsRainExposed() const { return m_rainExposure; }
    bool IsSaturated() const { return m_saturated; }
    // Wetness that the next update adds: motions add to it, an attack
    // stores its own change (which a grasp then replaces).
    float GetPendingWetness() const { return m_pendingWetness; }
    // An amount that is not finite is ignored.
    void AddPendingWetness(float amount);
    void SetPendingWetness(float amount);
    bool WouldOverflowWetness() const { return !m_saturated && m_pendingWetness + m_wetness > 1.0f; }
    float GetSmoothedWetness() const { return m_smoothedWetness; }
    // The costume's cloth parameter file of dry and wet sets (not owned;
    // null: none).
    void SetClothParameterSet(const uint8_t* data, uint64_t size)
    {
        m_clothParameters = data;
        m_clothParameterSize = data != nullptr ? size : 0;
    }
    const uint8_t* GetClothParameterSet() const { return m_clothParameters; }
    uint64_t GetClothParameterSize() const { return m_clothParameterSize; }

    // Sensing and looking.
    bool IsSensing() const { return m_sensing; }
    bool IsSenseComplete() const { return m_senseCounter >= kSenseComplete; }
    bool IsSenseBuilding() const { return m_senseCounter >= 1 && m_senseCounter < kSenseComplete; }
    void SetSenseCounter(uint8_t count) { m_senseCounter = count; }
    void SetSensing(bool on) { m_sensing = on; }
    // The head-look permission (the head turns towards a look point only
    // while it is on) and the camera-follow state (with no other look
    // point the head looks along the camera view).
    bool IsLookStateSet() const { return m_lookState; }
    void SetLookState(bool on) { m_lookState = on; }
    bool IsCameraFollowSet() const { return m_cameraFollow; }
    void SetCameraFollow(bool on) { m_cameraFollow = on; }
    bool IsLookSuppressed() const { return m_lookSuppressed; }
    void SetLookSuppressed(bool on) { m_lookSuppressed = on; }
    bool IsCameraLookActive() const { return m_cameraLookCounter > 0; }
    bool IsEnemyAlert() const { return m_script.alert != 0 || m_script.alertLastFrame != 0; }
    void RaiseEnemyAlert() { m_script.alert = 1; }
    // The fields animation scripts write (avoid window and taken, enemy
    // alert and its direction) and the motion style; installed as the
    // scripts' player while the player object lives.
    Animation::PlayerScriptState& GetScriptState() { return m_script; }
    // The rest of what her motion columns depend on: the wet level, the
    // search state, the careful step and the action code, as they are now.
    Animation::PlayerColumnState GetMotionColumnState() const;
    // 0 none, 1 enemies present, 2 one near, 3 lingering after the last.
    int32_t GetEnemyPresence() const { return m_enemyPresence; }
    Character::CharacterObject* GetNearestEnemy() const { return m_nearestEnemy; }
    // What the last attack left: the horizontal direction from the attacker
    // and its code, whose kind bits (0x100 light, 0x200 heavy, 0x400
    // knock-down, 0x1000000 drenching, 0x800, 0x1000 and 0x4000 the damage
    // motion) the damage check and the damage acts read.
    const Math::Vector4& GetHitDirection() const { return m_hitDirection; }
    void SetHitDirection(const Math::Vector4& direction) { m_hitDirection = direction; }
    int32_t GetAttackCode() const { return m_attackCode; }
    void SetAttackCode(int32_t code) { m_attackCode = code; }
    // Selects style variants of the player's motions (1, 2, 3 and 5 have
    // some); the motion keys' column choice reads it from the script state.
    int32_t GetMotionStyle() const { return m_script.motionStyle; }
    void SetMotionStyle(int32_t style) { m_script.motionStyle = style; }
    // The act work state the player's act work update keeps.
    int32_t GetActWorkState() const { return m_actWorkState; }
    int32_t GetPreviousActWorkState() const { return m_previousActWorkState; }
    void SetActWorkState(int32_t state)
    {
        m_previousActWorkState = m_actWorkState;
        m_actWorkState = state;
    }
    // While set, Finder shots score 0 (a story event switches it).
    bool IsScoreSuppressed() const { return m_scoreSuppressed; }
    void SetScoreSuppressed(bool on) { m_scoreSuppressed = on; }
    // The character the player's attention follows (null when none or gone).
    Character::CharacterObject* GetAttentionTarget() const { return m_attentionTarget.character; }
    float GetAttentionTimer() const { return m_attentionTimer; }
    float GetSpeedFactor() const;
    // While sensing: 1 - half the move state's blend value; else 1.
    float GetSensingSpeedFactor() const;
    bool IsSearchAlert() const;
    bool IsMotionLocked() const;
    // Type 1 in motion 540 or type 3 in motion 526, of its own set.
    bool IsInDownFinderMotion() const;
    // Motion 16, 18 or 20 from the set of a character of type 69; motion
    // 21, 23 or 25 from that of type 70.
    bool IsInDownMotionOfSetA() const;
    bool IsInDownMotionOfSetB() const;
    // The names the player's trees use for the tests above.
    bool IsWeakened(float* ratio = nullptr) const { return IsLifeLow(ratio); }
    bool IsInMotion540() const { return IsInDownFinderMotion(); }
    bool IsInMotionSet69() const { return IsInDownMotionOfSetA(); }
    bool IsInMotionSet70() const { return IsInDownMotionOfSetB(); }
    // Not lying face up, and the wetness with what is pending beyond 1.
    bool IsDrenched() const { return actWork.faceUpGround == 0 && m_wetness + m_pendingWetness > 1.0f; }
    // The move record's basis becomes the inverse of the active view and
    // its direction the normalised stick; nothing without a view.
    void LatchCameraBasis(const Math::Vector4& stick) { m_moveRecord.SetBasisFromCamera(stick); }

    // The slow-sound state byte: while set the game sound lowers the pitch
    // of the characters' ambient loops.
    uint8_t GetSlowSoundState() const { return m_slowSound; }
    void SetSlowSoundState(uint8_t state) { m_slowSound = state; }

    bool GetControlMode() const { return m_controlMode; }
    void SetControlMode(bool on) { m_controlMode = on; }
    // The second control flag, read with the control mode when a door touch
    // hands the player back; no step writes it yet.
    bool GetSecondControlFlag() const { return m_secondControlFlag; }
    void SetSecondControlFlag(bool on) { m_secondControlFlag = on; }
    // The control countdown is the camera-look counter: the update's
    // camera-look step holds it at 15 while the running camera is steered
    // by the pad (or while it stays engaged with nothing to end it) and
    // counts it down while a motion of kind 1 plays without the pad on the
    // camera, or one of kind 15; under control while it is above 0.
    static constexpr int32_t kControlCountdownStart = 15;
    bool IsUnderControl() const { return m_cameraLookCounter > 0; }
    int32_t GetControlCountdown() const { return m_cameraLookCounter; }
    void SetControlCountdown(int32_t frames) { m_cameraLookCounter = frames; }
    bool GetFlashlightEnabled() const { return m_flashlightEnabled; }
    void SetFlashlightEnabled(bool on) { m_flashlightEnabled = on; }
    bool IsMotionBusy() const { return m_motionBusy; }
    void SetMotionBusy(bool on) { m_motionBusy = on; }
    int32_t GetStageId() const { return m_stageId; }
    void SetStageId(int32_t id) { m_stageId = id; }

    const Math::Vector4& GetRespawnPoint() const { return m_respawnPoint; }
    bool IsRespawnPointValid() const { return m_respawnValid; }
    // Null clears the valid flag.
    void SetRespawnPoint(const Math::Vector4* point);

    // Collision capsule. Attach answers false, holding neither capsule nor
    // world, when the capsule cannot be made.
    bool AttachToCollisionWorld(qmgl::CCollisionWorld* const* worldHolder, const Math::Vector4& position);
    void UpdateCapsule();
    qmgl::CCollisionObject* GetCapsule() const { return m_capsule; }
    // The world's push-normal group widens this record at every contact of
    // the capsule (the capsule's user pointer); the push-out is its net
    // per axis, the most positive push plus the most negative.
    Collision::ContactPushRecord& GetPushRecord() { return m_push; }
    Math::Vector4 GetPushOut() const;
    void SetExtraPushOut(const Math::Vector4& offset) { m_extraPushOut = offset; }
    // Off: the capsule no longer moves her (event scripts switch it).
    void SetCapsuleFollow(bool on) { m_capsuleFollow = on; }

    // A model object made from `modelData` in the character arena replaces
    // the attached model (null: none). Every update it takes the joint
    // matrices of the ids both skeletons map and steps with the update.
    void SetAttachedModel(qmgl::CG1MModel* modelData);
    qmgl::CModelObject* GetAttachedModel() const { return m_attachedModel; }

    // The resource the in-game scene hands over when the player is placed,
    // with the player's position then, which becomes the home position. The
    // player object holds a reference (the previous one is let go) until
    // the next attach or its end; null holds nothing.
    void AttachResource(qmgl::CSafeResource* resource, const Math::Vector4& position);
    qmgl::CSafeResource* GetAttachedResource() const { return m_attachedResource; }

    // State record. Apply refuses a record it cannot take whole.
    bool ApplyState(const PlayerStateRecord& record);
    void CaptureState(PlayerStateRecord* out) const;

    // The camera item's fade (see RaiseFinder and LowerFinder).
    const System::FadeTimer& GetCameraItemFade() const { return m_cameraItemFade; }
    // The camera item's wish to show while the Finder is down; Update shows
    // it with a fade.
    void SetCameraItemRequest(bool on) { m_cameraItemRequest = on; }
    bool IsCameraItemShown() const { return m_cameraItemShown; }
    bool GetPlacementFlag() const { return m_placementFlag; }

    // State values the character's overlay choice and its motion events
    // read (set by the player's scripts).
    uint8_t sideFlag = 0;
    float sideValue = 0.0f;                  // signed
    float overrideLevel = -1.0f;             // -1: none
    float conditionLevels[3] = {0.0f, 0.0f, 0.0f};  // A, B, C, 0 to 1
    uint8_t dodgeHintShown = 0;
    Math::Vector4 dodgeHintDirection{0.0f, 0.0f, 0.0f, 0.0f};
    // The hit volume thrown objects test against: a vertical cylinder on
    // the character's position, taken from her capsule while she has one
    // (radius 0: none).
    float hitVolumeRadius = 0.0f;
    float hitVolumeHeight = 0.0f;
    // The facing choice's inputs (set by the input and action code) and its
    // results (UpdatePlayerFacing).
    Math::Vector4 stickVector{0.0f, 0.0f, 0.0f, 0.0f};  // in the view's frame
    Math::Vector4 storedFacing{0.0f, 0.0f, 1.0f, 0.0f};
    int32_t actionTimer = 0;
    uint8_t inputFacing = 0;
    uint8_t facingSet = 0;
    Math::Vector4 facingTarget{0.0f, 0.0f, 1.0f, 0.0f};
    // What the player's trees keep between frames (the story events'
    // conditions read its facings and Finder-view flag); the action bits of
    // the current motion; the Finder-state mark.
    PlayerActWork actWork;
    uint32_t actionBits = 0;
    uint8_t finderStateMark = 0;
    const Math::Vector4& GetFacing() const { return actWork.facing; }
    const Math::Vector4& GetBodyFacing() const { return actWork.bodyFacing; }
    bool GetFinderViewFlag() const { return actWork.finderViewFlag != 0; }
    // The careful step: action 45 held while not running (type 5 also dry
    // and above a tenth of her life), written by the sense step.
    bool GetAction45Flag() const { return actWork.carefulFlag != 0; }
    bool IsCareful() const { return actWork.carefulFlag != 0; }
    // Her dodge: the avoid window her dodge motions' scripts open, and avoid
    // taken, which an attack window sets when it finds the window open and
    // so lets her pass unhurt; her script's end clears both. Either opens
    // the evade, which turns her against the enemy-alert direction: the
    // accepting attack window raises the alert from the attacker.
    bool IsAvoidWindowSet() const { return m_script.avoid != 0; }
    bool IsAvoidTaken() const { return m_script.avoidTaken != 0; }
    void TakeAvoid() { m_script.avoidTaken = 1; }
    bool IsEvadeWindowOpen() const { return m_script.avoid != 0 || m_script.avoidTaken != 0; }
    const Math::Vector4& GetEvadeDirection() const { return m_script.alertDirection; }
    void SetFacingSet(bool on) { facingSet = on ? 1 : 0; }

    // What the event scripts set on the player and keep for themselves
    // (the display mode goes to the motion style and the chill decay rate,
    // mark B to the score switch, mark D to the capsule follow switch).
    struct ScriptState {
        bool markA = false;
        bool markC = false;
        bool markE = false;
        bool fullWet = false;  // the encounter chance's full wet factor while set
        float sign = 1.0f;     // +1 or -1
        // The guide point the player object offers: the guide (and the
        // sense action through it) turns towards it while it is valid.
        bool pointValid = false;
        Math::Vector4 point{0.0f, 0.0f, 0.0f, 0.0f};
    };
    ScriptState script;

private:
    static constexpr int32_t kSenseComplete = 35;

    // The maximum life the difficulty gives this kind.
    int32_t DifficultyMaxLife() const;
    void PlaceCapsule();
    void ReleaseCapsule();
    void RequestRaisedCamera();
    void UpdateChill(float step);
    void UpdateExpression();
    void UpdateKind3Gauges(float step);
    // The reduced update of a character driven from outside.
    void UpdateExternallyControlled(const Character::CharacterUpdateContext& context);
    // The flashlight and the spiritual light; `full` adds what only the
    // full update writes (the flashlight's shown and lit flags).
    void UpdateLights(bool full);
    void UpdateCameraItem();
    void UpdateAttention(float step);
    void SetAttentionTarget(Character::CharacterObject* target);
    void UpdateAttachedModel(float step);
    void ReleaseAttachedModel();
    // The wetness and costume parts (player_wetness.cpp) and the player's
    // attention (player_attention.cpp), at their places in the update.
    void UpdateEnemyPresence(float step);
    void UpdateWetness(float step);
    void UpdateLifeDrain();
    void UpdateWetMaterials();
    void UpdateFootwear();
    void UpdateCameraLook();
    void UpdateSenseAction();
    // The sense action's abort and release: the sense sound and the held
    // loop stop once the counter has run.
    void StopSenseSounds();
    void UpdateLookAt();
    // The move state's view of her (wet, sped up), refreshed and installed
    // before the moves of this update run and again once the placement flag
    // is known.
    void PublishMoveFlags();
    // The wet level's end: effects 14 and 13 stop and act 311 is asked for
    // when the current motion has a variant of kind 9, 10, 0 or 1.
    void EndWetLevel();
    // Tells a change of her hit points since the last update, and her death.
    void ReportLife();

    int32_t m_kind;
    Character::CharacterObject* m_character;
    // The hit points last told; none before her first update.
    static constexpr int32_t kLifeNotTold = INT32_MIN;
    int32_t m_toldLife = kLifeNotTold;
    qmgl::IMemoryAllocator* m_attachedAllocator = nullptr;
    qmgl::CModelObject* m_attachedModel = nullptr;
    const Graphics::ModelControlTable* m_attachedOps = nullptr;
    qmgl::CSafeResource* m_attachedResource = nullptr;
    PlayerAim m_aim;
    FinderState m_finder;
    AltFinderState m_altFinder;
    bool m_capsuleFollow = true;
    qmgl::CCollisionWorld* m_world = nullptr;
    qmgl::CCollisionObject* m_capsule = nullptr;
    Collision::ContactPushRecord m_push{};
    Math::Vector4 m_extraPushOut{};
    PlayerMoveRecord m_moveRecord;
    Math::Vector4 m_viewDirection{};
    bool m_viewDirectionLocked = false;
    float m_walkSpeed = 1.0f;
    float m_runSpeed = 1.0f;
    bool m_lookSuppressed = false;
    bool m_finderRaised = false;
    bool m_photoPhaseDraw = false;
    bool m_aimResetLatch = false;
    bool m_flashlightEnabled = true;
    bool m_motionBusy = false;
    bool m_controlMode = true;
    bool m_secondControlFlag = false;
    int32_t m_maxPsychoGauge = kGaugeScale;
    int32_t m_psychoGauge = kGaugeScale;
    bool m_psychoGaugeGained = false;
    bool m_psychoGaugeCharging = false;
    bool m_discovered = false;
    int32_t m_hudGauge2 = kGaugeScale;
    int32_t m_hudGauge1 = kGaugeScale;
    float m_markStrength = 1.0f;
    bool m_hudGauge1Dropped = false;
    bool m_hudGauge1DropPending = false;
    bool m_sensing = false;
    int32_t m_stageId = 0;
    float m_wetness = 0.0f;
    float m_previousWetness = 0.0f;
    float m_dryingRate = 0.005f;
    float m_smoothedWetness = 0.0f;
    float m_chill = 0.0f;
    float m_chillDecayRate = 0.1f;
    float m_pendingWetness = 0.0f;
    bool m_saturated = false;
    bool m_previousWetLevel = false;
    int32_t m_wetLevel = 0;
    uint8_t m_finderSubFlag = 0;
    float m_drainAccumulator = 0.0f;
    Math::Vector4 m_hitDirection{};
    int32_t m_attackCode = 0;
    Character::CharacterHandle m_attentionTarget;
    float m_attentionTimer = 0.0f;
    int32_t m_actWorkState = 6;
    int32_t m_previousActWorkState = 6;
    int32_t m_enemyPresence = 0;
    float m_presenceLinger = 0.0f;
    Character::CharacterObject* m_nearestEnemy = nullptr;
    Animation::PlayerScriptState m_script;
    int32_t m_cameraLookCounter = 0;
    int32_t m_senseCounter = 0;
    Math::Vector4 m_respawnPoint{};
    bool m_respawnValid = false;
    const uint8_t* m_clothParameters = nullptr;
    uint64_t m_clothParameterSize = 0;
    bool m_lookState = false;
    bool m_cameraFollow = false;
    bool m_placementFlag = false;
    bool m_invulnerable = false;
    bool m_rainExposure = false;
    bool m_cameraItemShown = false;
    bool m_cameraItemRequest = false;
    bool m_scoreSuppressed = false;
    uint8_t m_slowSound = 0;
    float m_lookYaw = 0.0f;
    float m_sensorAngles[4] = {};
    bool m_sensorActive = false;
    bool m_zoneCameraFlag = false;
    uint8_t m_cameraResetRequest = 0;
    bool m_lookActionActive = false;
    bool m_searchBlocked = false;
    Character::PlayerMoveFlags m_moveFlags;
    bool m_movesWet = false;  // what the record said when last published
    bool m_inWater = false;   // the move state's water when last told
    System::Input::StickShakeDetector m_stickGesture;
    System::FadeTimer m_cameraItemFade{};
};

// The player module: the one player character of the game.
// Null without a player character or when its work is not a player object.
PlayerObject* GetPlayerObject();
// The same test, and null also when the work pointer itself is null.
Character::CharacterObject* GetPlayerCharacter();
PlayerObject* GetPlayerObjectOf(const Character::CharacterObject* character);
// Makes `character` the player character and gives it a new player object
// (replacing its work). Null when the allocation fails (the work is empty).
PlayerObject* CreatePlayerObject(int32_t kind, Character::CharacterObject* character);
PlayerObject* CreatePlayerObject(int32_t kind, const Character::CharacterHandle& character);
void ClearPlayerCharacter();
// Kinds 0..3 are types 1, 4, 3, 5; other kinds 0, other types -1.
int32_t GetPlayableCharacterType(int32_t kind);
int32_t GetPlayableIndex(int32_t type);
// False when nothing was applied (no record, no player, or refused).
bool ApplyPlayerState(const PlayerStateRecord* record);
// The same on the character of `character`, when its work is a player object.
bool ApplyPlayerState(const Character::CharacterHandle& character, const PlayerStateRecord* record);
void CapturePlayerState(PlayerStateRecord* out);

// The expression mode of a character (0 until one is set), kept here per
// character: the model classes carry no expression mode of their own, and
// nothing but the player's update reads it. The blend is not kept.
int32_t GetExpressionMode(const Character::CharacterObject* character);
void SetExpressionMode(Character::CharacterObject* character, int32_t mode, float blend);
int32_t GetExpressionChangeCount();
// Drops what is kept for a character that goes.
void ForgetExpression(const Character::CharacterObject* character);

}  // namespace Game::Player
