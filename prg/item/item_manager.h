// The item manager: every live item filed under its owner character (items
// of one owner in insertion order, owners in address order), destroyed with
// their owner's release event, advanced and drawn every frame, and found by
// owner or key. Its map nodes come from the game arena.
//
// Destroying an item: its work's destructor then a free through the item's
// allocator, the model's destroy then a free through the model's allocator,
// then the record itself through the item's allocator.
//
// During UpdateItems an Update may remove items (its own or others), move
// them or release characters: removals take effect once the current work
// has returned, a removed item is not visited again, and every other item
// present at the start of the pass is visited once. Items added during the
// pass wait for the next one.
//
// Thread rules: created and destroyed on the render thread while no update
// runs; everything else on the update thread. Every operation but creation
// needs the manager.
#pragma once
#include <cstdint>
#include <map>

#include "system/memory/byte_allocator.h"

namespace Character {
class CharacterObject;
}
namespace Graphics {
class RenderFrame;
}

namespace Item {

class ItemObject;
struct ItemKey;

using ItemMap = std::multimap<const Character::CharacterObject*, ItemObject*, std::less<>,
                              System::arena_allocator<std::pair<const Character::CharacterObject* const, ItemObject*>,
                                                      System::get_game_allocator>>;

struct ItemRange {
    ItemMap::const_iterator first;
    ItemMap::const_iterator end;
    uint64_t count = 0;
};

// Replaces an existing manager; false (no manager) when the game arena has no room.
bool CreateItemManager();
void DestroyItemManager();
bool IsItemManagerCreated();

// Files the item after the owner's others and returns its work's Attach.
bool AddItem(ItemObject* item, Character::CharacterObject* owner);
// Destroys the item when it is filed under `owner`; otherwise nothing.
void RemoveItem(Character::CharacterObject* owner, ItemObject* item);
// Detaches a filed item from its owner (not destroying it), then files it
// under `owner` and attaches it there; the result of Attach.
bool SetItemOwner(ItemObject* item, Character::CharacterObject* owner);
void ReleaseItemsOfCharacter(const Character::CharacterObject* owner);
void ReleaseAllItems();
// Nothing for dt exactly 0.
void UpdateItems(float dt);
void DrawItems(Graphics::RenderFrame* frame);

// Ranges are valid until the next change of the manager.
ItemRange CollectItemsOfOwner(const Character::CharacterObject* owner);
ItemRange CollectAllItems();
ItemObject* FindItemById(const ItemKey& key);
ItemObject* FindItemOfOwnerById(const ItemKey& key, const Character::CharacterObject* owner);

}  // namespace Item
