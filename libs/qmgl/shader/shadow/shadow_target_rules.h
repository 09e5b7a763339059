// The rules a shadow mapper applies to its targets and slices, kept apart
// from the mapper so that each can be checked on its own: the format class
// of a target texture, the sampler word a shadow target gets, the slice
// scissor, the alpha-test reference, the automatic constant depth bias and
// the clip-space to texture-space step of the receivers' matrix.
//
// Pure functions; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// Format classes a shadow target may have; any other code has class -1.
constexpr int32_t kFormatClassNone = -1;
constexpr int32_t kFormatClassDepth = 5;
// The class of a 7-bit engine format code.
int32_t GetFormatClass(int32_t formatCode);
// Classes a mapper renders into: 0, 1, 2, 3 and the depth class.
bool IsShadowTargetClass(int32_t formatClass);

// The narrowest or shortest target a mapper takes: a slice keeps a one-texel
// border on each side and needs at least one texel inside it.
constexpr int32_t kMinShadowTargetTexels = 3;

// Sampler-word bits a shadow target sampled as depth carries (comparison
// sampling and its filter), the kept bits 4-9 and the target's low kind.
constexpr uint32_t kShadowDepthSamplingBits = 0x400u | 0x1000u;
constexpr uint32_t kShadowSamplerKeptBits = 0x3F0u;
constexpr uint32_t kShadowSamplerKind = 5u;
uint16_t ShadowTargetSamplerWord(uint16_t word, bool depthSampling);

struct S_SHADOW_RECT {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};
// (1, 1, w - 2, h - 2): the outermost texel ring is never drawn, so it keeps
// the clear value and clamped lookups outside the map see no shadow.
S_SHADOW_RECT ShadowSliceScissor(int32_t width, int32_t height);

// The alpha-test reference of an alpha threshold in 0-1 (truncated x 255).
int32_t ShadowAlphaReference(float threshold);

// Depth scales at or below this magnitude give no automatic bias.
constexpr float kShadowDepthScaleEpsilon = 1.1920929e-5f;
// The constant depth bias for a world-space bias and the light's depth
// scale: max(-(worldBias / depthScale), minimumBias). False (and *bias
// untouched) when the automatic bias is off (worldBias <= 0) or the scale
// is too small to divide by.
bool AutomaticConstantBias(float worldBias, float depthScale, float minimumBias, float* bias);

// Each row (x, y, z, w) of a light view-projection becomes
// (0.5x + 0.5w, 0.5w - 0.5y, z, w): clip space to texture space.
Math::Matrix44 ShadowTextureMatrix(const Math::Matrix44& viewProjection);

// Receiving shaders' shadow types, and how many cascades each samples; a
// type outside the table samples one.
constexpr int32_t kShadowTypeCount = 19;
uint32_t ShadowTypeCascades(int32_t shadowType);

}  // namespace qmgl
