// What the player object reads of the story manager until it is built: the
// difficulty (0..3, 3 the special one) and the maximum life it gives.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story {

int32_t GetDifficulty();
void SetDifficulty(int32_t difficulty);
// 1000, 750, 500 for difficulties 0..2, 1500 on 3.
int32_t GetPlayerMaxLife();
// The same for player kind 3: 1000, 500, 250, and 1500 on 3.
int32_t GetZavuroMaxLife();

}  // namespace Game::Story

namespace Game::SearchObject {

// The search object's two answers the player reads; set by the search
// object's update (tests set them directly).
bool HasBlockingTarget();
bool HasAlertedTarget();
void SetTargets(bool blocking, bool alerted);

}  // namespace Game::SearchObject
