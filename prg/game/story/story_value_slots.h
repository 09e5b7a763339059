// The story's value slots: words the scenes leave for the story code of the
// next run (slot 0 the new game's, slot 2 the mission's third record word).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story {

constexpr int32_t kValueSlotCount = 4;

// A slot outside 0-3 is ignored (reads 0).
void SetValueSlot(int32_t slot, int32_t value);
int32_t GetValueSlot(int32_t slot);

}  // namespace Game::Story
