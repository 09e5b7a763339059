// The character's custom light-preset name, as the behaviour trees set it.
#include "character/character_manager.h"

namespace Character {

void CharacterObject::SetLightPresetName(CharacterObject* character, const char* text)
{
    if (character == nullptr)
        return;
    // The name's own storage grows as needed: no name is cut short.
    character->overridePresetName = text != nullptr ? text : "";
}

}  // namespace Character
