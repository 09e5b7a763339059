#include "character/services/party_hit_services.h"

namespace Character {
namespace {

PartyHitServices g_partyHitServices;

}  // namespace

void SetPartyHitServices(const PartyHitServices& services) { g_partyHitServices = services; }

bool StrikePartyAt(const Math::Vector4& point, const EquipmentHit* hit)
{
    const bool player = g_partyHitServices.strikePlayer != nullptr && g_partyHitServices.strikePlayer(point, hit);
    const bool companion =
        g_partyHitServices.strikeCompanion != nullptr && g_partyHitServices.strikeCompanion(point, hit);
    return player || companion;
}

void AttackPlayerAt(const Math::Vector4& point, uint32_t flags, int32_t damage, float push)
{
    if (g_partyHitServices.attackPlayer != nullptr)
        g_partyHitServices.attackPlayer(point, flags, damage, push);
}

void AttackCompanionAt(const Math::Vector4& point, uint32_t flags, int32_t damage, float push)
{
    if (g_partyHitServices.attackCompanion != nullptr)
        g_partyHitServices.attackCompanion(point, flags, damage, push);
}

void SetPlayerPendingWetness(float amount)
{
    if (g_partyHitServices.setPlayerWetness != nullptr)
        g_partyHitServices.setPlayerWetness(amount);
}

void SetCompanionPendingWetness(float amount)
{
    if (g_partyHitServices.setCompanionWetness != nullptr)
        g_partyHitServices.setCompanionWetness(amount);
}

}  // namespace Character
