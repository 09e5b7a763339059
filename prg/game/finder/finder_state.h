// Game::Player::FinderState: the Finder of player kinds 0..2 (the
// alternative Finder of kind 3 is Game::Player::AltFinderState, included
// here for the callers that reach both through this header).
//
// FinderState is the viewfinder while it is up: the charge of the next shot,
// the chain of special shots, the trigger (shutter, lens shutter, delayed
// shots in mode 1, bursts in mode 2, the lock-on), the list of ghosts in the
// frame with their factors, the frame geometry, the time scale, the
// vibration, the view tint and the photograph of every shot. The player
// object constructs it with itself and calls Update once per update step.
// Modes: 0 standard, 1 delayed, 2 burst, 3 as 0.
//
// The pad and the sounds go through FinderIo (finder_io.h). The Finder
// also counts the calls the player object makes (FinderCallRecord).
//
// Thread rules: update thread only. Circles are destroyed under the layout
// system's mutex, because their HUD displays are read on the render side.
#pragma once
#include <cstdint>
#include <vector>

#include "game/finder/finder_burst.h"
#include "game/finder/finder_frame_area.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/finder/finder_target_entry.h"
#include "game/player/alt_finder_state.h"

namespace Graphics {
class RenderFrame;
}
namespace Layout {
class MainFinderLayout;
}
namespace Math {
struct Vector4;
}
namespace qmgl {
class CCamera;
class CCollisionWorld;
class IMemoryAllocator;
}  // namespace qmgl
namespace Game::Battle {
class TargetEntry;
}
namespace Item {
struct FragmentTarget;
}
namespace Game::HintSubject {
struct HintPoint;
struct HintSubPoint;
}  // namespace Game::HintSubject

namespace Game::Player {

class PlayerObject;
class TargetCircleBase;
class NormalCharacterTargetCircle;
class SlowCharacterTargetCircle;
class NormalFragmentTargetCircle;
class SlowFragmentTargetCircle;
class SolidTargetCircle;

// Game actions the Finder reads.
constexpr int32_t kActionShutter = 22;
constexpr int32_t kActionLensShutter = 24;
constexpr int32_t kActionNextFilm = 25;
constexpr int32_t kActionPreviousFilm = 26;
constexpr int32_t kActionNextLens = 27;
constexpr int32_t kActionPreviousLens = 28;
constexpr int32_t kActionLockOn = 36;
constexpr int32_t kActionBurst = 54;
// Finder modes.
constexpr int32_t kFinderModeStandard = 0;
constexpr int32_t kFinderModeDelayed = 1;
constexpr int32_t kFinderModeBurst = 2;
// The distance that stands for "no target".
constexpr float kNoTargetDistance = 1300.0f;

// The calls the player object makes on the ordinary Finder, counted, and
// the HUD and visibility values it sets.
struct FinderCallRecord {
    void OnRaised() { ++raisedCalls; }
    void OnLowered() { ++loweredCalls; }
    void Update(PlayerObject* player, qmgl::CCollisionWorld* const* world, const qmgl::CCamera* view,
                float step)
    {
        (void)player;
        (void)world;
        (void)view;
        lastStep = step;
        ++updateCalls;
    }
    // The Finder's share of the player's draw while it is raised.
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame)
    {
        (void)player;
        (void)frame;
        ++overlayCalls;
    }
    void SetHudVisible(bool visible) { hudVisible = visible; }
    void BindHud() { hudBound = true; }
    void ResetHud() { ++hudResets; }

    bool hudVisible = false;
    bool hudBound = false;
    int32_t hudResets = 0;
    int32_t raisedCalls = 0;
    int32_t loweredCalls = 0;
    int32_t updateCalls = 0;
    int32_t overlayCalls = 0;
    float lastStep = 0.0f;
};

class FinderState : public FinderCallRecord {
public:
    FinderState();
    ~FinderState();
    FinderState(const FinderState&) = delete;
    FinderState& operator=(const FinderState&) = delete;

