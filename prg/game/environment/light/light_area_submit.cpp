#include "game/environment/light/light_area_submit.h"

#include <cmath>
#include <cstring>

#include "game/environment/light/light_area_object.h"
#include "graphics/frame/render_frame.h"
#include "character/environment/light_area_blend.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/shadow/shadow_parameters.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmx/math/random.h"

namespace Game::LightArea {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kSubmitDegreesToRadians = 0.017453292f;

float Mix(float a, float b, float w) { return (1.0f - w) * a + w * b; }

void AnimateLight(LightAnimation& a, float dt)
{
    if (a.enabled == 0)
        return;
    float speed = a.speedMin;
    if (a.speedMax > a.speedMin)
        speed = a.speedMin + qmx::math::RandomUnitFraction() * (a.speedMax - a.speedMin);
    a.phase = std::fmod(a.phase + dt * speed, kTwoPi);
    float power = a.powerMin;
    if (a.powerMax > a.powerMin)
        power = a.powerMin + qmx::math::RandomUnitFraction() * (a.powerMax - a.powerMin);
    a.currentPower = std::sin(a.phase) * power + a.powerOffset;
}

Math::Vector4 LightColor(const AreaLightBase& light, float weight)
{
    const float power = light.animation.enabled != 0 ? light.animation.currentPower : 1.0f;
    const Math::Vector4& c = light.color;
    return Math::Vector4{c.x * power * weight, c.y * power * weight, c.z * power * weight, c.w * power * weight};
}

ShadowMapperMaker g_shadowMapperMaker = nullptr;

qmgl::CShadowMapper* MakeShadowMapper(Graphics::RenderFrame* frame, const AreaLightBase& light, float areaScale,
                                      bool pointLight)
{
    if (g_shadowMapperMaker == nullptr)
        return nullptr;
    qmgl::CShadowMapper* mapper = g_shadowMapperMaker(frame, light, areaScale, pointLight);
    // A mapper that could not be made leaves the light without shadows.
    if (mapper == nullptr)
        return nullptr;
    Graphics::SetShadowAlphaThreshold(mapper, light.alphaThreshold);
    Graphics::SetShadowDepthBias(mapper, light.slopeBias, light.bias);
    return mapper;
}

void SubmitAreaLights(const LightAreaObject& area, Graphics::RenderFrame* frame, float weight, bool parallel,
                      bool point, bool shadows)
{
    if (parallel) {
        for (const AreaParallelLight& light : area.parallelLights) {
            Graphics::ParallelLightEntry entry;
            if (!MakeParallelLightEntry(light, weight, &entry))
                continue;
            if (shadows && light.shadowEnabled != 0)
                entry.shadowMapper = MakeShadowMapper(frame, light, area.areaScale, false);
            frame->parallelLights.push_back(entry);
        }
    }
    if (point) {
        for (const AreaPointLight& light : area.pointLights) {
            Graphics::PointLightEntry entry;
            if (!MakePointLightEntry(light, area.areaScale, weight, &entry))
                continue;
            // Point lights keep their shadows whatever the permission.
            if (light.shadowEnabled != 0)
                entry.shadowMapper = MakeShadowMapper(frame, light, area.areaScale, true);
            frame->pointLights.push_back(entry);
        }
    }
}

void PostHdr(const LightAreaHdr& f, const LightAreaHdr& t, float w)
{
    const float values[7] = {Mix(f.exposureKey, t.exposureKey, w),     Mix(f.exposureMin, t.exposureMin, w),
                             Mix(f.exposureMax, t.exposureMax, w),     Mix(f.adaptBaseRate, t.adaptBaseRate, w),
                             Mix(f.threshold, t.threshold, w),         Mix(f.bloomWeight, t.bloomWeight, w),
                             Mix(f.bloomScale, t.bloomScale, w)};
    uint8_t block[Graphics::PostEffect::kParamBlockBytes] = {};
    std::memcpy(block, values, sizeof values);
    Graphics::PostEffect::RequestParams(Graphics::PostEffect::kCategoryHdr, block, kLightAreaPostPriority, 0.0f);
}

void PostColorCorrection(const LightAreaColorCorrection& f, const LightAreaColorCorrection& t, float w,
                         bool desaturate)
{
    float values[8] = {Mix(f.saturation, t.saturation, w), Mix(f.brightness, t.brightness, w),
                       Mix(f.contrast, t.contrast, w), Mix(f.contrastMedian, t.contrastMedian, w)};
    // Blend colours of different blend types do not mix: the target's at once.
    if (f.blendType == t.blendType) {
        values[4] = Mix(f.blendColor.x, t.blendColor.x, w);
        values[5] = Mix(f.blendColor.y, t.blendColor.y, w);
        values[6] = Mix(f.blendColor.z, t.blendColor.z, w);
        values[7] = f.blendColor.w;
    } else {
        values[4] = t.blendColor.x;
        values[5] = t.blendColor.y;
        values[6] = t.blendColor.z;
        values[7] = t.blendColor.w;
    }
    if (desaturate)
        values[0] = kWetSaturation;
    uint8_t block[Graphics::PostEffect::kParamBlockBytes] = {};
    std::memcpy(block, values, sizeof values);
    std::memcpy(block + sizeof values, &t.blendType, sizeof t.blendType);
    Graphics::PostEffect::RequestParams(Graphics::PostEffect::kCategoryColorCorrection, block,
                                        kLightAreaPostPriority, 0.0f);
}

}  // namespace

