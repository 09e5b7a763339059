// The finders and releases of placed objects, and the readiness of the item
// load sets a character set brings along.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/item_object.h"
#include "item/put/put_item.h"

namespace Item {

// Category 1: the character with that key; category 4: the first item of
// the put owner whose key equals it; anything else: nothing.
PutObject FindSpawnedObject(const ItemKey& key);
// A character is released; an item loses its effect and leaves the put
// owner; nothing else happens.
void ReleaseSpawnedObject(const PutObject& object);
// Whether every item load set of the set's index (other than the set
// itself) is present for the instance and ready.
bool AreDependentLoadSetsReady(int32_t index, int32_t instance);
// The companion of `type`, put where the player character stands and
// facing as it faces (instance 0, id 1); null without a player or when the
// put fails.
Character::CharacterObject* SpawnCompanion(int32_t type);
// Forgets the companion and releases its character.
void ReleaseCompanion();
// The player character of the player kind (0-3: types 1, 4, 3, 5) at the
// position turned by the yaw, made the player with its fixed and costume
// parts; false when its load set is not ready or a creation fails.
bool SpawnPlayer(int32_t playerKind, const Math::Vector4& position, float yaw);
// Releases the player character and forgets it.
void ReleasePlayer();
// The companion's yaw for a player facing `forward`: the signed angle of
// its ground projection from +Z (positive towards +X).
float CompanionYawFor(const Math::Vector4& forward);

}  // namespace Item
