#include "effect/kinds/torch_control_objects.h"

#include <algorithm>
#include <cstring>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/effect_sound.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "item/item_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmx/math/random.h"

namespace Effect {
namespace {

constexpr const char* kSKillerTorchName = "335_G_KIL_A_torch_a01";
constexpr const char* kHakamoriTorchNames[2] = {"325_G_HAK_A_torch_a00", "325_G_HAK_A_torch_b00"};
constexpr const char* kHakamoriBurnName = "325_G_HAK_A_torch_c00";
constexpr const char* kFireballName = "120_cmn_G_HAK_A_fireball_a00";
constexpr const char* kFireballFireName = "325_G_HAK_A_fireball_a01";
constexpr KindName kTorchNames[] = {
    {kSKillerTorch, kSKillerTorchName},       {kHakamoriTorch, kHakamoriTorchNames[0]},
    {kHakamoriTorch, kHakamoriTorchNames[1]}, {kHakamoriTorchBurn, kHakamoriBurnName},
    {kHakamoriFireball, kFireballName},       {kHakamoriFireballFire, kFireballFireName},
};
constexpr int32_t kSKillerTorchJoint = 21;
constexpr int32_t kHakamoriTorchJoint = 22;
constexpr int32_t kHakamoriStaffJoint = 30;
// Bit 0 of a character's state word: shown.
constexpr uint32_t kTorchCharacterShown = 0x1;

Character::CharacterObject* TorchCharacter(const AttachTargetKey& key)
{
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = key.id;
    return Character::CharacterManager::FindByKey(characterKey);
}

void StartTorchHandle(qmgl::CEffectHandle* handle, const Math::Matrix44& matrix)
{
    SetEffectHandleMatrix(handle, matrix);
    RewindEffectHandle(handle);
    StartEffectHandle(handle);
}

}  // namespace

Item::ItemObject* FindReferencedItem(const Item::ItemKey& id, const Character::CharacterObject* owner)
{
    return owner != nullptr ? Item::FindItemOfOwnerById(id, owner) : Item::FindItemById(id);
}

// --- SKillerTorch ---

void SKillerTorch::Stop(float /*time*/)
{
    StopEffectHandle(effectHandle);
    stopped = true;
}

void SKillerTorch::StartLightAndSound(int32_t soundId)
{
    lightOffset = Math::Vector4{0.0f, 0.0f, 52.0f, 0.0f};
    baseColor = Math::Vector4{40.0f, 5.0f, 0.0f, 1.0f};
    light.colour = baseColor;
    innerRadius = 50.0f;
    outerRadius = 200.0f;
    baseIntensity = 6.0f;
    SetPointLightRange(&light, innerRadius, outerRadius, baseIntensity);
    // A cutscene object has no character to carry the sound.
    if (Character::CharacterObject* character = TorchCharacter(target))
        PlayEffectSeOnCharacter(soundId, joint, character, kEffectSoundKey, handle);
}

bool SKillerTorch::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kSKillerTorchName);
    if (effectHandle == nullptr)
        return false;
    bound = false;
    std::memcpy(&target, attach, sizeof(target));
    opacity = 1.0f;
    stopped = false;
    joint = kSKillerTorchJoint;
    StartTorchHandle(effectHandle, Math::IdentityMatrix());
    StartLightAndSound(kSoundId);
    return true;
}

bool SKillerTorch::Kill()
{
    StopEffectSeByKeyPair(kEffectSoundKey, handle, kSoundStopFadeMs);
    return true;
}

