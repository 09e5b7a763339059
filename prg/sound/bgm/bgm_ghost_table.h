// The ghost music table of the game BGM control: per ghost character type,
// the BGM that plays while the ghost is near the player, whether it is
// attenuated by gain, and the special-state BGMs it plays in rotation, one
// per encounter.
#pragma once
#include <cstdint>

namespace Sound {

constexpr int32_t kGhostSpecialIds = 3;
constexpr int32_t kGhostMusicRows = 60;

struct GhostMusicRow {
    int32_t type;     // character type; 0 ends the table
    int32_t nearbyId; // -1: none
    uint8_t useGain;
    int32_t specialIds[kGhostSpecialIds];  // -1: none
    int32_t rotation;  // the special entry of the next encounter
};

// The row of a character type, or null.
GhostMusicRow* FindGhostMusicRow(int32_t type);
// Back to the table as shipped (every rotation at 0).
void ResetGhostMusicTable();

}  // namespace Sound
