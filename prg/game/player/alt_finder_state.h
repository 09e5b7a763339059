// Game::Player::AltFinderState: the Finder of player kind 3. It has no film,
// lens, chain, lock-on or burst. The player charges a shot by holding the
// shutter, which spends psycho gauge every frame, and fires it on release.
// The shot hits every ghost with parts locked in a circular frame and breaks
// their secondary gauge instead of taking hit points; a ghost whose gauge
// breaks is stopped and pushed. A shot with enough special value opens the
// special time. The player object embeds it beside the ordinary Finder and
// forwards its Finder calls here for kind 3.
//
// The pad and the sounds go through FinderIo (finder_io.h), as for the
// ordinary Finder.
//
// Thread rules: update thread only; DrawOverlay while the render frame is
// filled. Circles are destroyed under the layout system's mutex.
#pragma once
#include <cstdint>
#include <vector>

#include "game/finder/finder_frame_area.h"
#include "game/finder/shot/finder_photograph.h"

namespace Character {
class CharacterObject;
}
namespace Graphics {
class RenderFrame;
}
namespace Layout {
class MainFinderLayout;
}
namespace qmgl {
class CCamera;
class CCollisionWorld;
class IMemoryAllocator;
}  // namespace qmgl
namespace Game::Battle {
class TargetEntry;
}
namespace Game::HintSubject {
struct HintPoint;
struct HintSubPoint;
}  // namespace Game::HintSubject
namespace Item {
struct FragmentTarget;
}

namespace Game::Player {

class PlayerObject;
class NormalCharacterTargetCircle;
class NormalFragmentTargetCircle;
class SolidTargetCircle;

// One ghost the next shot hits.
struct AltFinderHit {
    Character::CharacterObject* character = nullptr;
    float weightSum = 0.0f;
    float distanceFactor = 0.0f;
    float centringFactor = 0.0f;
    float specialValue = 0.0f;
};

// The distance factor of a hit at `distance` from the view: 2 within 100,
// falling to 1.4 at 400 and to 1 at 800 and beyond.
float AltDistanceFactor(float distance);

class AltFinderState {
public:
    // Charge points of a full charge.
    static constexpr int32_t kFullChargePoints = 10000;
    // Psycho gauge spent per charging frame, and needed to charge at all.
    static constexpr int32_t kChargeCost = 50;

    AltFinderState();
    ~AltFinderState();
    AltFinderState(const AltFinderState&) = delete;
    AltFinderState& operator=(const AltFinderState&) = delete;

    // The per-frame work with the player object, the collision world holder,
    // the camera view and the step; nothing without a player object.
    void Update(PlayerObject* player, qmgl::CCollisionWorld* const* worldHolder, const qmgl::CCamera* view,
                float step);
    void OnRaised();
    void OnLowered();
    // While a shot waits: its photograph (queued on `frame` when the shutter
    // fired this frame); then the circles' displays and the filaments.
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame);

    // The in-game scene's photo-phase flag, handed to the HUD's per-frame
    // update under the layout lock; the photo rating starts leaving when
    // it goes from true to false.
    void SetHudVisible(bool visible);
    // The HUD layout becomes the Finder HUD of the mission kind (null
    // while it is not loaded).
    void BindHud();
    // The HUD draws nothing until the next update with the Finder up.
    void ResetHud();
    // Idle unless the HUD's life gauge plays its recovery (true without a
    // HUD layout).
    bool IsHudIdle() const;
    void PlayLifeGaugeRecover();
    bool IsSpecialActive() const { return specialTime > 0.0f; }
    float GetSpecialTime() const { return specialTime; }

    // The steps of Update, each callable on its own.
    void Trigger(PlayerObject* player, float step);
    void UpdateTargetCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view);
    void BuildHitList(PlayerObject* player, const qmgl::CCamera* view);
    void EvaluateShot(PlayerObject* player, bool shutterFired, qmgl::CCollisionWorld* world,
                      const qmgl::CCamera* view);
    void FeedHud(PlayerObject* player);
    // The photo record's facts of the last shot of `player`'s Finder.
    ShotPhotoFacts MakeShotFacts(const PlayerObject* player) const;
    // The circle range: 1200 while the wet level is set, else 1300.
    static float GetRange(const PlayerObject* player);

    // A new circle appended to its list (from the game arena); null when
    // the arena has no room.
    NormalCharacterTargetCircle* AddCharacterCircle(Character::CharacterObject* character,
                                                    Battle::TargetEntry* entry);
    NormalFragmentTargetCircle* AddFragmentCircle(Item::FragmentTarget* fragment, float weight);
    SolidTargetCircle* AddHintCircle(HintSubject::HintPoint* hint, HintSubject::HintSubPoint* subPoint);
    void ClearTargetCircles();

    std::vector<AltFinderHit> hits;
    FinderFrameArea frame;
    float charge = 0.0f;       // 0..1, refills over 3 s
    float specialTime = 0.0f;  // 1/30-s units
    std::vector<NormalCharacterTargetCircle*> characterCircles;
    std::vector<NormalFragmentTargetCircle*> fragmentCircles;
    std::vector<SolidTargetCircle*> hintCircles;
    float power = 0.0f;
    float nearestDistance = 0.0f;
    float damageSum = 0.0f;
    float score = 0.0f;
    bool gripBroken = false;
    int32_t hintLockCount = 0;
    bool special = false;
    bool shotFired = false;  // the shutter: released this frame
    bool photoPending = false;
    bool charging = false;
    int32_t chargePoints = 0;
    float chargeRatio = 0.0f;
    bool playerHeld = false;
    bool enemiesPresent = false;
    int32_t buzzerCooldown = 0;
    int32_t photoKind = 0;
    Character::CharacterObject* subject = nullptr;
    int32_t subjectId = -1;
    int32_t postEffectCountdown = 0;  // frames
    bool hudVisible = false;
    Layout::MainFinderLayout* hudLayout = nullptr;

private:
    // The shutter's consequences (step 5 of the trigger).
    void FireShot();
    // Effect 49 on the locked circles of a shot: enemies not yet broken
    // and fragments.
    void PlaceLockEffects() const;
    // The Finder's post-effect requests (priority 5) withdrawn.
    static void CancelRequests();
    // The photo record's facts of the last shot, kept for the draw.
    void RecordShot(PlayerObject* player);

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    // What the shot's frame knew of the scene, for its photograph.
    ShotPhotoFacts m_shotFacts;
};

}  // namespace Game::Player
