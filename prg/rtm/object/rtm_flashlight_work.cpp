#include "rtm/object/rtm_flashlight_work.h"

#include <cmath>
#include <cstring>

#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/kinds/flash_light_control_objects.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_parameters.h"
#include "rtm/object/rtm_flashlight_projection.h"
#include "rtm/object/rtm_object.h"
#include "system/milestone_report.h"

namespace Rtm {

namespace {

constexpr float kFlashLightDegrees = 3.14159265358979f / 180.0f;
constexpr float kFlashLightNearZero = 1.1920929e-05f;
// The outer cone is the default angle plus this many degrees.
constexpr float kOuterConeExtra = 1.0f;
// The light's shadow map: on, with depth scale 0.5, constant bias 50, slope
// bias 1 and light size 10.
constexpr bool kFlashLightShadow = true;
constexpr float kShadowDepthScale = 0.5f;
constexpr float kShadowConstantBias = 50.0f;
constexpr float kShadowSlopeBias = 1.0f;
constexpr float kShadowLightSize = 10.0f;

Math::Vector4 Scaled(const Math::Vector4& v, float s)
{
    return Math::Vector4{v.x * s, v.y * s, v.z * s, v.w * s};
}

// (1 / (end - start), end, third lane, end squared).
Math::Vector4 Attenuation(float start, float end, float third)
{
    return Math::Vector4{1.0f / (end - start), end, third, end * end};
}

// The effects hand back the object they were attached to, as the game
// object it was given them as: the game object lies inside the cutscene
// object, not at its start.
bool FindAttachedLamp(const void* object, Math::Matrix44* lamp, bool* on)
{
    const auto* attached = static_cast<const Game::GameObject*>(object);
    return RtmFlashLightWork::FindLamp(static_cast<const RtmObject*>(attached), lamp, on);
}

}  // namespace

const Math::Vector4 kRtmFlashLightDefaults[5] = {
    {11.0f, 10.5f, 8.0f, 1.0f},
    {55.0f, 550.0f, 700.0f, 2.0f},
    {-13.0f, -12.0f, 20.0f, 0.0f},
    {1.3f, 1.2f, 0.9f, 1.0f},
    {35.0f, 80.0f, 2.0f, 0.0f},
};

RtmFlashLightWork::RtmFlashLightWork(int32_t /*unused*/) : m_workMatrix(Math::IdentityMatrix())
{
    Effect::SetCutsceneLampFinder(&FindAttachedLamp);
    ResetDefaults();
    SetupLight();
}

bool RtmFlashLightWork::FindLamp(const RtmObject* object, Math::Matrix44* lamp, bool* on)
{
    *on = false;
    const RtmFlashLightWork* work =
        object != nullptr ? object->GetWorkAs<RtmFlashLightWork>(kRtmFlashLightWorkKind) : nullptr;
    if (work == nullptr)
        return false;
    *on = work->effectVisible != 0;
    *lamp = object->GetObjectMatrix();
    if (object->GetPartCount() == 0)
        return true;
    const Graphics::ModelObjectHandle& part = object->GetPartHandle(0);
    if (part.object != nullptr && part.control != nullptr && part.control->getJointMatrix != nullptr)
        if (const Math::Matrix44* joint = part.control->getJointMatrix(part.object, kSubModelLampJoint))
            *lamp = *joint;
    return true;
}

RtmFlashLightWork::~RtmFlashLightWork()
{
    DestroyEffect();
}

void RtmFlashLightWork::ResetDefaults()
{
    for (int row = 0; row < 5; ++row)
        m_defaults[row] = kRtmFlashLightDefaults[row];
}

void RtmFlashLightWork::CreateEffect(RtmObject* object)
{
    DestroyEffect();
    effectHandle = Effect::Manager::GetInstance()->CreateEffect(0, static_cast<Game::GameObject*>(object),
                                                                Effect::kRtmFlashLight, 0, 0);
}

void RtmFlashLightWork::DestroyEffect()
{
    if (effectHandle != -1)
        Effect::Manager::GetInstance()->DestroyEffect(effectHandle);
    effectHandle = -1;
}

void RtmFlashLightWork::Reset()
{
    effectVisible = 1;
    positionOffset = Math::Vector4{};
    angles = Math::Vector4{};
    intensity = 1.0f;
}

void RtmFlashLightWork::SetupLight()
{
    const Math::Vector4* d = kRtmFlashLightDefaults;
    const float i = intensity;
    m_spotLight[2] = Scaled(d[0], i);
    qmgl::SetSpotLightCone(reinterpret_cast<qmgl::S_SPOT_LIGHT_CONE*>(&m_spotLight[5]), d[1].x * kFlashLightDegrees,
                           (d[1].x + kOuterConeExtra) * kFlashLightDegrees);
    m_spotLight[4] = Attenuation(d[1].y, d[1].z, d[1].w);
    const qmgl::S_TEXTURE* texture = m_textures != nullptr ? m_textures->GetTexture(static_cast<uint32_t>(m_textureIndex))
                                                           : nullptr;
    if (texture != nullptr && texture->height != 0) {
        const Math::Vector4 back{-m_spotLight[1].x, -m_spotLight[1].y, -m_spotLight[1].z, 0.0f};
        Math::Matrix44 view;
        qmx::math::MakeLookToMatrixLH(&view, m_spotLight[0], back, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
        const Math::Matrix44 projection =
            RtmFlashLightProjection(texture->width, texture->height, std::sqrt(m_spotLight[4].w), d[1].x * 0.5f);
        const Math::Matrix44 m = Math::MatrixMultiply(Math::MatrixMultiply(view, projection), kRtmTextureScaleBias);
        for (int row = 0; row < 4; ++row)
            m_spotLight[7 + row] = m.r[row];
        m_spotLight[11] = Math::Vector4{};
        std::memcpy(static_cast<void*>(&m_spotLight[11]), &m_textures, sizeof m_textures);
        std::memcpy(reinterpret_cast<uint8_t*>(&m_spotLight[11]) + sizeof m_textures, &m_textureIndex,
                    sizeof m_textureIndex);
    }
    m_fillLight[1] = Scaled(d[3], i);
    m_fillLight[3] = Attenuation(d[4].x, d[4].y, d[4].z);
    fillOffset = d[2];
}

void RtmFlashLightWork::Update(float dt, RtmObject* object)
{
    object->DefaultUpdate(dt);
    if (!object->HasModel())
        return;
    m_workMatrix = object->GetJointMatrixOrObject(1);
    object->SetObjectMatrix(m_workMatrix);
}

void RtmFlashLightWork::QueueDraw(void* frameRecord, RtmObject* object)
{
    RtmObjectWork::QueueDraw(frameRecord, object);
    if (frameRecord == nullptr || enabled == 0 || !(intensity > 0.0f))
        return;
    const Math::Vector4 direction = RtmFlashLightDirection(m_workMatrix.r[2], angles);
    const float squared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    // An (almost) zero direction is published unnormalised.
    const float scale = squared < kFlashLightNearZero ? 1.0f : 1.0f / std::sqrt(squared);
    m_spotLight[1] = Math::Vector4{direction.x * scale, direction.y * scale, direction.z * scale, 0.0f};
    const Math::Vector4& t = m_workMatrix.r[3];
    m_spotLight[0] = Math::Vector4{t.x + positionOffset.x, t.y + positionOffset.y, t.z + positionOffset.z,
                                   t.w + positionOffset.w};
    const Math::Vector4& p = m_spotLight[0];
    const Math::Matrix44& w = m_workMatrix;
    const Math::Vector4& f = fillOffset;
    m_fillLight[0] = Math::Vector4{f.x * w.r[0].x + f.y * w.r[1].x + f.z * w.r[2].x + p.x,
                                   f.x * w.r[0].y + f.y * w.r[1].y + f.z * w.r[2].y + p.y,
                                   f.x * w.r[0].z + f.y * w.r[1].z + f.z * w.r[2].z + p.z, p.w + f.w};
    SetupLight();
    auto* frame = static_cast<Graphics::RenderFrame*>(frameRecord);
    // The mapper lives in this frame's record only; a frame without room
    // for it draws the light without shadow.
    Graphics::Tarq5ShadowMapper* mapper = nullptr;
    if (kFlashLightShadow) {
        mapper = Graphics::Tarq5ShadowMapper::Create(&frame->GetAllocator());
        if (mapper != nullptr)
            mapper->SetHandLightShadow(kShadowDepthScale, kShadowConstantBias, kShadowSlopeBias, kShadowLightSize);
    }
    for (int row = 0; row < 6; ++row)
        frame->flashlight.record[row] = m_spotLight[row];
    frame->flashlight.shadowMapper = mapper;
    frame->flashlight.extra = 0;
    frame->flashlightValid = 1;
    if (m_textures != nullptr) {
        for (int row = 0; row < 4; ++row)
            frame->flashlightTextureMatrix.r[row] = m_spotLight[7 + row];
        frame->flashlightTextures = m_textures;
        frame->flashlightTextureIndex = m_textureIndex;
    }
    Graphics::PointLightEntry fill;
    for (int row = 0; row < 4; ++row)
        fill.record[row] = m_fillLight[row];
    frame->pendingPointLights.push_back(fill);
    if (m_lightReported == 0) {
        System::ReportMilestone("cutscene: the flashlight lights the frame, %s shadow",
                                mapper != nullptr ? "with" : "without");
        m_lightReported = 1;
    }
}

}  // namespace Rtm
