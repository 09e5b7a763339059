// What a resumed begin reads back from the saved game data itself (the rest
// of the story state goes through StoryManager::ReadGameData).
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::Story {

// The saved running event ids in list order, ended by -1 (`out` holds 1,025
// ids); how many there are. None for a block smaller than the game data.
int32_t ReadSavedEventIds(const uint8_t* block, size_t size, int32_t* out);
// The saved zone and sub-zone; false for a block smaller than the game data.
bool ReadSavedZone(const uint8_t* block, size_t size, int32_t* zone, int32_t* subZone);

}  // namespace Game::Story
