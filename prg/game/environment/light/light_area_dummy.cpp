#include <cmath>
#include <cstdio>

#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "character/environment/light_area_blend.h"
#include "qmgl/model/light_set.h"

namespace Game::LightArea {
namespace {

constexpr float kRadiansToDegrees = 57.295776f;

struct DummyLight {
    Math::Vector4 direction;  // not normalised
    Math::Vector4 color;
};

const DummyLight kDummyLights[kDummyLightCount] = {
    {{2.0f, -1.0f, 2.0f, 0.0f}, {0.8f, 0.8f, 0.8f, 1.0f}},
    {{-2.0f, -2.0f, -1.0f, 0.0f}, {0.4f, 0.3f, 0.2f, 1.0f}},
    {{0.0f, -1.0f, -1.0f, 0.0f}, {0.1f, 0.1f, 0.1f, 1.0f}},
};

}  // namespace

Math::Vector4 EulerDegreesForDirection(const Math::Vector4& direction)
{
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length == 0.0f)
        return Math::Vector4{};
    const float x = direction.x / length;
    const float y = std::fmax(-1.0f, std::fmin(1.0f, direction.y / length));
    const float z = direction.z / length;
    // Turning (0, 0, -1) about x by a, then about y by b, gives
    // (-cos a sin b, sin a, -cos a cos b). Straight up or down, b is free: 0.
    const float a = std::asin(y);
    const float b = std::fabs(x) <= 1.1920929e-5f && std::fabs(z) <= 1.1920929e-5f ? 0.0f : std::atan2(-x, -z);
    return Math::Vector4{a * kRadiansToDegrees, b * kRadiansToDegrees, 0.0f, 0.0f};
}

void FillDummyLightArea(LightAreaObject* area)
{
    if (area == nullptr)
        return;
    area->name = "DUMMY_AREA";
    area->rotation = Math::Vector4{};
    area->scaling = Math::Vector4{};
    area->translation = Math::Vector4{};
    area->ambient = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    area->fog = LightAreaFog{};
    area->colorCorrection = LightAreaColorCorrection{};
    area->hdr = LightAreaHdr{0.18f, 0.05f, 0.7f, 1.0f, 0.8f, 0.3f, 0.3f};
    area->areaScale = 1.0f;
    area->enabled = 1;
    area->initiallyEnabled = 1;
    area->pointLights.clear();
    area->parallelLights.clear();
    for (int32_t i = 0; i < kDummyLightCount; ++i) {
        AreaParallelLight light;
        char name[32];
        std::snprintf(name, sizeof name, "DUMMY_LIGHT%d", static_cast<int>(i));
        light.name = name;
        light.rotation = EulerDegreesForDirection(kDummyLights[i].direction);
        light.scaling = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        light.translation = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        light.color = kDummyLights[i].color;
        light.hasColor = 1;
        area->parallelLights.push_back(light);
    }
}

void ApplyDummyLightArea(Graphics::RenderFrame* frame)
{
    LightAreaObject* dummy = GetDummyLightArea();
    if (dummy == nullptr)
        return;
    // A borrowed view of the dummy: no references are taken or released.
    LightAreaBlend blend;
    blend.from = dummy;
    blend.target = dummy;
    blend.weight = 1.0f;
    ApplyLightAreaBlend(blend, frame, false, 0.5f);
}

void AfterApply(Graphics::RenderFrame*) {}

}  // namespace Game::LightArea
