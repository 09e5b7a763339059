// Character::PartyHitServices: whether a thrown object strikes the player or
// the companion, and the hit it then deals them; the hit of a character's
// attack window on either, and the pending wetness of a seized one. Who the two are, the
// volumes they are struck in and the states in which they cannot be struck
// are the player object's and the companion work's to tell, so the game
// installs the strikes when it makes either of them. Not installed, nobody
// is struck.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

// What a thrown object does to the character it hits.
struct EquipmentHit {
    uint32_t flags = 0;
    int32_t damage = 0;
    float push = 0.0f;  // the victim's wetness change
};

struct PartyHitServices {
    // Whether an object at `point` strikes the player (or the companion);
    // with a hit, the struck one takes it.
    bool (*strikePlayer)(const Math::Vector4& point, const EquipmentHit* hit) = nullptr;
    bool (*strikeCompanion)(const Math::Vector4& point, const EquipmentHit* hit) = nullptr;
    // An attack at `point` lands on the player (the companion).
    void (*attackPlayer)(const Math::Vector4& point, uint32_t flags, int32_t damage, float push) = nullptr;
    void (*attackCompanion)(const Math::Vector4& point, uint32_t flags, int32_t damage, float push) = nullptr;
    void (*setPlayerWetness)(float amount) = nullptr;
    void (*setCompanionWetness)(float amount) = nullptr;
};

void SetPartyHitServices(const PartyHitServices& services);

// The player first, then the companion: an object may strike both. False
// when the services are not installed.
bool StrikePartyAt(const Math::Vector4& point, const EquipmentHit* hit);
// Nothing when not installed.
void AttackPlayerAt(const Math::Vector4& point, uint32_t flags, int32_t damage, float push);
void AttackCompanionAt(const Math::Vector4& point, uint32_t flags, int32_t damage, float push);
void SetPlayerPendingWetness(float amount);
void SetCompanionPendingWetness(float amount);

}  // namespace Character
