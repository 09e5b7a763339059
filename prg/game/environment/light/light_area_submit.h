// Light areas at run time: the flicker of their lights, and how one
// character's light-area blend becomes the frame's fog block and light
// records. The player's blend drives the scene; every character's blend
// gives that character its ambient colour.
//
// Thread rules: update thread only; the frame record is the update side's.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CShadowMapper;
}

namespace Graphics {
class RenderFrame;
struct ParallelLightEntry;
struct PointLightEntry;
}  // namespace Graphics

namespace Game::LightArea {

class LightAreaObject;
struct AreaLightBase;
struct AreaParallelLight;
struct AreaPointLight;
struct LightAreaBlend;
struct LightAreaFog;

constexpr int32_t kFogModeOn = 2;     // the fog block's mode word with fog
constexpr float kPointRangeConstant = 2.0f;
// Used in place of a zero range span (stop - start).
constexpr float kMinRangeSpan = 1.1920929e-5f;

// Eight 16-byte rows: distance colour; mode, start, end, 0; four zero rows;
// height colour rgb with the density; height scale, height offset, 0, 0.
struct LightAreaFogBlock {
    float rows[8][4];
};

// Advances every animated light of `area` by dt seconds (phase, power).
void AnimateAreaLights(LightAreaObject* area, float dt);

// The fog of `from` blended toward `to` by `weight`.
LightAreaFogBlock BuildFogBlock(const LightAreaFog& from, const LightAreaFog& to, float weight);

// One light's frame record; false when the light is not submitted (no
// colour, or disabled). No shadow mapper is attached here.
bool MakeParallelLightEntry(const AreaParallelLight& light, float weight, Graphics::ParallelLightEntry* out);
bool MakePointLightEntry(const AreaPointLight& light, float areaScale, float weight, Graphics::PointLightEntry* out);

// Writes the fog (distance rows into the frame's fog block, the height
// colour and density into v3, the height scale and offset into p6 and p7)
// and appends both areas' lights to `frame`: the from area's with 1 - weight,
// the target's with the weight, parallel lights first. Posts the blended
// HDR (category 0) and colour-correction (category 1) blocks at priority 7;
// the blend colour snaps to the target's when the blend types differ, and
// `desaturate` (a wet player) sets the saturation to 0.2. Nothing when the
// blend has no from or target area. Shadows: while the weight is below
// `shadowSwitch` the from area's parallel lights cast them, from then on the
// target's; point lights cast theirs on both sides (see SetShadowMapperMaker).
void ApplyLightAreaBlend(const LightAreaBlend& blend, Graphics::RenderFrame* frame, bool desaturate,
                         float shadowSwitch);

// The dummy area's three parallel lights ("DUMMY_LIGHT0" to 2).
constexpr int32_t kDummyLightCount = 3;
// Euler angles (degrees) that turn (0, 0, -1) onto the unit `direction`
// when a light is submitted.
Math::Vector4 EulerDegreesForDirection(const Math::Vector4& direction);
// Gives `area` the dummy's fixed values: no ambient, the default fog and
// colour correction, its own HDR values and the three dummy lights.
void FillDummyLightArea(LightAreaObject* area);
// The manager's dummy area alone, weight 1 (nothing without a manager).
void ApplyDummyLightArea(Graphics::RenderFrame* frame);
// Called by the scenes right after a blend is applied; nothing to do.
void AfterApply(Graphics::RenderFrame* frame);

// Makes the shadow mapper of one shadow-casting light for this frame, from
// the frame's allocator, with the mapper class's own set-up (cascades and
// caster box for a parallel light, the point-light settings for a point
// light) done; the light code then sets the alpha threshold and the depth
// biases. Null when none can be had: the light is then submitted without
// one. Without a maker no light gets a mapper.
using ShadowMapperMaker = qmgl::CShadowMapper* (*)(Graphics::RenderFrame* frame, const AreaLightBase& light,
                                                  float areaScale, bool pointLight);
void SetShadowMapperMaker(ShadowMapperMaker maker);
ShadowMapperMaker GetShadowMapperMaker();

// The post-effect priority key of the light areas' requests.
constexpr int32_t kLightAreaPostPriority = 7;

// The colour-correction saturation while the player is wet or desaturated.
constexpr float kWetSaturation = 0.2f;

}  // namespace Game::LightArea