    void OnRaised();
    void OnLowered();
    // The in-game scene's photo-phase flag, handed to the HUD's per-frame
    // update under the layout lock; the photo rating starts its bonus phase
    // when it goes from true to false.
    void SetHudVisible(bool visible);
    // The HUD layout becomes the Finder HUD of the mission kind (null
    // while it is not loaded).
    void BindHud();
    // The HUD draws nothing until the next update with the Finder up.
    void ResetHud();
    // Idle unless the HUD's life gauge plays its recovery (true without a
    // HUD); the revive waits on it.
    bool IsHudIdle() const;
    void PlayLifeGaugeRecover();
    // The per-frame work; nothing without a player object.
    void Update(PlayerObject* player, qmgl::CCollisionWorld* const* world, const qmgl::CCamera* view, float step);
    // The trigger: lock-on, shutter, lens shutter, delayed shots and bursts,
    // film and lens switching and the refusal sound.
    void UpdateTargetsAndTrigger(PlayerObject* player, float step);
    // Rebuilds the target list from the circle lists (normal and slow).
    void BuildTargetList(PlayerObject* player, const qmgl::CCamera* view);
    void BuildSlowTargetList(const qmgl::CCamera* view);
    // The circle upkeep of the raised frame (normal and slow lists).
    void UpdateTargetCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view);
    void UpdateSlowCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                           float step);
    // The grade of the frame, and the shot itself in a frame that fires.
    void EvaluateShot(PlayerObject* player, bool shutterFired, qmgl::CCollisionWorld* world,
                      const qmgl::CCamera* view);
    // The range ability (the burst one in mode 2), 100 less while wet.
    float GetFinderRange(const PlayerObject* player) const;
    // Destroys every circle of the five lists.
    void ClearTargetCircles();

    // A new circle appended to its list (from the game arena); null when
    // the arena has no room.
    NormalCharacterTargetCircle* AddCharacterCircle(Character::CharacterObject* character,
                                                    Battle::TargetEntry* entry);
    SlowCharacterTargetCircle* AddSlowCharacterCircle(Character::CharacterObject* character,
                                                      Battle::TargetEntry* entry);
    NormalFragmentTargetCircle* AddFragmentCircle(Item::FragmentTarget* fragment, float weight, bool large);
    SlowFragmentTargetCircle* AddSlowFragmentCircle(Item::FragmentTarget* fragment, float weight);
    SolidTargetCircle* AddHintCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint);

    // 0 normal, 1 delayed shutter, 2 burst, 3 the alternative Finder's.
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void SetRoll(float angle)
    {
        roll = angle;
        totalRoll = roll + rollOffset;
    }
    void SetRollOffset(float angle)
    {
        rollOffset = angle;
        totalRoll = roll + rollOffset;
    }
    // The Finder's share of the player's draw: first the photograph of a
    // shot taken since the last draw (QueuePhotograph), then the filaments,
    // and the view's blend while the frame animation runs.
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame);
    // With a shutter or burst shot: the record keeps until drawn, and with a
    // player the photo of the shot is queued on it. True when queued.
    bool QueuePhotograph(PlayerObject* player, bool shutterFired, bool burstShotFired, Graphics::RenderFrame* frame);

    // Where the first-person camera steers so that the locked target stays
    // in the aim cone; false (nothing written) while nothing is locked.
    // Also false without both outputs or a view. A is the target moved onto
    // the cone's faces it lies outside of, B the target moved in by the
    // cone's margin; both in world space.
    bool ComputeAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                              const qmgl::CCamera* camera);
    // The end of a raised frame: the HUD record to the HUD layout (when
    // bound), the aimed ghost's life display, and after a shot its rating.
    // Nothing without a player object.
    void UpdateHud(PlayerObject* player);

    const FinderBurst& GetBurst() const { return m_burst; }
    // Starts a burst as the burst action does (tests and the trigger).
    void StartBurst(int32_t variant, int32_t interval);

    // The Finder HUD the circles' displays are made on (null: none).
    Layout::MainFinderLayout* hudLayout = nullptr;
    // Targets and circles.
    std::vector<FinderTargetEntry> targets;
    FinderFrameArea frame;
    FinderCircleArea centreCircle;
    std::vector<NormalCharacterTargetCircle*> characterCircles;
    std::vector<SlowCharacterTargetCircle*> slowCharacterCircles;
    std::vector<NormalFragmentTargetCircle*> fragmentCircles;
    std::vector<SlowFragmentTargetCircle*> slowFragmentCircles;
    std::vector<SolidTargetCircle*> hintCircles;

    float charge = 0.0f;
    bool chainActive = false;
    float chainTimer = 0.0f;  // in 1/30 s
    int32_t chainCount = 0;
    float power = 0.0f;       // P
    float lockRatio = 0.0f;
    float nearestDistance = 0.0f;
    float damageSum = 0.0f;
    float score = 0.0f;
    bool gripBroken = false;
    int32_t hitCounter = 0;
    bool keepHitCounter = false;
    int32_t lockCount = 0;
    int32_t previousLockCount = 0;
    float roll = 0.0f;
    float rollOffset = 0.0f;
    float totalRoll = 0.0f;
    bool angleLatch = false;
    bool hintHit = false;
    bool lockOnStarted = false;
    int32_t lockOnGrace = 0;
    bool suppressLockOnTest = false;
    bool shutter = false;
    int32_t lensKind = -1;
    bool burstShot = false;
    bool burstRunning = false;
    float rateTimer = 0.0f;
    float chargeRate = 1.0f;
    bool delayedShot = false;
    bool delayedLensShot = false;
    bool slowRelease = false;
    float delayTimer = 0.0f;
    bool photoPending = false;
    // While set the player's act work reads no Finder press and no stick.
    bool inputBlock = false;
    bool playerHeld = false;
    bool enemiesPresent = false;
    int32_t buzzerCooldown = 0;
    int32_t fullLockCooldown = 0;
    int32_t photoKind = 0;
    Character::CharacterObject* subject = nullptr;
    int32_t subjectId = -1;
    uint32_t bonusFlags = 0;
    float frameAnimationElapsed = 0.0f;
    float frameAnimationDuration = 0.0f;
    bool frameAnimationRunning = false;
    float aimRadius = 110.0f;
    bool lockOnMode = false;
    bool aimLocked = false;
    bool aimCandidate = false;
    int32_t repeatSubjectCount = 0;
    Character::CharacterObject* repeatSubject = nullptr;
    int32_t postEffectCountdown = 0;  // frames; -1 while the lock-on tint is up
    int32_t circleDisplayMode = 0;
    bool hudFlag = true;
    int32_t requiredLocks = 5;
    int32_t grade = 0;
    int32_t previousGrade = 0;
    bool targetLifeShown = false;
    float lifeDisplay = 0.0f;
    float lifeDisplayTrail = 0.0f;
    float aimAngle = 0.0f;
    bool nextFilm = false;
    bool previousFilm = false;
    bool nextLens = false;
    bool previousLens = false;
    int32_t aimCorrectionCalls = 0;
    // The facts of the last shot for its photograph, pending until the next draw.
    ShotPhotoFacts shotFacts;

