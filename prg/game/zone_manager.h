// Game::ZoneManager: moves the game from one zone to the next while the
// update thread runs. What exists so far is the singleton and its per-step
// Update, which has no zone change to run yet.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

class ZoneManager {
public:
    static ZoneManager* GetInstance();
    // Once per update step.
    void Update() { ++m_steps; }
    uint64_t GetStepCount() const { return m_steps; }
    // The zone number of the zone in place; 0 before any zone is placed.
    int32_t GetCurrentZone() const { return m_currentZone; }
    void SetCurrentZone(int32_t zone) { m_currentZone = zone; }

private:
    uint64_t m_steps = 0;
    int32_t m_currentZone = 0;
};

}  // namespace Game
