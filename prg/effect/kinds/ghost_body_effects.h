// Effects that ride on the body of a ghost or a character: the motion trail
// of a moving ghost (kind 54), the death effect (55), the two hit effects of
// a Finder shot (48 on the target's body, 49 at a world position), the four
// ailments (50-53) and the aura of a target (46). All but kind 49 take the
// target's 8-byte key as attach data; kind 49 takes a GhostDamage02Param.
//
// A part whose effect name is missing or whose handle cannot be made has no
// handle and is skipped; Initialize refuses only when no part has one (the
// two hit effects refuse without their handle).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"
#include "game/game_effect_services.h"

namespace Effect {

class GhostBlur final : public DefaultControlObject {
public:
    static constexpr int32_t kTrailParts = 4;

    using DefaultControlObject::DefaultControlObject;
    ~GhostBlur() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;
    void MuteEmitters() override;

    // The speed term of a joint that moved `distance` in one step.
    static float SpeedTerm(float distance);
    // The factor of a joint `distance` away from the camera.
    static float DistanceFactor(float distance);

    BodyPart trail[kTrailParts];
    BodyPart body;  // the steady part
    Math::Vector4 previousPositions[kTrailParts] = {};
    float motionLevel[kTrailParts] = {};
    float distanceFactor[kTrailParts] = {};
    AttachTargetKey target;
    bool stopped = false;
    bool bound = false;
};

class CmnGhostDead final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    ~CmnGhostDead() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    float opacity = 0.0f;
    BodyPart parts[2];
};

class GhostDamage final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
};

// The creation record of kind 49.
// The game fills it (the alternative Finder's lock effect).
using GhostDamage02Param = Game::GhostDamage02Param;

class GhostDamage02 final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    GhostDamage02Param param;
};

// The four ailments differ only in their kind and effect name.
class CmnAilment final : public DefaultAttachControlObject {
public:
    CmnAilment(int32_t kind, int32_t effectIndex, int32_t handle, const char* effectName)
        : DefaultAttachControlObject(kind, effectIndex, handle), effectName(effectName)
    {
    }
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    const char* effectName;
    AttachTargetKey characterKey;  // its own; the inherited key is not used
    float opacity = 1.0f;
    bool stopped = false;
    FadeController fade;
};

class YomiAura final : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    ~YomiAura() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    void SetVisible(bool visible) override;

    BodyPart parts[2];
    float opacity = 0.0f;
    bool stopped = false;
};

struct EffectNameSink;
// The names of kinds 46, 48-55; false for another kind.
bool GhostBodyEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateGhostBlur(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnGhostDead(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateGhostDamage(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateGhostDamage02(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnAilmentA00(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnAilmentA01(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnAilmentA02(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnAilmentA03(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateYomiAura(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