void SKillerTorch::Update(float dt)
{
    Math::Matrix44 matrix;
    if (!FindTargetJointMatrix(target, joint, &matrix)) {
        opacity = 0.0f;
        OnTargetLost();
        UpdateEffectHandle(ActiveHandle(), dt);
        return;
    }
    ChooseVariant();
    ActiveAttachment().matrix = matrix;
    if (!bound) {
        BindInstances();
        bound = true;
    }
    opacity = GetTargetOpacity(target);

    const float r0 = qmx::math::RandomFloat();
    const float r1 = qmx::math::RandomFloat();
    const float r2 = qmx::math::RandomFloat();
    const float r3 = qmx::math::RandomFloat();
    light.position = TransformLightOffset(matrix, lightOffset);
    light.colour = Math::Vector4{(r0 * 20.0f - 10.0f + baseColor.x) * opacity, baseColor.y * opacity,
                                 baseColor.z * opacity, 1.0f};
    const float intensity = r1 * 12.0f - 6.0f + baseIntensity;
    const float outer = r2 * 2.0f - 1.0f + outerRadius;
    const float inner = r3 * 2.0f - 1.0f + innerRadius;
    SetPointLightRange(&light, inner, outer, intensity);

    const bool available = IsTargetAvailable(target);
    fade.visible = available;
    SetEffectHandleShown(ActiveHandle(), fade.value >= fade.threshold && available);
    if (!stopped)
        fade.Step(ActiveHandle(), opacity);
    UpdateEffectHandle(ActiveHandle(), dt);
}

void SKillerTorch::QueueDraw(Graphics::RenderFrame* frame)
{
    const Character::CharacterObject* character = TorchCharacter(target);
    const bool hidden = character != nullptr &&
                        (character->figureFlag != 0 || character->figureFreeze != 0) &&
                        (character->flags & kTorchCharacterShown) == 0;
    if (hidden)
        return;
    PushPointLight(frame, light);
    PushEffectHandle(frame, kMainEffectQueue, ActiveHandle());
}

// --- HakamoriTorch ---

HakamoriTorch::~HakamoriTorch()
{
    for (qmgl::CEffectHandle*& variantHandle : variantHandles) {
        BindEffectInstances(variantHandle, nullptr);
        ReleaseEffectHandle(variantHandle);
    }
}

bool HakamoriTorch::IsFinished()
{
    return !IsEffectHandleRunning(variantHandles[0]) || !IsEffectHandleRunning(variantHandles[1]);
}

void HakamoriTorch::Stop(float /*time*/)
{
    StopEffectHandle(variantHandles[0]);
    StopEffectHandle(variantHandles[1]);
    stopped = true;
}

void HakamoriTorch::MuteEmitters()
{
    SetEffectHandleFade(variantHandles[0], 0.0f);
    SetEffectHandleFade(variantHandles[1], 0.0f);
}

bool HakamoriTorch::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    for (int32_t i = 0; i < 2; ++i) {
        ReleaseEffectHandle(variantHandles[i]);
        variantHandles[i] = CreateNamedEffectHandle(data, kHakamoriTorchNames[i]);
        if (variantHandles[i] == nullptr)
            return false;
    }
    bound = false;
    std::memcpy(&target, attach, sizeof(target));
    opacity = 1.0f;
    stopped = false;
    variant = 0;
    joint = kHakamoriTorchJoint;
    if (target.category != kCutsceneObjectCategory) {
        const Character::CharacterObject* character = TorchCharacter(target);
        if (character != nullptr && character->GetType() == kStaffType)
            joint = kHakamoriStaffJoint;
    }
    for (qmgl::CEffectHandle* variantHandle : variantHandles) {
        StartTorchHandle(variantHandle, Math::IdentityMatrix());
        SetEffectHandleFade(variantHandle, 1.0f);
    }
    StartLightAndSound(kSoundId);
    return true;
}

void HakamoriTorch::BindInstances()
{
    BindEffectInstances(variantHandles[0], &variantAttachments[0]);
    BindEffectInstances(variantHandles[1], &variantAttachments[1]);
}

void HakamoriTorch::ChooseVariant()
{
    if (target.category == kCutsceneObjectCategory) {
        variant = 0;
        return;
    }
    const Character::CharacterObject* character = TorchCharacter(target);
    if (character == nullptr)
        return;
    if (character->GetType() == kStaffType) {
        variant = 1;
        return;
    }
    const float left = static_cast<float>(character->hitPoints) / static_cast<float>(character->maxHitPoints);
    variant = left < kLowHitPoints ? 1 : 0;
}

// --- HakamoriTorchBurn ---

bool HakamoriTorchBurn::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&target, attach, sizeof(target));
    Math::Matrix44 matrix;
    if (TorchCharacter(target) == nullptr || !FindTargetJointMatrix(target, kJoint, &matrix))
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kHakamoriBurnName);
    if (effectHandle == nullptr)
        return false;
    holdLeft = 1.0f;
    fadeLength = 0.1f;
    fadeLeft = 0.1f;
    fading = true;
    StartTorchHandle(effectHandle, matrix);
    return true;
}