private:
    // The lock-on part of the trigger (steps 2..4); `pending` a delayed shot.
    void UpdateLockOn(bool held, bool pending);
    // The firing part of the trigger (step 7).
    void UpdateFiring(PlayerObject* player, float step, bool lockedHint);
    void FireShot(PlayerObject* player);
    // Film and lens switching and the refusal sound (step 10).
    void UpdateSwitchingAndRefusal();
    void EndChain();
    void RestartFrameAnimation(float duration);
    // The frame animation's blend of the lens parameters (category 7).
    void RequestFrameBlend() const;
    // The rate timer counts down; reaching 0 resets the charge rate.
    void TickRateTimer(float step);
    // The view tint of the frame (step 17).
    void UpdateViewTint();
    void UpdateVibration(bool chargeBecameFull);
    // The photo rating cleared and the HUD hidden, as the Finder goes down.
    void ClearPanels();
    // Post-effect requests of the Finder (priority 5) withdrawn.
    void CancelRequests(bool withCategory7);
    // Bonus bits 4, 10, 11 and 14, which the scene decides.
    uint32_t ViewBonusBits(const PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                           int32_t shotGrade, bool fullLock) const;
    // The shot's facts for its photograph.
    void RecordShotFacts(PlayerObject* player);
    // The run's line for a primary part's circle the candidate choice measures.
    void TellPrimaryCandidate(const NormalCharacterTargetCircle* circle);

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    FinderBurst m_burst;
    bool m_burstRanLastFrame = false;
    int32_t m_mode = 0;
    // The run's lines: the character and part of the primary part's circle
    // last told of, and whether this slow release was told of.
    int32_t m_toldCandidateId = -1;
    int32_t m_toldCandidatePart = -1;
    bool m_slowReleaseTold = false;
};

// Whether the player character is held by a ghost: its act link is linked
// and the player is not the one who started it.
bool IsPlayerHeldByGhost(const PlayerObject* player);

}  // namespace Game::Player
