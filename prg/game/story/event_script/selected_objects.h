// Game::Story::EventScript selected objects: the walks of the rows that act
// on the running thread's selection. A key of category 1 names a character,
// category 4 a placed object (an item of the put owner); keys of other
// categories and keys whose objects are gone are skipped.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "character/character_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "item/put/spawned_objects.h"

namespace Game::Story::EventScript {

// Object-key categories of the selection.
constexpr int16_t kKeyCategoryCharacter = 1;
constexpr int16_t kKeyCategoryPlaced = 4;

Item::ItemKey ToItemKey(const ObjectKey& key);
ObjectKey KeyOfCharacter(const Character::CharacterObject& c);
ObjectKey KeyOfItem(const Item::ItemObject& item);
bool SameKey(const ObjectKey& a, const ObjectKey& b);
// The selected character of `key`, or null (another category or gone).
Character::CharacterObject* SelectedCharacter(const ObjectKey& key);
// The object of `key` (both null when gone or of another category).
Item::PutObject SelectedObject(const ObjectKey& key);
// The selection becomes the object alone (empty when there is none).
void SelectOnly(ScriptThread* thread, const Item::PutObject& object);
// One state flag bit of a character.
inline void SetCharacterBit(Character::CharacterObject& c, uint32_t bit, bool on)
{
    c.flags = on ? (c.flags | bit) : (c.flags & ~bit);
}

// Runs apply(character) on each selected character in list order; "go on".
template <class Apply>
uint32_t EachSelectedCharacter(ScriptThread* thread, Apply apply)
{
    // A copy: an action may not change the list under the walk.
    const std::vector<ObjectKey> keys = thread->Selection();
    for (const ObjectKey& key : keys)
        if (Character::CharacterObject* c = SelectedCharacter(key))
            apply(*c);
    return kResultAdvance;
}

// The same over characters and placed objects.
template <class ApplyCharacter, class ApplyItem>
uint32_t EachSelectedObject(ScriptThread* thread, ApplyCharacter applyCharacter, ApplyItem applyItem)
{
    const std::vector<ObjectKey> keys = thread->Selection();
    for (const ObjectKey& key : keys) {
        const Item::PutObject object = SelectedObject(key);
        if (object.character != nullptr)
            applyCharacter(*object.character);
        else if (object.item != nullptr)
            applyItem(*object.item);
    }
    return kResultAdvance;
}

}  // namespace Game::Story::EventScript
