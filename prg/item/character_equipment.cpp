#include "item/character_equipment.h"

namespace Item {

void CharacterEquipment::Equip(int32_t joint, const Math::Matrix44& transform)
{
    calls.push_back(Call{'E', joint, transform, nullptr});
}

void CharacterEquipment::SetHolder(const Character::CharacterObject* holder, int32_t joint)
{
    calls.push_back(Call{'H', joint, Math::Matrix44{}, holder});
}

void CharacterEquipment::Unequip() { calls.push_back(Call{'U', -1, Math::Matrix44{}, nullptr}); }

}  // namespace Item
