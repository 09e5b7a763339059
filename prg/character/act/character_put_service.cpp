#include "character/act/character_put_service.h"

namespace Character {
namespace {

CharacterPutFunction g_characterPut = nullptr;

}  // namespace

void SetCharacterPutFunction(CharacterPutFunction put) { g_characterPut = put; }

CharacterObject* PutCharacterAt(int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                int32_t resourceInstance)
{
    return g_characterPut != nullptr ? g_characterPut(type, id, position, yaw, resourceInstance) : nullptr;
}

}  // namespace Character
