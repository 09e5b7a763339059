// The effects at the lamp of a hand-held light: a glare that grows as the
// lamp turns towards the camera and two parts that follow the lamp's
// brightness. Effect::FlashLight (kind 28) serves the flash light's item
// object and keeps a second set for the mirror pass; Effect::RtmFlashLight
// (created by kind 29, but of kind 28 too, so a stop of every flash light
// reaches it) serves a cutscene's flash-light object with one set.
//
// What the equipment light reads of its item: the owner (none: the light
// is out of use), the flash-light work (its beam flag switches the parts;
// another work has no lamp), the lamp joint 1 of the item's model, the
// item's fade and its main- and forward-pass alphas (the levels of set 0
// and set 1).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control_object.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CEffectHandle;
}
namespace Item {
class ItemObject;
}

namespace Effect {

// The lamp of the cutscene object a cutscene flash light is attached to:
// its matrix and whether its light is on; false when the object carries no
// flashlight work. The cutscene objects' flashlight work installs it as it
// is made; without it a cutscene light finds no lamp and stays hidden.
using CutsceneLampFinder = bool (*)(const void* object, Math::Matrix44* lamp, bool* on);
void SetCutsceneLampFinder(CutsceneLampFinder finder);

class FlashLight : public ControlObject {
public:
    // Below this a part is hidden (and faded to it).
    static constexpr float kFloor = 0.05f;

    using ControlObject::ControlObject;
    ~FlashLight() override;
    bool IsFinished() override;
    void Stop(float time) override;
    // `attach`: the flash light's item. A missing name leaves that part out.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    // (max(0, d . v) - 0.9) x 9.999998 for the lamp's forward axis d (minus
    // its Z row) and the view direction v, both normalised.
    static float Glare(const Math::Vector4& lampZ, const Math::Vector4& eye, const Math::Vector4& target);

    const Item::ItemObject* item = nullptr;
    qmgl::CEffectHandle* lightA01[2] = {nullptr, nullptr};
    qmgl::CEffectHandle* lightA02[2] = {nullptr, nullptr};
    qmgl::CEffectHandle* lightA00[2] = {nullptr, nullptr};
    bool mirrorSet = true;
    // Whether a part showed at the last update: the beam coming on is told
    // once each time.
    bool beamShown = false;

protected:
    void MakeSet(const EffectDataResource* data, int32_t set);
    // The glare of the lamp towards the active view (0 without a view).
    static float ViewGlare(const Math::Matrix44& lamp);
};

// The cutscene object's flashlight work destroys this effect by handle
// before the object goes.
class RtmFlashLight final : public FlashLight {
public:
    using FlashLight::FlashLight;
    bool IsFinished() override;

    // `attach`: the cutscene object that carries the flashlight work. A
    // missing name leaves that part out.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Without the object or its flashlight work the parts are hidden.
    void Update(float dt) override;

    // The installed finder's answer for the object (false without one).
    static bool FindLamp(const void* object, Math::Matrix44* lamp, bool* on);

    const void* eventObject = nullptr;
};

struct EffectNameSink;
// The names of kinds 28 and 29; false for another kind.
bool FlashLightEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateFlashLight(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateRtmFlashLight(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
