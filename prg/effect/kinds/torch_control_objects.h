// Fire carried by the torch ghosts: a flame on a joint of the ghost with a
// flickering point light and a looping torch sound (kinds 69 and 70, the
// latter switching between two flames by the ghost's hit points), a short
// burn placed once at the torch (71), a fireball following an item with its
// own light (56), and a fire placed once at an item (72).
//
// Thread rules: as Effect::ControlObject.
#pragma once
#include "effect/control/default_attach_control_object.h"
#include "effect/frame/effect_point_light.h"
#include "effect/control/fade_controller.h"
#include "item/item_object.h"

namespace Character {
class CharacterObject;
}

namespace Effect {

// The attach record of the item-carried effects.
struct ItemReference {
    Item::ItemKey id;
    const Character::CharacterObject* owner = nullptr;  // null: any owner
};

// The item of the reference: the owner's when one is set, else any.
Item::ItemObject* FindReferencedItem(const Item::ItemKey& id, const Character::CharacterObject* owner);

class SKillerTorch : public DefaultAttachControlObject {
public:
    static constexpr int32_t kSoundId = 99842;
    static constexpr uint32_t kSoundStopFadeMs = 500;

    using DefaultAttachControlObject::DefaultAttachControlObject;
    void Stop(float time) override;
    // `attach`: the target's key. False without a key, or when the effect
    // is missing from the data.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    bool Kill() override;
    void Update(float dt) override;
    // Light and flame, unless the character is hidden under a display
    // override.
    void QueueDraw(Graphics::RenderFrame* frame) override;

    Graphics::PointLightRecord light;
    Math::Vector4 lightOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 baseColor{0.0f, 0.0f, 0.0f, 0.0f};
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float baseIntensity = 0.0f;
    float opacity = 0.0f;
    FadeController fade;
    bool stopped = false;

protected:
    // The flame the object shows now.
    virtual qmgl::CEffectHandle* ActiveHandle() { return effectHandle; }
    virtual Attachment& ActiveAttachment() { return attachment; }
    virtual void BindInstances() { BindEffectInstances(effectHandle, &attachment); }
    virtual void OnTargetLost() { Stop(-1.0f); }
    virtual void ChooseVariant() {}
    // The light's constants and the sound, once the flame is started.
    void StartLightAndSound(int32_t soundId);
};

class HakamoriTorch final : public SKillerTorch {
public:
    static constexpr int32_t kSoundId = 66561;
    static constexpr int32_t kStaffType = 74;
    static constexpr float kLowHitPoints = 0.3f;

    using SKillerTorch::SKillerTorch;
    ~HakamoriTorch() override;
    bool IsFinished() override;
    void Stop(float time) override;
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void MuteEmitters() override;

    qmgl::CEffectHandle* variantHandles[2] = {nullptr, nullptr};
    Attachment variantAttachments[2];
    int32_t variant = 0;

protected:
    qmgl::CEffectHandle* ActiveHandle() override { return variantHandles[variant]; }
    Attachment& ActiveAttachment() override { return variantAttachments[variant]; }
    void BindInstances() override;
    // It waits muted for an explicit stop.
    void OnTargetLost() override { MuteEmitters(); }
    void ChooseVariant() override;
};

class HakamoriTorchBurn final : public DefaultControlObject {
public:
    static constexpr int32_t kJoint = 30;

    using DefaultControlObject::DefaultControlObject;
    void Stop(float) override {}
    // False without the character or the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;

    AttachTargetKey target;
    float fadeFactor = 1.0f;
    float fadeLength = 1.0f;
    float fadeLeft = 1.0f;
    float holdLeft = 1.0f;
    bool fading = false;
};

class HakamoriFireball : public DefaultAttachControlObject {
public:
    using DefaultAttachControlObject::DefaultAttachControlObject;
    // `attach`: an ItemReference. False without one or without the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;

    Graphics::PointLightRecord light;
    Math::Vector4 lightOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 baseColor{0.0f, 0.0f, 0.0f, 0.0f};
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float baseIntensity = 0.0f;
    Item::ItemKey itemId;
    const Character::CharacterObject* itemOwner = nullptr;

protected:
    // The effect of the class's name, started at the identity.
    bool StartNamed(EffectDataResource* data, const void* attach, const char* name);
    // Follows the item (binding the instances the first time) or stops;
    // the item's matrix when found.
    bool FollowItem(Math::Matrix44* matrix);
};

class HakamoriFireballFire final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    // False without the item or the effect.
    bool Initialize(EffectDataResource* data, const void* attach) override;
};

struct EffectNameSink;
// The names of kinds 56 and 69-72; false for another kind.
bool TorchEffectNames(int32_t kind, const EffectNameSink& sink);

ControlObject* CreateSKillerTorch(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakamoriTorch(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakamoriTorchBurn(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakamoriFireball(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateHakamoriFireballFire(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
