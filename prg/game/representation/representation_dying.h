// Game::Representation::RepresentationDying: the heartbeat while the player
// character's life is low. It measures life in percent of the maximum (100
// without a player character) and beats from 25 % down, every 70 frames of
// 1/30 s at 25 % and every 25 frames at 5 % or less.
//
// Thread rules: update thread only.
#pragma once
#include "game/representation/representation_base.h"

namespace Game::Representation {

class RepresentationDying final : public RepresentationBase {
public:
    RepresentationDying();

    static RepresentationDying* GetInstance();

    void Reset() override;
    void StopCue() override;
    void Update(float seconds) override;

    // The player character's life in percent of its maximum; 100 without a
    // player character.
    static float MeasureLife();

    float GetTimer() const { return m_timer; }
    float GetInterval() const { return m_interval; }

private:
    float m_timer = 0.0f;     // seconds
    float m_interval = 0.0f;  // seconds
};

}  // namespace Game::Representation