void HakamoriTorchBurn::Update(float dt)
{
    holdLeft = std::max(0.0f, holdLeft - dt);
    if (holdLeft <= 0.0f && fading) {
        if (fadeLength <= 0.0f) {
            fadeFactor = 0.0f;
        } else {
            fadeLeft = std::max(0.0f, fadeLeft - dt);
            fadeFactor = fadeLeft / fadeLength;
        }
    }
    SetEffectHandleFade(effectHandle, fadeFactor);
    UpdateEffectHandle(effectHandle, dt);
}

// --- HakamoriFireball ---

bool HakamoriFireball::StartNamed(EffectDataResource* data, const void* attach, const char* name)
{
    if (attach == nullptr)
        return false;
    const ItemReference& reference = *static_cast<const ItemReference*>(attach);
    itemId = reference.id;
    itemOwner = reference.owner;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, name);
    if (effectHandle == nullptr)
        return false;
    StartTorchHandle(effectHandle, Math::IdentityMatrix());
    return true;
}

bool HakamoriFireball::Initialize(EffectDataResource* data, const void* attach)
{
    if (!StartNamed(data, attach, kFireballName))
        return false;
    lightOffset = Math::Vector4{0.0f, 0.0f, 52.0f, 0.0f};
    baseColor = Math::Vector4{3.0f, 0.7f, 0.0f, 1.0f};
    light.colour = baseColor;
    innerRadius = 50.0f;
    outerRadius = 150.0f;
    baseIntensity = 6.0f;
    SetPointLightRange(&light, innerRadius, outerRadius, baseIntensity);
    return true;
}

bool HakamoriFireball::FollowItem(Math::Matrix44* matrix)
{
    const Item::ItemObject* item = FindReferencedItem(itemId, itemOwner);
    if (item == nullptr) {
        Stop(-1.0f);
        return false;
    }
    *matrix = item->world;
    attachment.matrix = item->world;
    if (!bound) {
        BindEffectInstances(effectHandle, &attachment);
        bound = true;
    }
    return true;
}

void HakamoriFireball::Update(float dt)
{
    Math::Matrix44 matrix;
    if (FollowItem(&matrix)) {
        light.position = TransformLightOffset(matrix, lightOffset);
        light.colour = Math::Vector4{baseColor.x, baseColor.y, baseColor.z, 1.0f};
        const float r1 = qmx::math::RandomFloat();
        const float r2 = qmx::math::RandomFloat();
        const float r3 = qmx::math::RandomFloat();
        const float intensity = r1 * 12.0f - 6.0f + baseIntensity;
        const float outer = r2 * 10.0f - 5.0f + outerRadius;
        const float inner = r3 * 30.0f - 15.0f + innerRadius;
        SetPointLightRange(&light, inner, outer, intensity);
    }
    UpdateEffectHandle(effectHandle, dt);
}

void HakamoriFireball::QueueDraw(Graphics::RenderFrame* frame)
{
    PushPointLight(frame, light);
    PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

// --- HakamoriFireballFire ---

bool HakamoriFireballFire::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    const ItemReference& reference = *static_cast<const ItemReference*>(attach);
    const Item::ItemObject* item = FindReferencedItem(reference.id, reference.owner);
    if (item == nullptr)
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kFireballFireName);
    if (effectHandle == nullptr)
        return false;
    StartTorchHandle(effectHandle, item->world);
    return true;
}

// --- creators ---

bool TorchEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kTorchNames, kind, sink);
}

ControlObject* CreateSKillerTorch(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<SKillerTorch>(kSKillerTorch, effectIndex, handle);
}

ControlObject* CreateHakamoriTorch(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakamoriTorch>(kHakamoriTorch, effectIndex, handle);
}

ControlObject* CreateHakamoriTorchBurn(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakamoriTorchBurn>(kHakamoriTorchBurn, effectIndex, handle);
}

ControlObject* CreateHakamoriFireball(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakamoriFireball>(kHakamoriFireball, effectIndex, handle);
}

ControlObject* CreateHakamoriFireballFire(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakamoriFireballFire>(kHakamoriFireballFire, effectIndex, handle);
}

}  // namespace Effect
