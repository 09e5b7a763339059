// The compiled programs of the device's 2D drawing: one vertex program and
// the pixel programs of slots 0-9 (slot 5 has none: its mode takes the
// caller's program). Every one reads position, colour and a two-float
// texture coordinate; the textured ones sample slot 0 with sampler 0.
//
//   vertex  xy * qmglViewport.xy + qmglViewport.zw, colour * qmglColorScale
//   0       colour, discarded below vATest
//   1, 2    texture rgb * colour rgb (2: doubled), colour alpha
//   3, 4    texture * colour (4: doubled)
//   6       slice 0, level 0 of a 2D array texture
//   7, 8    depth = red of level 0 (8: of slice 0 of an array)
//   9       exp2(log2(texture rgb) * gamma), texture alpha
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {

constexpr uint32_t k2DPixelShaderSlots = 10;
// The slot whose program the caller supplies.
constexpr uint32_t k2DCallerPixelShaderSlot = 5;
// The gamma program of the final blit.
constexpr uint32_t k2DGammaPixelShaderSlot = 9;

struct S_SHADER_BYTECODE {
    const uint8_t* bytes;
    size_t size;
};

S_SHADER_BYTECODE Get2DVertexShaderBytecode();
// Empty (null, 0) for slot 5 and for slots past the last.
S_SHADER_BYTECODE Get2DPixelShaderBytecode(uint32_t slot);

}  // namespace qmgl
