#include "effect/kinds/spirit_stone_effects.h"

#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "effect/control/default_attach_control_object.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/player/player_object.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr const char* kStoneNames[3] = {"002_cmn_reiseki_b00", "002_cmn_reiseki_b01", "002_cmn_reiseki_b02"};
constexpr KindName kStoneKindNames[] = {
    {kReisekiB00, kStoneNames[0]}, {kReisekiB01, kStoneNames[1]}, {kReisekiB02, kStoneNames[2]}};

// The light is in use while someone holds it and its work is enabled (the
// work's enabled byte is the light's off switch); an item without the
// spiritual light's work has no switch and is never placed.
bool IsSpiritLightInUse(const Item::ItemObject* item)
{
    if (item == nullptr || item->owner == nullptr)
        return false;
    const Item::SpiritualLight* light = Item::GetTypedWork<Item::SpiritualLight>(item);
    return light == nullptr || light->IsEnabled();
}

// The lamp joint of the light's model, else the item's own matrix.
Math::Matrix44 SpiritLightLamp(const Item::ItemObject& item)
{
    Math::Matrix44 matrix = item.world;
    const Graphics::ModelOperationTable* ops = item.model.ops;
    if (item.model.model != nullptr && ops != nullptr && ops->getJointMatrix != nullptr)
        ops->getJointMatrix(item.model.model, ReisekiEffect::kLampJoint, &matrix);
    return matrix;
}

}  // namespace

bool ReisekiEffect::IsFinished()
{
    if (!IsSpiritLightInUse(owner))
        return true;
    return !IsEffectHandleRunning(effectHandle);
}

bool ReisekiEffect::Initialize(EffectDataResource* data, const void* attach)
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    if (player == nullptr || !player->GetControlMode())
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, m_name);
    if (effectHandle == nullptr)
        return false;
    owner = static_cast<const Item::ItemObject*>(attach);
    return true;
}

void ReisekiEffect::Update(float dt)
{
    // Not held or off: nothing at all; IsFinished ends the effect.
    if (!IsSpiritLightInUse(owner))
        return;
    const bool placed =
        owner->typedWork.tag == &Item::SpiritualLight::kTypeTag && owner->typedWork.work != nullptr;
    const Character::CharacterKey& ownerKey = owner->owner->GetKey();
    AttachTargetKey target;
    target.type = ownerKey.type;
    target.category = ownerKey.category;
    target.id = ownerKey.id;
    const bool visible = IsTargetAvailable(target);
    SetEffectHandleMatrix(effectHandle, placed ? SpiritLightLamp(*owner) : Math::IdentityMatrix());
    SetEffectHandleShown(effectHandle, placed && visible);
    UpdateEffectHandle(effectHandle, dt);
}

void ReisekiEffect::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, effectHandle);
    PushEffectHandle(frame, kMirrorEffectQueue, effectHandle);
}

ReisekiB00::ReisekiB00(int32_t kind, int32_t effectIndex, int32_t handle)
    : ReisekiEffect(kind, effectIndex, handle, kStoneNames[0])
{
}
ReisekiB01::ReisekiB01(int32_t kind, int32_t effectIndex, int32_t handle)
    : ReisekiEffect(kind, effectIndex, handle, kStoneNames[1])
{
}
ReisekiB02::ReisekiB02(int32_t kind, int32_t effectIndex, int32_t handle)
    : ReisekiEffect(kind, effectIndex, handle, kStoneNames[2])
{
}

bool SpiritStoneEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kStoneKindNames, kind, sink);
}

ControlObject* CreateReisekiB00(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ReisekiB00>(kReisekiB00, effectIndex, handle);
}

ControlObject* CreateReisekiB01(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ReisekiB01>(kReisekiB01, effectIndex, handle);
}

ControlObject* CreateReisekiB02(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ReisekiB02>(kReisekiB02, effectIndex, handle);
}

}  // namespace Effect
