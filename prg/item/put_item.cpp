#include "item/put_item.h"

#include <cmath>

#include "character/character_manager.h"

namespace Item {

Character::CharacterObject* PutItem::PutAt(int32_t kind, int32_t type, uint16_t id, const Math::Vector4& position,
                                           float yaw, int32_t resourceInstance)
{
    if (kind != kPutKindCharacter)
        return nullptr;
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, id, resourceInstance);
    if (character == nullptr)
        return nullptr;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    character->SetWorldMatrix(
        Math::Matrix44{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {position.x, position.y, position.z, 1}}});
    return character;
}

}  // namespace Item
