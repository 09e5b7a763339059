// Dust raised from the ground under a character: where the body falls
// (kind 25, joint 10) and under the right (21, joint 8) and left foot (22,
// joint 7). Placed once at creation on the ground height below the joint,
// tilted to the ground normal; it stays there. Attach data: the
// character's 8-byte key.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_control_object.h"

namespace Effect {

class DownDust : public DefaultControlObject {
public:
    DownDust(int32_t kind, int32_t effectIndex, int32_t handle, int32_t joint, const char* effectName)
        : DefaultControlObject(kind, effectIndex, handle), joint(joint), effectName(effectName)
    {
    }
    // False when the character or the effect is not there.
    bool Initialize(EffectDataResource* data, const void* attach) override;

    int32_t joint;
    const char* effectName;
};

struct EffectNameSink;
// The names of kinds 21, 22 and 25; false for another kind.
bool DustEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateDownDust(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateRFootDust(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateLFootDust(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
