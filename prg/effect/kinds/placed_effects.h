// Effects placed by rules of their own: a ghost's appearance and drag
// riding flat on the ground under joint 10 (kinds 73, 76), its two ripples
// laid once at joints 24 and 23 (74, 75), the branches dropped once at the
// target's root (77, 78), and the particle fog at a fixed place that fades
// with the camera distance (35). Attach data: the target's 8-byte key; the
// fog's is a 4x4 matrix.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"
#include "effect/particle/particle_hooks_state.h"

namespace Effect {

class IsameAppear : public DefaultControlObject {
public:
    IsameAppear(int32_t kind, int32_t effectIndex, int32_t handle, int32_t joint, const char* effectName,
                bool layOnce)
        : DefaultControlObject(kind, effectIndex, handle), joint(joint), effectName(effectName), layOnce(layOnce)
    {
    }
    ~IsameAppear() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    Attachment attachment;
    AttachTargetKey target;
    bool bound = false;
    int32_t joint;
    const char* effectName;
    bool layOnce;  // the ripples: laid on the first step, then left there
};

class TobiKBranch : public DefaultControlObject {
public:
    TobiKBranch(int32_t kind, int32_t effectIndex, int32_t handle, const char* effectName)
        : DefaultControlObject(kind, effectIndex, handle), effectName(effectName)
    {
    }
    // False when the target or the effect is not there.
    bool Initialize(EffectDataResource* data, const void* attach) override;

    const char* effectName;
};

class DistParticleFog final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    ~DistParticleFog() override;
    // Also hooks the distance fade into the particles of every instance.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 cameraPosition{0.0f, 0.0f, 0.0f, 1.0f};
    // What the hook measures from, kept by Update.
    DistanceFadeState fadeState;
};

struct EffectNameSink;
// The names of kinds 73-78; false for another kind.
bool PlacedEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateIsameAppear(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateIsameRippleR(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateIsameRippleL(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateIsameDrag(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateTobiKBranch(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateTobiGBranch(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateDistParticleFog(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
