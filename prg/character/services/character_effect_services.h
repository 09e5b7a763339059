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

// The creation record of an effect a character starts by name on a joint
// (the effect manager's kinds 6 to 8 read it): the target, a pointer to its
// 8-byte key (the character's), the joint, a value not read, then the
// placement: pre-roll steps, fade length, a value not read, the
// second-queue flag, the offset from the joint, the scale, the rotation
// (x, y, z, w) and the colour override (red, green, blue, alpha; -1: kept).
struct NamedEffectRequest {
    const void* target = nullptr;
    int32_t joint = 0;
    int32_t unused = 0;
    int32_t preRoll = 0;
    int32_t fadeLength = 0;
    int32_t unusedPlacement = 0;
    int32_t secondQueue = 0;
    float position[4] = {};
    float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int32_t colour[4] = {-1, -1, -1, -1};
};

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
