#include "sound/door_sounds.h"

namespace Sound {

namespace {

constexpr bool IsDoorSound(int32_t index) { return index >= 0 && index < kDoorSoundCount; }
// Doors 0-14 take the pairs from 163, the later ones from 194 (193 is left out).
constexpr int32_t OpenIdOf(int32_t index) { return index < 15 ? 163 + 2 * index : 164 + 2 * index; }

}  // namespace

int32_t GetDoorOpenSeId(int32_t index)
{
    return IsDoorSound(index) ? OpenIdOf(index) : -1;
}

int32_t GetDoorCloseSeId(int32_t index)
{
    return IsDoorSound(index) ? OpenIdOf(index) + 1 : -1;
}

float GetDoorOpenDelay(int32_t)
{
    return 0.0f;
}

float GetDoorCloseDelay(int32_t)
{
    return 0.0f;
}

}  // namespace Sound
