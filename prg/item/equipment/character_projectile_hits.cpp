// Thrown objects: launching one at the player, and whether one strikes the
// player or the companion.
#include "character/act/act_context.h"
#include "character/act/act_service_hooks.h"
#include "character/character_manager.h"
#include "character/services/party_hit_services.h"
#include "character/services/party_members.h"
#include "item/battle/projectile.h"
#include "item/equipment/character_props.h"
#include "item/item_object.h"

namespace Character {

bool TestProjectileHit(const Item::ItemObject* item, const EquipmentHit* hit)
{
    if (Item::GetTypedWork<Item::Projectile>(item) == nullptr)
        return false;
    Math::Vector4 point = item->world.r[3];
    point.w = 0.0f;
    return StrikePartyAt(point, hit);
}

void LaunchProjectileAtPlayer(const Act::Blackboard* blackboard, int32_t type, const Math::Vector4& placement,
                              int32_t targetJoint, int32_t argument)
{
    ActContext context;
    ActContext::FromBlackboard(&context, blackboard);
    if (auto* projectile = Item::GetTypedWork<Item::Projectile>(CreateProjectile(type, context.character, placement))) {
        CharacterHandle handle;
        handle.character = GetPlayerObjectCharacter();
        if (handle.character != nullptr)
            CharacterHandle::Link(&handle);
        projectile->SetTarget(&handle, targetJoint);
        if (handle.character != nullptr)
            CharacterHandle::Unlink(&handle);
        projectile->Shoot(argument);
    }
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterLaunchProjectileAtPlayer(context.character, type, placement, targetJoint, argument);
}

}  // namespace Character
