// The door sound table: for each of 42 doors the sound effect played as it
// opens and as it closes, each after its delay. Index 42 means no sound.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace Sound {

constexpr int32_t kDoorSoundCount = 42;
constexpr int32_t kNoDoorSound = 42;

// The sound ids, -1 outside 0-41.
int32_t GetDoorOpenSeId(int32_t index);
int32_t GetDoorCloseSeId(int32_t index);
// Seconds; 0 outside the table too.
float GetDoorOpenDelay(int32_t index);
float GetDoorCloseDelay(int32_t index);

}  // namespace Sound
