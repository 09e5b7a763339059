// Character::CharacterEffectServices: what the characters ask of the effect
// system: their effect lists start, stop, show and poll effects by handle,
// and their motion events start the ground effects of a footstep or a
// landing. The effect manager installs them as it comes to be (tests that
// make one get them too). Not installed, no effect starts (handle -1) and
// every handle counts as finished, so lists drop their entries.
//
// Thread rules: installed on the update thread; read on it.
#pragma once
#include <cstdint>

namespace Character {

class CharacterObject;

struct CharacterEffectServices {
    // The new handle or -1.
    int32_t (*createEffect)(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex) = nullptr;
    int32_t (*createEffectByFileName)(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                      int32_t id) = nullptr;
    void (*stopEffect)(int32_t handle, float time) = nullptr;
    void (*destroyEffect)(int32_t handle) = nullptr;
    void (*setEffectVisible)(int32_t handle, bool visible) = nullptr;
    bool (*isEffectFinished)(int32_t handle) = nullptr;
    void (*startFootstepEffect)(CharacterObject* character, bool left) = nullptr;
    void (*startFallEffect)(CharacterObject* character) = nullptr;
};

void SetCharacterEffectServices(const CharacterEffectServices& services);
const CharacterEffectServices& GetCharacterEffectServices();

// The services as the characters call them, each with its answer when it
// is not installed.
int32_t CreateCharacterEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex);
int32_t CreateCharacterEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                        int32_t id);
void StopCharacterEffect(int32_t handle, float time);
void DestroyCharacterEffect(int32_t handle);
void SetCharacterEffectVisible(int32_t handle, bool visible);
bool IsCharacterEffectFinished(int32_t handle);  // true
void StartCharacterFootstepEffect(CharacterObject* character, bool left);
void StartCharacterFallEffect(CharacterObject* character);

}  // namespace Character
