#include "game/battle/party_hits.h"

#include "character/character_manager.h"
#include "character/services/party_hit_services.h"
#include "game/battle/attack_hits.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"

namespace Game::Battle {
namespace {

// Whether the point lies in the vertical cylinder of `radius` and `height`
// standing on `base` (a radius of 0 is no volume).
bool InsideHitVolume(const Math::Vector4& base, float radius, float height, const Math::Vector4& point)
{
    if (!(radius > 0.0f))
        return false;
    const float dx = point.x - base.x;
    const float dz = point.z - base.z;
    const float dy = point.y - base.y;
    return dx * dx + dz * dz <= radius * radius && dy >= 0.0f && dy <= height;
}

bool InPairedAct(Character::CharacterObject* c) { return c->GetActLink().linked != 0 || c->GetActLink().holding != 0; }

// The player is not struck while down, in a paired act or a motion of
// kinds 8, 9 and 14.
bool StrikePlayer(const Math::Vector4& point, const Character::EquipmentHit* hit)
{
    Player::PlayerObject* player = Player::GetPlayerObject();
    Character::CharacterObject* target = Player::GetPlayerCharacter();
    if (player == nullptr || target == nullptr || target->animation.IsMotionKind8To9Or14() || InPairedAct(target) ||
        player->IsInDownFinderMotion() || player->IsInDownMotionOfSetA() || player->IsInDownMotionOfSetB() ||
        !InsideHitVolume(target->GetWorldMatrix().r[3], player->hitVolumeRadius, player->hitVolumeHeight, point))
        return false;
    if (hit != nullptr)
        ApplyAttackOnPlayer(player, point, hit->flags, hit->damage, hit->push);
    return true;
}

bool StrikeCompanion(const Math::Vector4& point, const Character::EquipmentHit* hit)
{
    Buddy::BuddyWork* companionWork = Buddy::GetBuddyWork();
    Character::CharacterObject* companion = companionWork != nullptr ? companionWork->GetCharacter() : nullptr;
    if (companion == nullptr || companion->animation.IsMotionKind8To9Or14() ||
        !InsideHitVolume(companion->GetWorldMatrix().r[3], companionWork->hitVolumeRadius,
                          companionWork->hitVolumeHeight, point))
        return false;
    if (hit != nullptr)
        ApplyAttackOnCompanion(companionWork, point, hit->flags, hit->damage, hit->push);
    return true;
}

}  // namespace

void InstallPartyHits()
{
    Character::PartyHitServices services;
    services.strikePlayer = &StrikePlayer;
    services.strikeCompanion = &StrikeCompanion;
    services.attackPlayer = [](const Math::Vector4& point, uint32_t flags, int32_t damage, float push) {
        if (Player::PlayerObject* player = Player::GetPlayerObject())
            ApplyAttackOnPlayer(player, point, flags, damage, push);
    };
    services.attackCompanion = [](const Math::Vector4& point, uint32_t flags, int32_t damage, float push) {
        if (Buddy::BuddyWork* companion = Buddy::GetBuddyWork())
            ApplyAttackOnCompanion(companion, point, flags, damage, push);
    };
    services.setPlayerWetness = [](float amount) {
        if (Player::PlayerObject* player = Player::GetPlayerObject())
            player->SetPendingWetness(amount);
    };
    services.setCompanionWetness = [](float amount) {
        if (Buddy::BuddyWork* companion = Buddy::GetBuddyWork())
            companion->pendingWetness = amount;
    };
    Character::SetPartyHitServices(services);
}

}  // namespace Game::Battle
