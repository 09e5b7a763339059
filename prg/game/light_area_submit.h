// Light areas at run time: the flicker of their lights, and how one
// character's light-area blend becomes the frame's fog block and light
// records. The player's blend drives the scene; every character's blend
// gives that character its ambient colour.
//
// Thread rules: update thread only; the frame record is the update side's.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Graphics {
class RenderFrame;
struct ParallelLightEntry;
struct PointLightEntry;
}  // namespace Graphics

namespace Game::LightArea {

class LightAreaObject;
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
// the target's with the weight, parallel lights first. Nothing when the
// blend has no from or target area. `desaturate` (a wet player) and the
// shadow switch are for the post-effect requests and shadow mappers, which
// this build does not make yet.
void ApplyLightAreaBlend(const LightAreaBlend& blend, Graphics::RenderFrame* frame, bool desaturate,
                         float shadowSwitch);

// The colour-correction saturation while the player is wet or desaturated.
constexpr float kWetSaturation = 0.2f;

}  // namespace Game::LightArea
