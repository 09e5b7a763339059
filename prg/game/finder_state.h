// Game::Player::FinderState and Game::Player::AltFinderState: the Finder of
// player kinds 0..2 and the alternative Finder of kind 3, as far as the
// player object drives them. Their own behaviour (charge, circles, shots)
// comes with the Finder; until then they keep the values the player object
// reads and count the calls it makes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}

namespace Game::Player {

class PlayerObject;

class FinderState {
public:
    // 0 normal, 1 delayed shutter, 2 burst, 3 the alternative Finder's.
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void OnRaised() { ++raisedCalls; }
    void OnLowered() { ++loweredCalls; }
    void Update(float step) { (void)step; ++updateCalls; }
    // The Finder's share of the player's draw while it is raised.
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame)
    {
        (void)player;
        (void)frame;
        ++overlayCalls;
    }
    void SetRoll(float angle) { roll = angle; }
    void SetRollOffset(float angle) { rollOffset = angle; }
    void SetHudVisible(bool visible) { hudVisible = visible; }

    float charge = 0.0f;
    bool chainActive = false;
    float chainTimer = 0.0f;
    float roll = 0.0f;
    float rollOffset = 0.0f;
    bool lockOnMode = false;
    bool aimLocked = false;
    int32_t circleDisplayMode = 0;
    bool suppressLockOnTest = false;
    bool hudVisible = false;
    int32_t raisedCalls = 0;
    int32_t loweredCalls = 0;
    int32_t updateCalls = 0;
    int32_t overlayCalls = 0;

private:
    int32_t m_mode = 0;
};

class AltFinderState {
public:
    void OnRaised() { ++raisedCalls; }
    void OnLowered() { ++loweredCalls; }
    void Update(float step) { (void)step; ++updateCalls; }
    void DrawOverlay(PlayerObject* player, Graphics::RenderFrame* frame)
    {
        (void)player;
        (void)frame;
        ++overlayCalls;
    }
    void SetHudVisible(bool visible) { hudVisible = visible; }

    float charge = 0.0f;
    bool charging = false;
    bool shotFired = false;
    float chargeRatio = 0.0f;
    float specialTime = 0.0f;
    bool hudVisible = false;
    int32_t raisedCalls = 0;
    int32_t loweredCalls = 0;
    int32_t updateCalls = 0;
    int32_t overlayCalls = 0;
};

}  // namespace Game::Player
