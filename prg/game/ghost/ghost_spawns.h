// The ghost parts' shared walks over the characters they put, found by the
// spawn parameter (the resource instance a character was made with).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Game::Ghost {

// Spawn parameters, which are also the character-bank instances.
constexpr int32_t kTraceSpawn = 0;
constexpr int32_t kZoneGhostSpawn = 1;
constexpr int32_t kEncounterSpawn = 2;

// The enemy flag of a character: a battle is on while any character
// carries it or the photo-event subject's.
constexpr uint32_t kGhostFlagEnemy = 0x10;
// A zone id divided by this is its stage number.
constexpr int32_t kZoneIdsPerStage = 100000;

// Collects every character of the spawn parameter first, then releases
// each through the item spawner.
void ReleaseSpawnedGhosts(int32_t spawnParameter);
// Collects them first, then releases each through a linked handle.
void ReleaseGhostsByHandle(int32_t spawnParameter);
// Whether any character passes the test (the walk ends at the first).
bool AnyCharacter(bool (*test)(const Character::CharacterObject&));
// Whether any character of the spawn parameter exists.
bool AnyGhostOf(int32_t spawnParameter);
// The zone id of the area the player character stands in; false without
// a player character or an area.
bool GetPlayerZone(int32_t* zone);

}  // namespace Game::Ghost
