#include "character/party_hit_services.h"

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

}  // namespace Character
