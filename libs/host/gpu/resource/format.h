// Pixel and element formats of the GPU stand-in. The numeric values are the
// ones the engine's format tables, its vertex-element table and its model
// files carry, so they must not change.
#pragma once
#include <cstdint>

namespace host::gpu {

enum class Format : uint32_t {
    Unknown = 0,
    R32G32B32A32Typeless = 1,
    R32G32B32A32Float = 2,
    R32G32B32A32Uint = 3,
    R32G32B32A32Sint = 4,
    R32G32B32Typeless = 5,
    R32G32B32Float = 6,
    R32G32B32Uint = 7,
    R32G32B32Sint = 8,
    R16G16B16A16Typeless = 9,
    R16G16B16A16Float = 10,
    R16G16B16A16Unorm = 11,
    R16G16B16A16Uint = 12,
    R16G16B16A16Snorm = 13,
    R16G16B16A16Sint = 14,
    R32G32Typeless = 15,
    R32G32Float = 16,
    R32G32Uint = 17,
    R32G32Sint = 18,
    R32G8X24Typeless = 19,
    D32FloatS8X24Uint = 20,
    R32FloatX8X24Typeless = 21,
    X32TypelessG8X24Uint = 22,
    R10G10B10A2Typeless = 23,
    R10G10B10A2Unorm = 24,
    R10G10B10A2Uint = 25,
    R11G11B10Float = 26,
    R8G8B8A8Typeless = 27,
    R8G8B8A8Unorm = 28,
    R8G8B8A8UnormSrgb = 29,
    R8G8B8A8Uint = 30,
    R8G8B8A8Snorm = 31,
    R8G8B8A8Sint = 32,
    R16G16Typeless = 33,
    R16G16Float = 34,
    R16G16Unorm = 35,
    R16G16Uint = 36,
    R16G16Snorm = 37,
    R16G16Sint = 38,
    R32Typeless = 39,
    D32Float = 40,
    R32Float = 41,
    R32Uint = 42,
    R32Sint = 43,
    R24G8Typeless = 44,
    D24UnormS8Uint = 45,
    R24UnormX8Typeless = 46,
    X24TypelessG8Uint = 47,
    R8G8Typeless = 48,
    R8G8Unorm = 49,
    R8G8Uint = 50,
    R8G8Snorm = 51,
    R8G8Sint = 52,
    R16Typeless = 53,
    R16Float = 54,
    D16Unorm = 55,
    R16Unorm = 56,
    R16Uint = 57,
    R16Snorm = 58,
    R16Sint = 59,
    R8Typeless = 60,
    R8Unorm = 61,
    R8Uint = 62,
    R8Snorm = 63,
    R8Sint = 64,
    A8Unorm = 65,
    R9G9B9E5SharedExp = 67,
    Bc1Typeless = 70,
    Bc1Unorm = 71,
    Bc1UnormSrgb = 72,
    Bc2Typeless = 73,
    Bc2Unorm = 74,
    Bc2UnormSrgb = 75,
    Bc3Typeless = 76,
    Bc3Unorm = 77,
    Bc3UnormSrgb = 78,
    Bc4Typeless = 79,
    Bc4Unorm = 80,
    Bc4Snorm = 81,
    Bc5Typeless = 82,
    Bc5Unorm = 83,
    Bc5Snorm = 84,
    B5G6R5Unorm = 85,
    B5G5R5A1Unorm = 86,
    B8G8R8A8Unorm = 87,
    B8G8R8X8Unorm = 88,
    B8G8R8A8Typeless = 90,
    B8G8R8A8UnormSrgb = 91,
    B8G8R8X8Typeless = 92,
    B8G8R8X8UnormSrgb = 93,
    Bc6hTypeless = 94,
    Bc6hUf16 = 95,
    Bc6hSf16 = 96,
    Bc7Typeless = 97,
    Bc7Unorm = 98,
    Bc7UnormSrgb = 99,
};

// One past the largest format value the stand-in knows.
constexpr uint32_t kFormatLimit = 100;

enum FormatFlag : uint32_t {
    kFormatTypeless = 1u << 0,
    kFormatDepth = 1u << 1,       // a depth-stencil view format
    kFormatStencil = 1u << 2,     // has (or reads) a stencil plane
    kFormatSrgb = 1u << 3,
    kFormatCompressed = 1u << 4,  // counted in 4x4 blocks
    kFormatRenderable = 1u << 5,  // can be a render-target view format
    kFormatVertex = 1u << 6,      // can feed the input assembler
    kFormatIndex = 1u << 7,
    kFormatInteger = 1u << 8,     // UINT/SINT: no blending, no filtering
    kFormatDisplay = 1u << 9,     // can be a swap-chain format
    kFormatShaderRead = 1u << 10, // can be a shader-resource view format
};

struct FormatInfo {
    // Bits of one element: one texel, or one 4x4 block for block-compressed
    // formats (64 for BC1 and BC4, 128 for the others). 0: not supported.
    uint16_t bitsPerElement = 0;
    // Texels per element side: 1, or 4 for block-compressed formats.
    uint8_t blockSize = 1;
    uint32_t flags = 0;
    // The typeless format of the family; formats of one family may view each other.
    Format family = Format::Unknown;
};

// The entry of a format; a default entry (0 bits) for unknown values.
const FormatInfo& GetFormatInfo(Format format);

inline bool IsSupportedFormat(Format format) { return GetFormatInfo(format).bitsPerElement != 0; }
inline bool HasFormatFlag(Format format, uint32_t flag) { return (GetFormatInfo(format).flags & flag) != 0; }
// True when both formats belong to one family (same typeless parent).
bool AreFormatsCompatible(Format a, Format b);
// A family member with the flag (the first in value order), or Unknown.
Format FindFamilyMember(Format family, uint32_t flag);

// Bytes of one row of elements (one block row for block-compressed formats).
uint64_t RowBytes(Format format, uint32_t width);
// Rows of elements for a height (ceil(height / 4) for block-compressed formats).
uint32_t RowCount(Format format, uint32_t height);

// Capabilities answered by the device's format query; the bit values are the
// ones the engine tests.
enum FormatSupport : uint32_t {
    kSupportBuffer = 0x1,
    kSupportVertexBuffer = 0x2,
    kSupportIndexBuffer = 0x4,
    kSupportStreamOutput = 0x8,
    kSupportTexture1D = 0x10,
    kSupportTexture2D = 0x20,
    kSupportTexture3D = 0x40,
    kSupportTextureCube = 0x80,
    kSupportShaderLoad = 0x100,
    kSupportShaderSample = 0x200,
    kSupportMip = 0x1000,
    kSupportRenderTarget = 0x4000,
    kSupportBlendable = 0x8000,
    kSupportDepthStencil = 0x10000,
    kSupportCpuLockable = 0x20000,
    kSupportDisplay = 0x80000,
    kSupportMultisampleRenderTarget = 0x200000,
};

uint32_t GetFormatSupport(Format format);

}  // namespace host::gpu
