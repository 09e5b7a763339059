// Thrown objects: launching one at the player, and whether one strikes the
// player or the companion.
#include "act/blackboard.h"
#include "act/blackboard_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/equipment/character_equipment.h"
#include "game/battle/attack_hits.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "character/act/act_service_hooks.h"

namespace Character {
namespace {

// Whether the point lies in the vertical cylinder of `radius` and `height`
// standing on `base` (a radius of 0 is no volume).
bool CylinderContains(const Math::Vector4& base, float radius, float height, const Math::Vector4& point)
{
    if (!(radius > 0.0f))
        return false;
    const float dx = point.x - base.x;
    const float dz = point.z - base.z;
    const float dy = point.y - base.y;
    return dx * dx + dz * dz <= radius * radius && dy >= 0.0f && dy <= height;
}

bool ActLinkBusy(CharacterObject* c) { return c->GetActLink().linked != 0 || c->GetActLink().holding != 0; }

}  // namespace

bool TestProjectileHit(const Item::ItemObject* item, const EquipmentHit* hit)
{
    if (Item::GetTypedWork<Item::Projectile>(item) == nullptr)
        return false;
    Math::Vector4 point = item->world.r[3];
    point.w = 0.0f;

    bool result = false;
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    CharacterObject* target = Game::Player::GetPlayerCharacter();
    if (player != nullptr && target != nullptr && !target->animation.IsMotionKind8To9Or14() && !ActLinkBusy(target) &&
        !player->IsInDownFinderMotion() && !player->IsInDownMotionOfSetA() && !player->IsInDownMotionOfSetB() &&
        CylinderContains(target->GetWorldMatrix().r[3], player->hitVolumeRadius, player->hitVolumeHeight, point)) {
        if (hit != nullptr)
            Game::Battle::ApplyAttackOnPlayer(player, point, hit->flags, hit->damage, hit->push);
        result = true;
    }

    Game::Buddy::BuddyWork* companionWork = Game::Buddy::GetBuddyWork();
    CharacterObject* companion = companionWork != nullptr ? companionWork->GetCharacter() : nullptr;
    if (companion != nullptr && !companion->animation.IsMotionKind8To9Or14() &&
        CylinderContains(companion->GetWorldMatrix().r[3], companionWork->hitVolumeRadius,
                         companionWork->hitVolumeHeight, point)) {
        if (hit != nullptr)
            Game::Battle::ApplyAttackOnCompanion(companionWork, point, hit->flags, hit->damage, hit->push);
        return true;
    }
    return result;
}

void ActContext::LaunchProjectileAtPlayer(const Act::Blackboard* blackboard, int32_t type,
                                          const Math::Vector4& placement, int32_t targetJoint, int32_t argument)
{
    ActContext context;
    FromBlackboard(&context, blackboard);
    if (auto* projectile = Item::GetTypedWork<Item::Projectile>(CreateProjectile(type, context.character, placement))) {
        CharacterHandle handle;
        handle.character = Game::Player::GetPlayerCharacter();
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
