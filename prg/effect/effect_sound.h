// The sounds effect objects keep playing while they live (a torch's fire),
// keyed by (3, the effect's handle) so that Kill stops exactly its own.
// They go to the game's SE manager unless a test installs its own hooks.
#pragma once
#include <cstdint>

namespace Character {
class CharacterObject;
}

namespace Effect {

constexpr int32_t kEffectSoundKey = 3;

struct EffectSoundHooks {
    bool (*playOnCharacter)(int32_t id, int32_t joint, Character::CharacterObject* character, int32_t key1,
                            int32_t key2) = nullptr;
    void (*stopByKeyPair)(int32_t key1, int32_t key2, uint32_t fadeMs) = nullptr;
};
// Null members: the game's SE manager.
void SetEffectSoundHooks(const EffectSoundHooks& hooks);

bool PlayEffectSeOnCharacter(int32_t id, int32_t joint, Character::CharacterObject* character, int32_t key1,
                             int32_t key2);
void StopEffectSeByKeyPair(int32_t key1, int32_t key2, uint32_t fadeMs);

}  // namespace Effect
