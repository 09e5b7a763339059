#include "game/battle/attack_hits.h"

namespace Game::Battle {
namespace {

std::vector<AttackCall>& AttackCallLog()
{
    static std::vector<AttackCall> calls;
    return calls;
}

}  // namespace

void ApplyAttackOnPlayer(Player::PlayerObject* player, const Math::Vector4& point, uint32_t flags, int32_t damage,
                         float wetnessChange)
{
    AttackCallLog().push_back(AttackCall{player, true, point, flags, damage, wetnessChange});
}

void ApplyAttackOnCompanion(Buddy::BuddyWork* companion, const Math::Vector4& point, uint32_t flags,
                            int32_t damage, float wetnessChange)
{
    AttackCallLog().push_back(AttackCall{companion, false, point, flags, damage, wetnessChange});
}

const std::vector<AttackCall>& GetAttackCalls() { return AttackCallLog(); }

void ClearAttackCalls() { AttackCallLog().clear(); }

}  // namespace Game::Battle
