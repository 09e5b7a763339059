#include "character/act/character_put_service.h"
#include "item/put/put_item.h"

namespace Item {
namespace {

Character::CharacterObject* PutCharacter(int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                         int32_t resourceInstance)
{
    return PutItem::PutAtPosition(kPutKindCharacter, type, id, position, yaw, resourceInstance).character;
}

}  // namespace

void PutItem::InstallCharacterPut() { Character::SetCharacterPutFunction(&PutCharacter); }

}  // namespace Item
