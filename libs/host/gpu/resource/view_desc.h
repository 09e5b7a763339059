// Descriptions of the four kinds of resource view. One dimension enum serves
// all four; each kind accepts the subset that makes sense for it.
#pragma once
#include <cstdint>

#include "host/gpu/resource/format.h"

namespace host::gpu {

enum class ViewDimension : uint8_t {
    Unknown,
    Buffer,
    BufferEx,  // shader-resource views of raw buffers
    Texture1D,
    Texture1DArray,
    Texture2D,
    Texture2DArray,
    Texture2DMs,
    Texture2DMsArray,
    Texture3D,
    TextureCube,
    TextureCubeArray,
};

// "All the mips (or slices) from the first one on".
constexpr uint32_t kAllRemaining = 0xFFFFFFFFu;

enum BufferViewFlag : uint32_t {
    kBufferViewRaw = 0x1,      // R32Typeless words, byte-address access
    kBufferViewAppend = 0x2,   // unordered views only
    kBufferViewCounter = 0x4,  // unordered views only
};

enum DepthStencilViewFlag : uint32_t {
    kDsvReadOnlyDepth = 0x1,
    kDsvReadOnlyStencil = 0x2,
};

struct ShaderResourceViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Unknown;
    // Buffer and BufferEx: elements of the format's size (of the structure
    // stride for structured buffers, of 4 bytes for raw views).
    uint32_t firstElement = 0;
    uint32_t elementCount = 0;
    uint32_t bufferFlags = 0;
    // Textures.
    uint32_t mostDetailedMip = 0;
    uint32_t mipLevels = kAllRemaining;
    // Array dimensions; for cube arrays the first 2D slice (face) and the
    // number of cubes.
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

struct RenderTargetViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t mipSlice = 0;
    // Arrays: slices; volumes: depth slices of the mip (kAllRemaining allowed).
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

struct DepthStencilViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t flags = 0;
    uint32_t mipSlice = 0;
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

struct UnorderedAccessViewDesc {
    Format format = Format::Unknown;
    ViewDimension dimension = ViewDimension::Unknown;
    uint32_t firstElement = 0;
    uint32_t elementCount = 0;
    uint32_t bufferFlags = 0;
    uint32_t mipSlice = 0;
    // Arrays: slices; volumes: depth slices of the mip (kAllRemaining allowed).
    uint32_t firstArraySlice = 0;
    uint32_t arraySize = 1;
};

}  // namespace host::gpu
