// Effect::DefaultControlObject and its simple placements: an effect at a
// fixed matrix (kind 0), fixed to the camera (kind 2), and a fixed effect
// that fades with the camera distance (kind 3). Each holds its own engine
// effect handle, cloned from the data resource's effect at its index.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control_object.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CEffectHandle;
}

namespace Effect {

class DefaultControlObject : public ControlObject {
public:
    using ControlObject::ControlObject;
    ~DefaultControlObject() override;

    // True when no instance of the handle is running.
    bool IsFinished() override;
    // Stops every emitter; the time is not used.
    void Stop(float time) override;
    // `attach`: a 4x4 matrix (or null for the identity). False when the
    // data has no effect at the index or an instance refuses.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    bool Kill() override { return true; }
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override { PushDraw(frame); }
    void SetVisible(bool visible) override;

    virtual void MuteEmitters();
    virtual void SetDelay(int32_t frames) { delay = frames; }
    // After `delay` draw jobs, into the second queue when useSecondQueue is
    // set, else the main queue.
    virtual void PushDraw(Graphics::RenderFrame* frame);

    qmgl::CEffectHandle* GetEffectHandle() const { return effectHandle; }

    bool useSecondQueue = false;
    int32_t delay = 0;

protected:
    // A handle of the data's effect at effectIndex (released first); false
    // when none could be made.
    bool MakeHandle(EffectDataResource* data);
    // Creates the handle, writes the matrix into every instance, rewinds
    // and starts them.
    bool StartAt(EffectDataResource* data, const Math::Matrix44& matrix);

    qmgl::CEffectHandle* effectHandle = nullptr;
};

class DefaultFixedCameraControlObject final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    // Into the camera-fixed queue, without delay.
    void QueueDraw(Graphics::RenderFrame* frame) override;
};

// The creation record of kind 3.
struct DistReductionParam {
    const Math::Matrix44* matrix = nullptr;
    bool flag = false;
    float nearDistance = -1.0f;  // -1: 2,000
    float farDistance = -1.0f;   // -1: 3,000
};

class DefaultDistReduction final : public DefaultControlObject {
public:
    static constexpr float kDefaultNear = 2000.0f;
    static constexpr float kDefaultFar = 3000.0f;
    // The distance taken when there is no active view.
    static constexpr float kNoViewDistance = 10000.0f;
    // The fade a hidden effect keeps beyond its far distance.
    static constexpr float kFarFade = 0.01f;

    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // Into the second queue, without delay.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    // The fade factor at camera distance d, or a negative value when the
    // effect is beyond its far distance (hidden and not advanced).
    static float FadeAt(float distance, float nearDistance, float farDistance);
    // Shows the handle at a FadeAt result and advances it by dt; beyond the
    // far distance hides it at fade 0.01 and leaves it frozen, so that it
    // does not run down unseen.
    static void ApplyDistanceFade(qmgl::CEffectHandle* handle, float fade, float dt);

    Math::Matrix44 matrix;
    Math::Vector4 position;
    Math::Vector4 cameraPosition;
    float nearDistance = -1.0f;
    float farDistance = -1.0f;
};

ControlObject* CreateDefaultControlObject(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateDefaultFixedCameraControlObject(int32_t effectIndex, int32_t handle, const void* attach,
                                                     int32_t kind);
ControlObject* CreateDefaultDistReduction(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
