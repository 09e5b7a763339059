#include "item/projectile.h"

#include "character/character_manager.h"

namespace Item {

const WorkTypeTag Projectile::kTypeTag{"Projectile"};

void Projectile::SetTarget(const Character::CharacterHandle* target, int32_t joint)
{
    bool linked = false;
    if (target != nullptr && target->character != nullptr)
        for (const Character::CharacterHandle* h = target->character->GetHandles(); h != nullptr; h = h->next)
            linked = linked || h == target;
    calls.push_back(Call{'T', target != nullptr ? target->character : nullptr, joint, linked});
}

void Projectile::Launch(int32_t argument) { calls.push_back(Call{'L', nullptr, argument, false}); }

}  // namespace Item
