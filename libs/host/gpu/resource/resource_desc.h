// Descriptions of buffers and textures, and the records that move bytes in
// and out of them. Flag values are the ones the engine's creators pass.
#pragma once
#include <cstdint>

#include "host/gpu/resource/format.h"

namespace host::gpu {

enum class Usage : uint32_t {
    Default = 0,    // GPU read and write; filled by UpdateSubresource and copies
    Immutable = 1,  // initial data only
    Dynamic = 2,    // CPU write through write-discard / write-no-overwrite maps
    Staging = 3,    // CPU read and write; copies in and out, no binding
};

enum BindFlag : uint32_t {
    kBindVertexBuffer = 0x1,
    kBindIndexBuffer = 0x2,
    kBindConstantBuffer = 0x4,
    kBindShaderResource = 0x8,
    kBindStreamOutput = 0x10,
    kBindRenderTarget = 0x20,
    kBindDepthStencil = 0x40,
    kBindUnorderedAccess = 0x80,
};

enum CpuAccessFlag : uint32_t {
    kCpuAccessWrite = 0x10000,
    kCpuAccessRead = 0x20000,
};

enum ResourceMiscFlag : uint32_t {
    kMiscTextureCube = 0x4,
    kMiscDrawIndirectArgs = 0x10,
    kMiscBufferAllowRawViews = 0x20,
    kMiscBufferStructured = 0x40,
};

// Device limits the descriptions are checked against.
constexpr uint32_t kMaxTexture1DSize = 16384;       // texels
constexpr uint32_t kMaxTexture2DSize = 16384;       // texels
constexpr uint32_t kMaxTexture3DSize = 2048;        // texels per side
constexpr uint32_t kMaxTextureArraySize = 2048;     // slices
constexpr uint32_t kMaxTextureCubeSize = 16384;     // texels per face side
constexpr uint32_t kMaxConstantBufferBytes = 65536; // 4096 registers of 16 bytes
constexpr uint64_t kMaxBufferBytes = 1ull << 31;    // the largest resource
constexpr uint32_t kMaxMipLevels = 15;              // a 16384-texel chain

struct SampleDesc {
    uint32_t count = 1;
    uint32_t quality = 0;
};

struct BufferDesc {
    uint32_t byteWidth = 0;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
    uint32_t structureByteStride = 0;
};

struct Texture1DDesc {
    uint32_t width = 0;
    uint32_t mipLevels = 1;  // 0: the full chain
    uint32_t arraySize = 1;
    Format format = Format::Unknown;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture2DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;  // 0: the full chain
    uint32_t arraySize = 1;  // a multiple of 6 for cubes
    Format format = Format::Unknown;
    SampleDesc sampleDesc;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

struct Texture3DDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 1;  // 0: the full chain
    Format format = Format::Unknown;
    Usage usage = Usage::Default;
    uint32_t bindFlags = 0;
    uint32_t cpuAccessFlags = 0;
    uint32_t miscFlags = 0;
};

// Initial data of one subresource: rows `rowPitch` bytes apart (block rows
// for block-compressed formats), depth slices `slicePitch` bytes apart.
struct SubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t slicePitch = 0;
};

// A region in texels (bytes for buffers); right, bottom and back are one past
// the end.
struct Box {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t front = 0;
    uint32_t right = 0;
    uint32_t bottom = 1;
    uint32_t back = 1;
};

enum class MapType : uint32_t {
    Read = 1,
    Write = 2,
    ReadWrite = 3,
    WriteDiscard = 4,
    WriteNoOverwrite = 5,
};

enum MapFlag : uint32_t {
    kMapDoNotWait = 0x100000,
};

struct MappedSubresource {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

// Subresource index of a mip of an array slice (cube faces are slices).
constexpr uint32_t CalcSubresource(uint32_t mip, uint32_t slice, uint32_t mipLevels)
{
    return mip + slice * mipLevels;
}

}  // namespace host::gpu
