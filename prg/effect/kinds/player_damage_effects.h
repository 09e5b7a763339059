// The hit effects at the centre joint (10) of a character that was hit: an
// ordinary hit (kind 15), fire (16) and spirit damage (17). They follow the
// character like every attached effect and stop on the update after it is
// released. Attach data: the character's 8-byte key.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_attach_control_object.h"

namespace Effect {

class PlayerCommonDamage : public DefaultAttachControlObject {
public:
    PlayerCommonDamage(int32_t kind, int32_t effectIndex, int32_t handle, const char* effectName)
        : DefaultAttachControlObject(kind, effectIndex, handle), effectName(effectName)
    {
    }
    // False when the effect is not in the data.
    bool Initialize(EffectDataResource* data, const void* attach) override;

    const char* effectName;
};

struct EffectNameSink;
// The names of kinds 15-17; false for another kind.
bool PlayerDamageEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreatePlayerCommonDamage(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerFireDamage(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreatePlayerSpiritDamage(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
