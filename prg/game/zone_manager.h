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

private:
    uint64_t m_steps = 0;
};

}  // namespace Game
