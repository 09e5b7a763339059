// Effects that wrap a ghost's whole body, one handle per joint: the warp
// and bubble sets (kinds 60, 61, 82, 83, 86), the Hakome warps (62, 64)
// and the boss mist (84). Limbs of one side take the joint turned half
// about Y so that the shared effect faces outwards. Attach data: the
// ghost's 8-byte key.
//
// A missing ghost stops the warps; the mist mutes and lives on.
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/kinds/body_effect_parts.h"

namespace Effect {

struct WarpJoint {
    int32_t joint;
    bool turned;
    bool firstName;  // the first name of the pair, else the second
};

class JointSetEffect : public DefaultControlObject {
public:
    JointSetEffect(int32_t kind, int32_t effectIndex, int32_t handle, const char* firstName,
                   const char* secondName)
        : DefaultControlObject(kind, effectIndex, handle), firstName(firstName), secondName(secondName)
    {
    }
    bool IsFinished() override;
    void Stop(float time) override;
    void SetVisible(bool visible) override;
    void MuteEmitters() override;

    const char* firstName;
    const char* secondName;
    AttachTargetKey target;
    bool bound = false;

protected:
    virtual BodyParts Parts() = 0;
    virtual const WarpJoint* Joints() const = 0;
    // Makes the parts' handles by the table.
    bool MakeParts(EffectDataResource* data, const char* const* names = nullptr);
    // Follows the joints, binding on the first update that finds the
    // target; false when the target is gone.
    bool FollowTarget();
};

// Kinds 60, 61, 82, 83 and 86. Part 0 (joint 15) is drawn with the draw
// delay and queue choice of the base; its handle is the inherited one.
class KagomeWarp final : public JointSetEffect {
public:
    static constexpr int32_t kParts = 5;

    using JointSetEffect::JointSetEffect;
    ~KagomeWarp() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    BodyPart parts[kParts];

protected:
    BodyParts Parts() override { return parts; }
    const WarpJoint* Joints() const override;
};

// Kinds 62 and 64: drawn always, even while the ghost is hidden.
class HakomeKWarp final : public JointSetEffect {
public:
    static constexpr int32_t kParts = 5;

    using JointSetEffect::JointSetEffect;
    ~HakomeKWarp() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    BodyPart parts[kParts];

protected:
    BodyParts Parts() override { return parts; }
    const WarpJoint* Joints() const override;
};

class BossMist final : public JointSetEffect {
public:
    static constexpr int32_t kParts = 13;

    BossMist(int32_t kind, int32_t effectIndex, int32_t handle) : JointSetEffect(kind, effectIndex, handle, "", "") {}
    ~BossMist() override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    BodyPart parts[kParts];

protected:
    BodyParts Parts() override { return parts; }
    const WarpJoint* Joints() const override;
};

struct EffectNameSink;
// The names of kinds 60-62, 64, 82-84 and 86; false for another kind.
bool WarpEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateKagomeWarp(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateKagomeBubble(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateBossBubble(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateBossTransform(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateBossBubble2(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakomeKWarp(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakomeGWarp(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateBossMist(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
