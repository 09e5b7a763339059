// What the player object and the Finder read of the story manager: the
// difficulty (0..3, 3 the special one) and the maximum life it gives, as
// free functions over the manager.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story {

int32_t GetDifficulty();
// For tests and the game-over menu: the manager's difficulty.
void SetDifficulty(int32_t difficulty);
// The manager's GetPlayerLife: 1000, 750, 500 for difficulties 0..2, 1500 on 3.
int32_t GetPlayerMaxLife();
// The manager's GetPlayerLifeKind3: 1000, 500, 250, and 1500 on 3.
int32_t GetZavuroMaxLife();
// The share of the drenched player's life drain: the manager's
// GetGhostFactorC, 0.5, 1.2, 1.1 for difficulties 0..2 and 0.5 on 3.
float GetWetDrainFactor();

}  // namespace Game::Story
