#include "effect/flash_light_control_objects.h"

#include <algorithm>

#include "character/character_manager.h"
#include "effect/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "game/camera/camera_manager.h"
#include "item/light_equipment.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "rtm/object/rtm_flashlight_object.h"

namespace Effect {
namespace {

constexpr float kGlareScale = 9.999998f;
constexpr float kGlareStart = 0.9f;

bool IsEquipmentInUse(const Item::LightEquipment* equipment)
{
    return equipment != nullptr && equipment->owner != nullptr && !equipment->off;
}

// Fades a part to the level and lets it show, or floors and hides it.
void FadeFlashPart(qmgl::CEffectHandle* handle, float level, bool on, const Math::Matrix44* lamp)
{
    const bool bright = level > FlashLight::kFloor;
    SetEffectHandleFade(handle, bright ? level : FlashLight::kFloor);
    if (lamp != nullptr)
        SetEffectHandleMatrix(handle, *lamp);
    SetEffectHandleShown(handle, lamp != nullptr && on && bright);
}

}  // namespace

FlashLight::~FlashLight()
{
    for (int32_t set = 0; set < 2; ++set) {
        ReleaseEffectHandle(lightA00[set]);
        ReleaseEffectHandle(lightA01[set]);
        ReleaseEffectHandle(lightA02[set]);
    }
}

bool FlashLight::IsFinished()
{
    if (!IsEquipmentInUse(equipment))
        return true;
    for (int32_t set = 0; set < 2; ++set) {
        if (IsEffectHandleRunning(lightA00[set]) || IsEffectHandleRunning(lightA01[set]) ||
            IsEffectHandleRunning(lightA02[set]))
            return false;
    }
    return true;
}

void FlashLight::Stop(float /*time*/)
{
    if (equipment == nullptr)
        return;
    for (int32_t set = 0; set < 2; ++set) {
        StopEffectHandle(lightA00[set]);
        StopEffectHandle(lightA01[set]);
        StopEffectHandle(lightA02[set]);
    }
    if (!IsEquipmentInUse(equipment))
        equipment = nullptr;
}

void FlashLight::MakeSet(const EffectDataResource* data, int32_t set)
{
    ReleaseEffectHandle(lightA00[set]);
    ReleaseEffectHandle(lightA01[set]);
    ReleaseEffectHandle(lightA02[set]);
    lightA00[set] = CreateNamedEffectHandle(data, "000_cmn_light_a00");
    lightA01[set] = CreateNamedEffectHandle(data, "000_cmn_light_a01");
    lightA02[set] = CreateNamedEffectHandle(data, "000_cmn_light_a02");
}

bool FlashLight::Initialize(EffectDataResource* data, const void* attach)
{
    MakeSet(data, 0);
    MakeSet(data, 1);
    if (attach != nullptr)
        equipment = static_cast<const Item::LightEquipment*>(attach);
    return true;
}

float FlashLight::Glare(const Math::Vector4& lampZ, const Math::Vector4& eye, const Math::Vector4& target)
{
    Math::Vector4 d;
    Math::Vector3NormalizeSafe(&d, Math::Vector4{-lampZ.x, -lampZ.y, -lampZ.z, 0.0f});
    Math::Vector4 v;
    Math::Vector3NormalizeSafe(&v, Math::Vector4{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f});
    return (std::max(0.0f, Math::Vector3Dot(d, v)) - kGlareStart) * kGlareScale;
}

float FlashLight::ViewGlare(const Math::Matrix44& lamp)
{
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    return view != nullptr ? Glare(lamp.r[2], view->eye, view->target) : 0.0f;
}

void FlashLight::Update(float dt)
{
    if (!IsEquipmentInUse(equipment))
        return;
    const bool hasLamp =
        equipment->typeTag == Item::kLightEquipmentTag && equipment->holder != nullptr && equipment->hasLampJoint;
    const Math::Matrix44* lamp = hasLamp ? &equipment->lampJoint : nullptr;
    const bool on = equipment->holder != nullptr && equipment->holder->lightOn;
    const float weight = equipment->fade.GetWeight();
    float levels[2] = {weight * equipment->intensity[0], weight * equipment->intensity[1]};
    if (equipment->owner->opacityOverride != 0)
        levels[0] = levels[1] = equipment->owner->overrideOpacity;
    const float glare = lamp != nullptr ? ViewGlare(*lamp) : 0.0f;
    for (int32_t set = 0; set < 2; ++set) {
        const float level = levels[set];
        FadeFlashPart(lightA00[set], std::max(glare, kFloor) * level, on, lamp);
        FadeFlashPart(lightA01[set], level, on, lamp);
        FadeFlashPart(lightA02[set], level, on, lamp);
        UpdateEffectHandle(lightA00[set], dt);
        UpdateEffectHandle(lightA01[set], dt);
        UpdateEffectHandle(lightA02[set], dt);
    }
}

void FlashLight::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, lightA01[0]);
    PushEffectHandle(frame, kMainEffectQueue, lightA00[0]);
    PushEffectHandle(frame, kSecondEffectQueue, lightA02[0]);
    if (!mirrorSet)
        return;
    PushEffectHandle(frame, kMirrorEffectQueue, lightA01[1]);
    PushEffectHandle(frame, kMirrorEffectQueue, lightA02[1]);
    PushEffectHandle(frame, kMirrorEffectQueue, lightA00[1]);
}

void FlashLight::SetVisible(bool visible)
{
    for (int32_t set = 0; set < 2; ++set) {
        SetEffectHandleShown(lightA00[set], visible);
        SetEffectHandleShown(lightA01[set], visible);
        SetEffectHandleShown(lightA02[set], visible);
    }
}

bool RtmFlashLight::IsFinished()
{
    return !IsEffectHandleRunning(lightA00[0]) && !IsEffectHandleRunning(lightA01[0]) &&
           !IsEffectHandleRunning(lightA02[0]);
}

bool RtmFlashLight::Initialize(EffectDataResource* data, const void* attach)
{
    mirrorSet = false;
    MakeSet(data, 0);
    eventObject = static_cast<const Rtm::RtmFlashLightObject*>(attach);
    return true;
}

void RtmFlashLight::Update(float dt)
{
    const Math::Matrix44* lamp = nullptr;
    if (eventObject != nullptr && eventObject->typeTag == Rtm::kRtmFlashLightTag && eventObject->holder != nullptr)
        lamp = eventObject->subModelLamp != nullptr ? eventObject->subModelLamp : &eventObject->matrix;
    const bool on = lamp != nullptr && eventObject->holder->lightOn;
    SetEffectHandleFade(lightA00[0], std::max(lamp != nullptr ? ViewGlare(*lamp) : 0.0f, kFloor));
    for (qmgl::CEffectHandle* part : {lightA00[0], lightA01[0], lightA02[0]}) {
        if (lamp != nullptr)
            SetEffectHandleMatrix(part, *lamp);
        SetEffectHandleShown(part, on);
        UpdateEffectHandle(part, dt);
    }
}

ControlObject* CreateFlashLight(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<FlashLight>(kFlashLight, effectIndex, handle);
}

// Cutscene flash lights are of the flash-light kind and always use their own
// effect of the package.
ControlObject* CreateRtmFlashLight(int32_t, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<RtmFlashLight>(kFlashLight, kRtmFlashLight, handle);
}

}  // namespace Effect
