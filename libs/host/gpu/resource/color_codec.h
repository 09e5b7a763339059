// Conversion between colours (four floats, red first) and the bytes of one
// texel of a format: what clears write, and what CPU programs and tests read.
// Block-compressed and typeless formats have no single-texel encoding.
#pragma once
#include <cstdint>

#include "host/gpu/resource/format.h"

namespace host::gpu {

// Writes bitsPerElement / 8 bytes. Unorm and snorm channels are clamped and
// rounded, sRGB formats convert from linear, integer channels truncate.
// False for formats without a colour encoding.
bool EncodeColor(Format format, const float rgba[4], uint8_t* texel);
// Missing channels read as 0, missing alpha as 1.
bool DecodeColor(Format format, const uint8_t* texel, float rgba[4]);
// Integer clear of an unordered view: each channel keeps its low bits.
bool EncodeUint(Format format, const uint32_t values[4], uint8_t* texel);

// Depth-stencil texels of the depth formats and their typeless families.
// Only the parts that are asked for change.
bool EncodeDepthStencil(Format format, bool writeDepth, float depth, bool writeStencil,
                        uint8_t stencil, uint8_t* texel);
bool DecodeDepthStencil(Format format, const uint8_t* texel, float* depth, uint8_t* stencil);

uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
float LinearToSrgb(float value);
float SrgbToLinear(float value);

}  // namespace host::gpu
