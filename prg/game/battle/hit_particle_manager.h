// Game::Battle::HitParticleManager: the sparks a Finder hit throws off a
// ghost. Until the hit particles exist this stands in under their name and
// keeps every emission in a log for the shot evaluation's tests.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}

namespace Game::Battle {

class HitParticleManager {
public:
    // `count` particles at the character's joint, offset by its kind offset.
    static void Emit(const Character::CharacterObject* character, int32_t joint, int32_t kindOffset, int32_t count);

    struct Emission {
        const Character::CharacterObject* character;
        int32_t joint;
        int32_t kindOffset;
        int32_t count;
    };
    // The emissions since the last take (the newest 256), oldest first; the
    // log is emptied.
    static std::vector<Emission> TakeEmissionLog();

    // A burst of `count` hit particles at the item's world translation, or
    // at the character's joint. Recorded only; `made` is the count the live
    // limit lets through (none while more than 50 particles live).
    static void SpawnAtItem(const Item::ItemObject* item, int32_t count);
    static void SpawnAtCharacter(const Character::CharacterObject* character, int32_t joint, int32_t count);
    struct Spawn {
        const Item::ItemObject* item;  // null for a burst at a character
        const Character::CharacterObject* character;
        int32_t joint;
        int32_t count;
        int32_t made;
    };
    // As TakeEmissionLog.
    static std::vector<Spawn> TakeSpawnLog();
};

}  // namespace Game::Battle
