#include "character/guidance/character_searches.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/services/party_members.h"

namespace Character {
namespace {

bool SearchQualifies(CharacterObject* c, uint8_t player, uint8_t companion, uint8_t enemies, uint8_t flagged)
{
    return (player != 0 && c == Character::GetPlayerObjectCharacter()) ||
           (companion != 0 && c == Character::GetCompanionCharacter()) ||
           (enemies != 0 && (c->flags & kCharacterFlagIsEnemy) != 0) ||
           (flagged != 0 && (c->flags & kCharacterFlagPhotoEventSubject) != 0);
}

float HorizontalDistanceSq(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return x * x + z * z;
}

}  // namespace

bool FindNearestCharacterInCone(const CharacterConeQuery& query, CharacterConeResult* result)
{
    if (result == nullptr)
        return false;
    bool found = false;
    CharacterIteration walk = CharacterManager::BeginIteration();
    while (CharacterObject* c = walk.Next()) {
        if (!SearchQualifies(c, query.includePlayer, query.includeCompanion, query.includeEnemies,
                             query.includeFlagged))
            continue;
        const Math::Vector4& position = c->GetWorldMatrix().r[3];
        if (query.useRing != 0) {
            const float d = HorizontalDistanceSq(position, query.ringCentre);
            if (d < query.ringMin * query.ringMin || d > query.ringMax * query.ringMax)
                continue;
        }
        Math::Vector4 d{position.x - query.origin.x, 0.0f, position.z - query.origin.z, position.w - query.origin.w};
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        if (length > 0.0f) {
            d.x /= length;
            d.z /= length;
        }
        const float dot = d.x * query.direction.x + d.z * query.direction.z;
        const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
        if (angle <= result->bestAngle) {
            result->character = c;
            result->direction = d;
            result->bestAngle = angle;
            found = true;
        }
    }
    return found;
}

bool FindNearestCharacterInRing(const CharacterRingQuery& query, CharacterRingResult* result)
{
    if (result == nullptr)
        return false;
    bool found = false;
    CharacterIteration walk = CharacterManager::BeginIteration();
    while (CharacterObject* c = walk.Next()) {
        if (!SearchQualifies(c, query.includePlayer, query.includeCompanion, query.includeEnemies,
                             query.includeFlagged))
            continue;
        const float d = HorizontalDistanceSq(c->GetWorldMatrix().r[3], query.centre);
        if (d <= query.ringMax * query.ringMax && d >= query.ringMin * query.ringMin && d <= result->bestDistance) {
            result->character = c;
            result->bestDistance = d;
            found = true;
        }
    }
    if (found)
        result->bestDistance = std::sqrt(result->bestDistance);
    return found;
}

}  // namespace Character
