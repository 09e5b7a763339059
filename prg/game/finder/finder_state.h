// Game::Player::FinderState and Game::Player::AltFinderState: the Finder of
// player kinds 0..2 and the alternative Finder of kind 3, as far as the
// player object drives them. Their own behaviour (charge, circles, shots)
// comes with the Finder; until then they keep the values the player object
// reads and count the calls it makes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/finder/finder_photograph.h"

namespace Graphics {
class RenderFrame;
}
namespace Math {
struct Vector4;
}
namespace qmgl {
class CCamera;
class CCollisionWorld;
}  // namespace qmgl

namespace Game::Player {

class PlayerObject;

// What both Finders do alike while they stand in: the calls the player
// object makes, counted, and the HUD and visibility values it sets.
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
    // True without a HUD layout.
    bool IsHudIdle() const { return true; }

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
    // shot taken since the last draw (QueuePhotograph), then the overlay.
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame);
    // With a shutter or burst shot: the record keeps until drawn, and with a
    // player the photo of the shot is queued on it. True when queued.
    bool QueuePhotograph(PlayerObject* player, bool shutterFired, bool burstShotFired, Graphics::RenderFrame* frame);

    // Where the first-person camera steers so that the locked target stays
    // in the aim cone; false (nothing written) while nothing is locked.
    bool ComputeAimCorrection(Math::Vector4* pointA, Math::Vector4* pointB, const qmgl::CCamera* view,
                              const qmgl::CCamera* camera)
    {
        (void)pointA;
        (void)pointB;
        (void)view;
        (void)camera;
        ++aimCorrectionCalls;
        return false;
    }

    float charge = 0.0f;
    bool chainActive = false;
    float chainTimer = 0.0f;
    float roll = 0.0f;
    float rollOffset = 0.0f;
    float totalRoll = 0.0f;
    bool lockOnMode = false;
    bool aimLocked = false;
    int32_t circleDisplayMode = 0;
    bool suppressLockOnTest = false;
    int32_t aimCorrectionCalls = 0;
    // The shot of this frame and its photograph, pending until the next draw.
    bool shutter = false;
    bool burstShot = false;
    bool photoPending = false;
    ShotPhotoFacts shotFacts;

private:
    int32_t m_mode = 0;
};

class AltFinderState : public FinderCallRecord {
public:
    float charge = 0.0f;
    bool charging = false;
    bool shotFired = false;
    float chargeRatio = 0.0f;
    float specialTime = 0.0f;
};

}  // namespace Game::Player
