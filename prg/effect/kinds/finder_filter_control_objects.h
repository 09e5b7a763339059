// Filters over the Finder view when certain ghosts strike (kinds 79-81):
// up at full strength, fading out over a fixed time that the player's
// wetness shortens, drawn on the screen only while the Finder is raised.
// The blood filters come only while one of their ghost's target circles is
// locked on. The screen bubbles (39, 40) sit on the screen without
// conditions.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_attach_control_object.h"

namespace Effect {

// What a filter fades by; a filter is finished once its factor is down to
// its threshold.
struct FilterFade {
    float fadeFactor = 1.0f;
    float remaining = 0.0f;
    float threshold = 0.0f;
    float duration = 0.0f;     // seconds when dry
    float wetDuration = 0.0f;  // seconds when fully wet

    // One step of dt at wetness w (0 dry, 1 fully wet): the remaining time
    // runs duration / wetDuration times as fast at w = 1.
    float NextRemaining(float dt, float wetness) const;
    void Step(float dt, float wetness);
};

class KoroMikoFilter final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool IsFinished() override { return fade.threshold >= fade.fadeFactor; }
    // False without the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // The camera-fixed queue while the player holds the Finder up.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    FilterFade fade;
};

class JishouKBloodFilter : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool IsFinished() override { return fade.threshold >= fade.fadeFactor; }
    // `attach`: the ghost's key. False without the ghost, while none of its
    // target circles is locked on, or without the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Applies the factor of the previous step, then steps.
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    AttachTargetKey target;
    FilterFade fade;

protected:
    bool Start(EffectDataResource* data, const void* attach, const char* name, float duration, float wetDuration);
};

class JishouGBloodFilter final : public JishouKBloodFilter {
public:
    using JishouKBloodFilter::JishouKBloodFilter;
    bool Initialize(EffectDataResource* data, const void* attach) override;
};

// The two screen bubbles: the camera-fixed queue, always.
class ScreenBubble : public DefaultControlObject {
public:
    ScreenBubble(int32_t kind, int32_t effectIndex, int32_t handle, const char* name)
        : DefaultControlObject(kind, effectIndex, handle), m_name(name)
    {
    }
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

private:
    const char* m_name;
};

class Magat00bubble_a00 final : public ScreenBubble {
public:
    Magat00bubble_a00(int32_t kind, int32_t effectIndex, int32_t handle);
};
class Magat00bubble_a01 final : public ScreenBubble {
public:
    Magat00bubble_a01(int32_t kind, int32_t effectIndex, int32_t handle);
};

struct EffectNameSink;
// The names of kinds 39, 40 and 79-81; false for another kind.
bool FinderFilterEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateKoroMikoFilter(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateJishouKBloodFilter(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateJishouGBloodFilter(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateMagat00bubble_a00(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateMagat00bubble_a01(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
