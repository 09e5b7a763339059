#include "game/put_item.h"

#include "character/character_manager.h"

namespace Item {

Character::CharacterObject* PutItem::PutAt(int32_t kind, int32_t type, uint16_t id, const Math::Vector4&, float,
                                           int32_t resourceInstance)
{
    if (kind != kPutKindCharacter)
        return nullptr;
    return Character::CharacterManager::CreateCharacter(type, id, resourceInstance);
}

}  // namespace Item
