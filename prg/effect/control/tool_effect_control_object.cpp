#include "effect/control/tool_effect_control_object.h"

#include <algorithm>
#include <cmath>

#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/particle/particle_hooks.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace Effect {
namespace {

constexpr float kCameraCutDistance = 100.0f;

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

Math::Matrix44 ToolLocalTransform(const float position[4], const float scale[4], const float rotation[4])
{
    Math::Matrix44 m;
    Math::MatrixFromQuaternion(&m, Math::Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]});
    const float s[3] = {scale[0], scale[1], scale[2]};
    for (int row = 0; row < 3; ++row) {
        m.r[row].x *= s[row];
        m.r[row].y *= s[row];
        m.r[row].z *= s[row];
        m.r[row].w *= s[row];
    }
    m.r[3] = Math::Vector4{position[0], position[1], position[2], 1.0f};
    return m;
}

void ApplyToolColour(ToolParticleColour& particle, const int32_t colour[4], bool fading, float ratio)
{
    // Bytes are blue, green, red, alpha; the override is red, green, blue.
    float* channels[3] = {particle.red, particle.green, particle.blue};
    const int byteOf[3] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        if (colour[i] == -1)
            continue;
        particle.bytes[byteOf[i]] = static_cast<uint8_t>(colour[i]);
        if (channels[i] != nullptr)
            *channels[i] = static_cast<float>(colour[i]) / 255.0f;
    }
    if (!fading)
        return;
    if (particle.alpha != nullptr) {
        *particle.alpha *= ratio;
        particle.bytes[3] = Byte(ratio * 255.0f);
    } else if (particle.baseAlpha != nullptr) {
        particle.bytes[3] = Byte(ratio * *particle.baseAlpha);
    }
}

void ToolFade::Reset(int32_t length)
{
    duration = static_cast<float>(length);
    remaining = 0.0f;
    ratio = 1.0f;
    fading = false;
    colour.fading = false;
    colour.ratio = 1.0f;
}

void ToolFade::Begin(float time)
{
    duration = time;
    remaining = time;
    fading = true;
    colour.fading = true;
}

void ToolFade::Step(float dt)
{
    if (remaining > 0.0f) {
        remaining = std::max(remaining - dt, 0.0f);
        ratio = remaining / duration;
    }
    colour.fading = fading;
    colour.ratio = ratio;
}

void StopOrFade(qmgl::CEffectHandle* handle, ToolFade& fade, float time)
{
    if (time <= 0.0f)
        StopEffectHandle(handle);
    else
        fade.Begin(time);
}

bool IsCameraCut(const float previousEye[3], const float eye[3])
{
    const float dx = eye[0] - previousEye[0];
    const float dy = eye[1] - previousEye[1];
    const float dz = eye[2] - previousEye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) > kCameraCutDistance;
}

ToolEffectControlObject::~ToolEffectControlObject()
{
    RemoveParticleHooks(effectHandle, &fade.colour);
}

void ToolEffectControlObject::Place()
{
    SetEffectHandleMatrix(effectHandle, ToolLocalTransform(param.position, param.scale, param.rotation));
}

bool ToolEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr)
        param = *static_cast<const ToolEffectParam*>(attach);
    if (!MakeHandle(data))
        return false;
    fade.Reset(param.fadeLength);
    Place();
    RewindEffectHandle(effectHandle);
    if (param.preRoll > 0) {
        for (int32_t i = 0; i < param.preRoll; ++i)
            UpdateEffectHandle(effectHandle, kToolStep);
    } else {
        StartEffectHandle(effectHandle);
    }
    Update(kToolStep);
    InstallToolColourHooks(effectHandle, param, &fade.colour);
    return true;
}

void ToolEffectControlObject::Update(float dt)
{
    fade.Step(dt);
    Place();
    UpdateEffectHandle(effectHandle, dt);
}

void ToolEffectControlObject::Stop(float time)
{
    StopOrFade(effectHandle, fade, time);
}

void ToolEffectControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, (param.secondQueue & 0xFF) == 1 ? kSecondEffectQueue : kMainEffectQueue, effectHandle);
}

bool ToolHeightmapEffectControlObject::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr)
        param = *static_cast<const ToolEffectParam*>(attach);
    if (!MakeHandle(data))
        return false;
    Place();
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    DefaultControlObject::Update(kToolStep);
    return true;
}

void ToolHeightmapEffectControlObject::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kHeightmapEffectQueue, effectHandle);
}

ControlObject* CreateToolEffectControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ToolEffectControlObject>(kToolEffectControlObject, effectIndex, handle);
}

ControlObject* CreateToolHeightmapEffectControlObject(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<ToolHeightmapEffectControlObject>(kToolHeightmapEffectControlObject, effectIndex,
                                                               handle);
}

}  // namespace Effect
