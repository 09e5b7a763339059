// Game::Representation::RepresentationGhost: the second cue while a hostile
// ghost is near. It measures the distance from the player character's
// joint 1 to the nearest character that carries the enemy flag (and not the
// 0x100 flag), in units of 100, and beats from 15 (1,500 world units) down,
// every 120 frames of 1/30 s at 15 and every 30 frames at 3 or less. It is
// silent while the dying representation is active.
//
// Thread rules: update thread only.
#pragma once
#include "game/representation/representation_base.h"

namespace Game::Representation {

class RepresentationGhost final : public RepresentationBase {
public:
    RepresentationGhost();

    static RepresentationGhost* GetInstance();

    void Reset() override;
    void StopCue() override;
    void Update(float seconds) override;

    // In units of 100 world units; the largest float / 100 when none.
    float GetNearestDistance() const { return m_nearestDistance; }
    float GetTimer() const { return m_timer; }
    float GetInterval() const { return m_interval; }

private:
    float m_nearestDistance;
    float m_timer = 0.0f;     // seconds
    float m_interval = 0.0f;  // seconds
};

}  // namespace Game::Representation