void SetShadowMapperMaker(ShadowMapperMaker maker) { g_shadowMapperMaker = maker; }
ShadowMapperMaker GetShadowMapperMaker() { return g_shadowMapperMaker; }

void AnimateAreaLights(LightAreaObject* area, float dt)
{
    if (area == nullptr)
        return;
    for (AreaParallelLight& light : area->parallelLights)
        AnimateLight(light.animation, dt);
    for (AreaPointLight& light : area->pointLights)
        AnimateLight(light.animation, dt);
}

LightAreaFogBlock BuildFogBlock(const LightAreaFog& from, const LightAreaFog& to, float w)
{
    LightAreaFogBlock block{};
    if (from.useFog == 0 && to.useFog == 0) {
        block.rows[6][3] = 1.0f;
        return block;
    }
    const Math::Vector4& fd = from.distanceColor;
    const Math::Vector4& td = to.distanceColor;
    block.rows[0][0] = Mix(fd.x, td.x, w);
    block.rows[0][1] = Mix(fd.y, td.y, w);
    block.rows[0][2] = Mix(fd.z, td.z, w);
    block.rows[0][3] = Mix(fd.w, td.w, w);
    int32_t mode = kFogModeOn;
    std::memcpy(&block.rows[1][0], &mode, sizeof mode);
    block.rows[1][1] = Mix(from.distanceStart, to.distanceStart, w);
    block.rows[1][2] = Mix(from.distanceEnd, to.distanceEnd, w);
    const Math::Vector4& fh = from.heightColor;
    const Math::Vector4& th = to.heightColor;
    block.rows[6][0] = Mix(fh.x, th.x, w);
    block.rows[6][1] = Mix(fh.y, th.y, w);
    block.rows[6][2] = Mix(fh.z, th.z, w);
    block.rows[6][3] = Mix(from.heightDensity, to.heightDensity, w);
    const float start = Mix(from.heightStart, to.heightStart, w);
    const float end = Mix(from.heightEnd, to.heightEnd, w);
    // A zero height span would divide by zero: no height fog gradient then.
    if (end != start) {
        block.rows[7][0] = 1.0f / (end - start);
        block.rows[7][1] = -start / (end - start);
    }
    return block;
}

bool MakeParallelLightEntry(const AreaParallelLight& light, float weight, Graphics::ParallelLightEntry* out)
{
    if (light.hasColor == 0)
        return false;
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{light.rotation.x * kSubmitDegreesToRadians,
                                                light.rotation.y * kSubmitDegreesToRadians,
                                                light.rotation.z * kSubmitDegreesToRadians, 0.0f});
    Math::Vector4 direction;
    Math::QuaternionRotateVector(&direction, q, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    direction.w = 0.0f;
    *out = Graphics::ParallelLightEntry{};
    out->record[0] = direction;
    out->record[1] = LightColor(light, weight);
    return true;
}

bool MakePointLightEntry(const AreaPointLight& light, float areaScale, float weight, Graphics::PointLightEntry* out)
{
    if (light.enabled == 0)
        return false;
    *out = Graphics::PointLightEntry{};
    const Math::Vector4& t = light.translation;
    out->record[0] = Math::Vector4{t.x * areaScale, t.y * areaScale, t.z * areaScale, 1.0f};
    out->record[1] = LightColor(light, weight);
    const float start = light.rangeStart * areaScale;
    const float stop = light.rangeStop * areaScale;
    // Equal start and stop would give an infinite first value.
    const float span = stop - start != 0.0f ? stop - start : kMinRangeSpan;
    out->record[3] = Math::Vector4{1.0f / span, stop, kPointRangeConstant, stop * stop};
    return true;
}

void ApplyLightAreaBlend(const LightAreaBlend& blend, Graphics::RenderFrame* frame, bool desaturate,
                         float shadowSwitch)
{
    if (frame == nullptr || blend.from == nullptr || blend.target == nullptr)
        return;
    const LightAreaObject& from = *blend.from;
    const LightAreaObject& to = *blend.target;
    const float w = &from == &to ? 1.0f : blend.weight;
    const LightAreaFogBlock fog = BuildFogBlock(from.fog, to.fog, w);
    // The frame's fog: distance rows, then the height colour and gradient.
    int32_t mode = 0;
    std::memcpy(&mode, &fog.rows[1][0], sizeof mode);
    frame->fog.SetDistance(mode, fog.rows[1][1], fog.rows[1][2],
                           Math::Vector4{fog.rows[0][0], fog.rows[0][1], fog.rows[0][2], fog.rows[0][3]});
    frame->fog.v3 = Math::Vector4{fog.rows[6][0], fog.rows[6][1], fog.rows[6][2], fog.rows[6][3]};
    frame->fog.p6 = fog.rows[7][0];
    frame->fog.p7 = fog.rows[7][1];
    PostHdr(from.hdr, to.hdr, w);
    PostColorCorrection(from.colorCorrection, to.colorCorrection, w, desaturate);
    if (&from == &to) {
        SubmitAreaLights(to, frame, 1.0f, true, true, true);
        return;
    }
    // The parallel lights' shadows change hands at the switch.
    const bool fromShadows = blend.weight < shadowSwitch;
    SubmitAreaLights(from, frame, 1.0f - blend.weight, true, false, fromShadows);
    SubmitAreaLights(to, frame, blend.weight, true, false, !fromShadows);
    SubmitAreaLights(from, frame, 1.0f - blend.weight, false, true, fromShadows);
    SubmitAreaLights(to, frame, blend.weight, false, true, !fromShadows);
}

}  // namespace Game::LightArea
