// The effects of the Toriko ghost laid over a target character or cutscene
// object (attach data: the target's 8-byte key): twelve parts over the body
// fading with the target's opacity (kind 66), the entry effect at the root
// joint turned to the ground under it (67), and the dripping on one joint
// (68). A target missing on the first update leaves the instances unbound.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"

namespace Effect {

class TorikoCommon final : public DefaultControlObject {
public:
    static constexpr int32_t kParts = 12;

    using DefaultControlObject::DefaultControlObject;
    ~TorikoCommon() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;
    void MuteEmitters() override;

    BodyPart parts[kParts];
    AttachTargetKey target;
    bool stopped = false;
    bool bound = false;
};

class TorikoEnter final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    ~TorikoEnter() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart part;  // its fade is not used
    AttachTargetKey target;
    bool bound = false;
};

class TorikoDripping final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    ~TorikoDripping() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart part;
    AttachTargetKey target;
    bool stopped = false;
    bool bound = false;
};

struct EffectNameSink;
// The names of kinds 66-68; false for another kind.
bool TorikoEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateTorikoCommon(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateTorikoEnter(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateTorikoDripping(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
