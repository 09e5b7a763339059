#include "effect/kinds/flash_light_control_objects.h"

#include <algorithm>

#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/camera/camera_manager.h"
#include "character/model/model_reference.h"
#include "item/item_object.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "graphics/model/game_model_object.h"
#include "system/milestone_report.h"

namespace Effect {
namespace {

constexpr float kGlareScale = 9.999998f;
constexpr float kGlareStart = 0.9f;
// The beam, its glare and its lamp, in the order of a set's handles.
constexpr const char* kLightNames[3] = {"000_cmn_light_a00", "000_cmn_light_a01", "000_cmn_light_a02"};

bool IsEquipmentInUse(const Item::ItemObject* item)
{
    return item != nullptr && item->owner != nullptr;
}

// The lamp joint of a flash light's model; false for another work or a
// model without the joint.
bool ReadLampMatrix(const Item::ItemObject& item, Math::Matrix44* out)
{
    const Graphics::ModelOperationTable* ops = item.model.ops;
    return Item::GetTypedWork<Item::FlashLight>(&item) != nullptr && item.model.model != nullptr && ops != nullptr &&
           ops->getJointMatrix != nullptr && ops->getJointMatrix(item.model.model, Item::kLampJoint, out);
}

// Fades a part to the level and lets it show, or floors and hides it;
// true when it shows.
bool FadeFlashPart(qmgl::CEffectHandle* handle, float level, bool on, const Math::Matrix44* lamp)
{
    const bool bright = level > FlashLight::kFloor;
    SetEffectHandleFade(handle, bright ? level : FlashLight::kFloor);
    if (lamp != nullptr)
        SetEffectHandleMatrix(handle, *lamp);
    const bool shown = lamp != nullptr && on && bright;
    SetEffectHandleShown(handle, shown);
    return shown;
}

// Installed by the cutscene objects' flashlight work, read on the update
// thread.
CutsceneLampFinder g_cutsceneLampFinder = nullptr;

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
    if (!IsEquipmentInUse(item))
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
    if (item == nullptr)
        return;
    for (int32_t set = 0; set < 2; ++set) {
        StopEffectHandle(lightA00[set]);
        StopEffectHandle(lightA01[set]);
        StopEffectHandle(lightA02[set]);
    }
    if (!IsEquipmentInUse(item))
        item = nullptr;
}

void FlashLight::MakeSet(const EffectDataResource* data, int32_t set)
{
    ReleaseEffectHandle(lightA00[set]);
    ReleaseEffectHandle(lightA01[set]);
    ReleaseEffectHandle(lightA02[set]);
    lightA00[set] = CreateNamedEffectHandle(data, kLightNames[0]);
    lightA01[set] = CreateNamedEffectHandle(data, kLightNames[1]);
    lightA02[set] = CreateNamedEffectHandle(data, kLightNames[2]);
}

bool FlashLight::Initialize(EffectDataResource* data, const void* attach)
{
    MakeSet(data, 0);
    MakeSet(data, 1);
    if (attach != nullptr)
        item = static_cast<const Item::ItemObject*>(attach);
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
    if (!IsEquipmentInUse(item))
        return;
    Math::Matrix44 lampMatrix;
    const Math::Matrix44* lamp = ReadLampMatrix(*item, &lampMatrix) ? &lampMatrix : nullptr;
    const Item::FlashLight* light = Item::GetTypedWork<Item::FlashLight>(item);
    const bool on = light != nullptr && light->beam != 0;
    const float weight = item->fade.GetWeight();
    float levels[2] = {weight * item->mainPassAlpha, weight * item->forwardPassAlpha};
    // A figure's own opacity drives both sets.
    if (item->owner->figureFlag != 0)
        levels[0] = levels[1] = item->owner->figureOpacity;
    const float glare = lamp != nullptr ? ViewGlare(*lamp) : 0.0f;
    bool shown = false;
    for (int32_t set = 0; set < 2; ++set) {
        const float level = levels[set];
        shown |= FadeFlashPart(lightA00[set], std::max(glare, kFloor) * level, on, lamp);
        shown |= FadeFlashPart(lightA01[set], level, on, lamp);
        shown |= FadeFlashPart(lightA02[set], level, on, lamp);
        UpdateEffectHandle(lightA00[set], dt);
        UpdateEffectHandle(lightA01[set], dt);
        UpdateEffectHandle(lightA02[set], dt);
    }
    if (shown && !beamShown)
        System::ReportMilestone("flash light: beam shown at its lamp");
    beamShown = shown;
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

void SetCutsceneLampFinder(CutsceneLampFinder finder) { g_cutsceneLampFinder = finder; }

bool RtmFlashLight::IsFinished()
{
    return !IsEffectHandleRunning(lightA00[0]) && !IsEffectHandleRunning(lightA01[0]) &&
           !IsEffectHandleRunning(lightA02[0]);
}

bool RtmFlashLight::Initialize(EffectDataResource* data, const void* attach)
{
    mirrorSet = false;
    MakeSet(data, 0);
    eventObject = attach;
    return true;
}

bool RtmFlashLight::FindLamp(const void* object, Math::Matrix44* lamp, bool* on)
{
    *on = false;
    return g_cutsceneLampFinder != nullptr && g_cutsceneLampFinder(object, lamp, on);
}

void RtmFlashLight::Update(float dt)
{
    Math::Matrix44 matrix;
    bool on = false;
    const Math::Matrix44* lamp = FindLamp(eventObject, &matrix, &on) ? &matrix : nullptr;
    SetEffectHandleFade(lightA00[0], std::max(lamp != nullptr ? ViewGlare(*lamp) : 0.0f, kFloor));
    for (qmgl::CEffectHandle* part : {lightA00[0], lightA01[0], lightA02[0]}) {
        if (lamp != nullptr)
            SetEffectHandleMatrix(part, *lamp);
        SetEffectHandleShown(part, on);
        UpdateEffectHandle(part, dt);
    }
}

bool FlashLightEffectNames(int32_t kind, const EffectNameSink& sink)
{
    if (kind != kFlashLight && kind != kRtmFlashLight)
        return false;
    for (const char* name : kLightNames)
        sink(name);
    return true;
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
