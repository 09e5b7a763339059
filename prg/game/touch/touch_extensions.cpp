#include "game/touch/touch_extensions.h"

namespace Game::Touchmode {

MortalTouchExtension& MortalTouchExtension::operator=(const MortalTouchExtension& other)
{
    if (this != &other) {
        ghostListGroup = other.ghostListGroup;
        Bind(other.touchable.character);
    }
    return *this;
}

void MortalTouchExtension::Bind(Character::CharacterObject* character)
{
    if (touchable.character != nullptr)
        Character::CharacterHandle::Unlink(&touchable);
    touchable = {};
    if (character == nullptr)
        return;
    touchable.character = character;
    Character::CharacterHandle::Link(&touchable);
}

}  // namespace Game::Touchmode
