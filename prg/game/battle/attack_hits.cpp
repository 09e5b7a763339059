#include "game/battle/attack_hits.h"

#include "game/buddy/buddy_character.h"

namespace Game::Battle {
namespace {

std::vector<AttackCall>& AttackCallLog()
{
    static std::vector<AttackCall> calls;
    return calls;
}

struct StoredChange {
    const void* victim;
    float change;
};

std::vector<StoredChange>& StoredChanges()
{
    static std::vector<StoredChange> changes;
    return changes;
}

}  // namespace

float GetStoredWetnessChange(const void* victim)
{
    for (const StoredChange& stored : StoredChanges())
        if (stored.victim == victim)
            return stored.change;
    return 0.0f;
}

void SetStoredWetnessChange(const void* victim, float change)
{
    // The companion takes the change at her next wetness step.
    if (Buddy::BuddyWork* companion = Buddy::GetBuddyWork(); companion != nullptr && companion == victim)
        companion->pendingWetness = change;
    for (StoredChange& stored : StoredChanges()) {
        if (stored.victim == victim) {
            stored.change = change;
            return;
        }
    }
    StoredChanges().push_back(StoredChange{victim, change});
}

void ApplyAttackOnPlayer(Player::PlayerObject* player, const Math::Vector4& point, uint32_t flags, int32_t damage,
                         float wetnessChange)
{
    AttackCallLog().push_back(AttackCall{player, true, point, flags, damage, wetnessChange});
    SetStoredWetnessChange(player, wetnessChange);
}

void ApplyAttackOnCompanion(Buddy::BuddyWork* companion, const Math::Vector4& point, uint32_t flags,
                            int32_t damage, float wetnessChange)
{
    AttackCallLog().push_back(AttackCall{companion, false, point, flags, damage, wetnessChange});
    SetStoredWetnessChange(companion, wetnessChange);
}

const std::vector<AttackCall>& GetAttackCalls() { return AttackCallLog(); }

void ClearAttackCalls()
{
    AttackCallLog().clear();
    StoredChanges().clear();
}

}  // namespace Game::Battle
