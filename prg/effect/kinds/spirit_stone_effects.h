// The spirit stone effects on the spiritual light the player character of
// kind 3 holds (Effect::ReisekiB00, B01, B02; kinds 30-32): shown at the
// lamp joint while the light is held and on, muted by a stop and ended
// once the light is no longer held or is switched off.
//
// Thread rules: as Effect::ControlObject. The light's item is read every
// step: the spiritual light destroys the effects it made, by handle,
// before its item goes.
#pragma once
#include "effect/control/default_control_object.h"

namespace Item {
class ItemObject;
}

namespace Effect {

class ReisekiEffect : public DefaultControlObject {
public:
    // The lamp joint of the light's model.
    static constexpr int32_t kLampJoint = 1;

    ReisekiEffect(int32_t kind, int32_t effectIndex, int32_t handle, const char* name)
        : DefaultControlObject(kind, effectIndex, handle), m_name(name)
    {
    }
    // True once the light is not held or is switched off, else when no
    // instance runs.
    bool IsFinished() override;
    // Mutes the emitters; the time is not used.
    void Stop(float /*time*/) override { MuteEmitters(); }
    // `attach`: the spiritual light's item. False while the player's
    // control mode is off (or there is no player), or without the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // The main queue and the mirror queue.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    const Item::ItemObject* owner = nullptr;

private:
    const char* m_name;
};

class ReisekiB00 final : public ReisekiEffect {
public:
    ReisekiB00(int32_t kind, int32_t effectIndex, int32_t handle);
};
class ReisekiB01 final : public ReisekiEffect {
public:
    ReisekiB01(int32_t kind, int32_t effectIndex, int32_t handle);
};
class ReisekiB02 final : public ReisekiEffect {
public:
    ReisekiB02(int32_t kind, int32_t effectIndex, int32_t handle);
};

struct EffectNameSink;
// The names of kinds 30-32; false for another kind.
bool SpiritStoneEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateReisekiB00(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateReisekiB01(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateReisekiB02(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
