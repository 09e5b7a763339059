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
}  // namespace Item
