// Item::EffectServices: the effects items start, stop and ask after, which
// the game's effect manager (a module above the items) answers. The
// manager installs itself when it is made and takes itself away when it
// goes; while none is installed no effect exists: a creation gives the
// no-effect handle -1, a handle is never found and counts as finished, a
// stop or a destruction does nothing and no character type has a slot.
//
// Thread rules: installed and removed with the effect manager; called on
// the update thread.
#pragma once
#include <cstdint>

namespace Item {

class ItemObject;

constexpr int32_t kNoEffect = -1;

struct EffectServices {
    // An effect of `kind` from data slot `slot` of `set`, bound to `attach`.
    int32_t (*create)(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex) = nullptr;
    // A script projectile by its name, bound to the item it flies with (its
    // key and its owner, by which the projectile finds it again).
    int32_t (*createScript)(const char* name, const ItemObject* item) = nullptr;
    void (*destroy)(int32_t handle) = nullptr;
    void (*stop)(int32_t handle, float time) = nullptr;
    void (*stopKind)(int32_t kind) = nullptr;
    bool (*exists)(int32_t handle) = nullptr;
    bool (*finished)(int32_t handle) = nullptr;
    // The data slot of a character type's effects (-1: none).
    int32_t (*characterSlot)(int32_t type, bool alternativeData) = nullptr;
};

void SetEffectServices(const EffectServices& services);
void ClearEffectServices();

// The services as items call them, each with its answer when none is installed.
int32_t CreateEffect(int32_t slot, const void* attach, int32_t kind, int32_t set, int32_t effectIndex);  // -1
int32_t CreateScriptEffect(const char* name, const ItemObject* item);                                    // -1
void DestroyEffect(int32_t handle);
void StopEffect(int32_t handle, float time);
void StopEffectsOfKind(int32_t kind);
bool EffectExists(int32_t handle);      // false
bool IsEffectFinished(int32_t handle);  // true
int32_t GetCharacterEffectSlot(int32_t type, bool alternativeData);  // -1

}  // namespace Item
