#include "effect/control/default_control_object.h"

#include <cmath>

#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "game/camera/camera_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/camera.h"

namespace Effect {

DefaultControlObject::~DefaultControlObject()
{
    ReleaseEffectHandle(effectHandle);
}

bool DefaultControlObject::IsFinished()
{
    return !IsEffectHandleRunning(effectHandle);
}

void DefaultControlObject::Stop(float /*time*/)
{
    StopEffectHandle(effectHandle);
}

bool DefaultControlObject::MakeHandle(EffectDataResource* data)
{
    ReleaseEffectHandle(effectHandle);
    if (data != nullptr)
        effectHandle = CreateEffectHandle(data->GetEffect(effectIndex));
    return effectHandle != nullptr;
}

bool DefaultControlObject::StartAt(EffectDataResource* data, const Math::Matrix44& matrix)
{
    if (!MakeHandle(data))
        return false;
    SetEffectHandleMatrix(effectHandle, matrix);
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

bool DefaultControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    const Math::Matrix44& matrix =
        attach != nullptr ? *static_cast<const Math::Matrix44*>(attach) : Math::IdentityMatrix();
    return StartAt(data, matrix);
}

void DefaultControlObject::Update(float dt)
{
    UpdateEffectHandle(effectHandle, dt);
}

void DefaultControlObject::SetVisible(bool visible)
{
    SetEffectHandleShown(effectHandle, visible);
}

void DefaultControlObject::MuteEmitters()
{
    SetEffectHandleFade(effectHandle, 0.0f);
}

void DefaultControlObject::PushDraw(Graphics::RenderFrame* frame)
{
    if (delay > 0) {
        --delay;
        return;
    }
    PushEffectHandle(frame, useSecondQueue ? kSecondEffectQueue : kMainEffectQueue, effectHandle);
}

bool DefaultFixedCameraControlObject::Initialize(EffectDataResource* data, const void* /*attach*/)
{
    return StartAt(data, Math::IdentityMatrix());
}

void DefaultFixedCameraControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kCameraFixedEffectQueue, effectHandle);
}

bool DefaultDistReduction::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    const DistReductionParam& param = *static_cast<const DistReductionParam*>(attach);
    matrix = param.matrix != nullptr ? *param.matrix : Math::IdentityMatrix();
    if (!StartAt(data, matrix))
        return false;
    nearDistance = param.nearDistance;
    farDistance = param.farDistance;
    position = matrix.r[3];
    return true;
}

float DefaultDistReduction::FadeAt(float distance, float nearValue, float farValue)
{
    const float nearAt = nearValue == -1.0f ? kDefaultNear : nearValue;
    const float farAt = farValue == -1.0f ? kDefaultFar : farValue;
    if (distance > farAt)
        return -1.0f;
    if (distance > nearAt)
        return 1.0f - (distance - nearAt) / (farAt - nearAt) + 0.01f;
    return 1.0f;
}

void DefaultDistReduction::Update(float dt)
{
    float distance = kNoViewDistance;
    if (const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView()) {
        cameraPosition = view->eye;
        const float dx = cameraPosition.x - position.x;
        const float dy = cameraPosition.y - position.y;
        const float dz = cameraPosition.z - position.z;
        distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    SetEffectHandleMatrix(effectHandle, matrix);
    ApplyDistanceFade(effectHandle, FadeAt(distance, nearDistance, farDistance), dt);
}

void DefaultDistReduction::ApplyDistanceFade(qmgl::CEffectHandle* handle, float fade, float dt)
{
    if (fade < 0.0f) {
        SetEffectHandleFade(handle, kFarFade);
        SetEffectHandleShown(handle, false);
        return;
    }
    SetEffectHandleFade(handle, fade);
    SetEffectHandleShown(handle, true);
    UpdateEffectHandle(handle, dt);
}

void DefaultDistReduction::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kSecondEffectQueue, effectHandle);
}

ControlObject* CreateDefaultControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DefaultControlObject>(kDefaultControlObject, effectIndex, handle);
}

ControlObject* CreateDefaultFixedCameraControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DefaultFixedCameraControlObject>(kDefaultFixedCameraControlObject, effectIndex, handle);
}

ControlObject* CreateDefaultDistReduction(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DefaultDistReduction>(kDefaultDistReduction, effectIndex, handle);
}

}  // namespace Effect
