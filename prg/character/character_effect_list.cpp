#include "character/character_effect_list.h"

#include "character/character_manager.h"

namespace Character {

CharacterEffectList::CharacterEffectList(const CharacterKey& owner, int32_t resourceInstance)
    : m_ownerType(owner.type), m_ownerId(owner.id), m_resourceInstance(resourceInstance)
{
}

}  // namespace Character
