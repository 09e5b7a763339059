// The item one prop or costume part of a posed character makes: the
// costume items' rule (item kind, attach point, the body part it
// replaces), under the number photo mode counts for it.
#include <cstring>

#include "game/photo_mode/characters/photo_mode_character_slot.h"
#include "item/equipment/costume_items.h"

namespace Game::PhotoMode {

Item::ItemObject* CreateHeldItem(int32_t itemType, int32_t attachPoint, int32_t number,
                                 Character::CharacterObject* character, const char* partSuffix,
                                 qmgl::IMemoryAllocator* allocator)
{
    const size_t suffixLength = partSuffix != nullptr ? std::strlen(partSuffix) : 0;
    return Item::AttachCharacterItem(itemType, attachPoint, static_cast<int16_t>(number), character, partSuffix,
                                     suffixLength, allocator);
}

}  // namespace Game::PhotoMode
