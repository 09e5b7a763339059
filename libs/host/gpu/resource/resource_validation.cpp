#include "host/gpu/resource/resource_validation.h"

#include <algorithm>

namespace host::gpu {
namespace {

constexpr uint32_t kKnownBindFlags = kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer |
                                     kBindShaderResource | kBindStreamOutput | kBindRenderTarget |
                                     kBindDepthStencil | kBindUnorderedAccess;
constexpr uint32_t kKnownCpuAccess = kCpuAccessRead | kCpuAccessWrite;
constexpr uint32_t kKnownMiscFlags =
    kMiscTextureCube | kMiscDrawIndirectArgs | kMiscBufferAllowRawViews | kMiscBufferStructured;
// The largest structure of a structured buffer, in bytes.
constexpr uint32_t kMaxStructureStride = 2048;

// A typeless format qualifies when a member of its family does.
bool FamilyHas(Format format, uint32_t flag)
{
    if (HasFormatFlag(format, flag))
        return true;
    return HasFormatFlag(format, kFormatTypeless) && FindFamilyMember(format, flag) != Format::Unknown;
}

}  // namespace

Result ValidateUsage(const ResourceShape& shape, bool hasInitialData)
{
    if ((shape.bindFlags & ~kKnownBindFlags) != 0 || (shape.cpuAccessFlags & ~kKnownCpuAccess) != 0 ||
        (shape.miscFlags & ~kKnownMiscFlags) != 0)
        return kErrorInvalidArg;
    switch (shape.usage) {
    case Usage::Default:
        return shape.cpuAccessFlags == 0 ? kOk : kErrorInvalidArg;
    case Usage::Immutable:
        return hasInitialData && shape.cpuAccessFlags == 0 &&
                       (shape.bindFlags & (kBindRenderTarget | kBindDepthStencil |
                                           kBindUnorderedAccess | kBindStreamOutput)) == 0
                   ? kOk
                   : kErrorInvalidArg;
    case Usage::Dynamic:
        return shape.cpuAccessFlags == kCpuAccessWrite &&
                       (shape.bindFlags & (kBindRenderTarget | kBindDepthStencil |
                                           kBindUnorderedAccess)) == 0
                   ? kOk
                   : kErrorInvalidArg;
    case Usage::Staging:
        return shape.bindFlags == 0 && shape.cpuAccessFlags != 0 ? kOk : kErrorInvalidArg;
    }
    return kErrorInvalidArg;
}

Result ValidateBufferShape(const ResourceShape& shape)
{
    if (shape.width == 0 || shape.width > kMaxBufferBytes)
        return kErrorInvalidArg;
    if ((shape.miscFlags & kMiscTextureCube) != 0 ||
        (shape.bindFlags & (kBindRenderTarget | kBindDepthStencil)) != 0)
        return kErrorInvalidArg;
    if ((shape.bindFlags & kBindConstantBuffer) != 0) {
        // Constant buffers bind alone and hold whole 16-byte registers.
        if (shape.bindFlags != kBindConstantBuffer || shape.width % 16 != 0 ||
            shape.width > kMaxConstantBufferBytes)
            return kErrorInvalidArg;
    }
    const bool structured = (shape.miscFlags & kMiscBufferStructured) != 0;
    const bool raw = (shape.miscFlags & kMiscBufferAllowRawViews) != 0;
    if (structured && raw)
        return kErrorInvalidArg;
    if (structured) {
        const uint32_t stride = shape.structureByteStride;
        if (stride == 0 || stride % 4 != 0 || stride > kMaxStructureStride || shape.width % stride != 0)
            return kErrorInvalidArg;
    }
    return kOk;
}

Result ValidateTextureShape(const ResourceShape& shape, uint32_t maxSampleCount)
{
    const FormatInfo& info = GetFormatInfo(shape.format);
    if (info.bitsPerElement == 0)
        return kErrorInvalidArg;
    if ((shape.bindFlags & (kBindVertexBuffer | kBindIndexBuffer | kBindConstantBuffer |
                            kBindStreamOutput)) != 0 ||
        (shape.miscFlags & ~kMiscTextureCube) != 0)
        return kErrorInvalidArg;

    uint32_t maxSize = kMaxTexture2DSize;
    if (shape.dimension == ResourceDimension::Texture1D)
        maxSize = kMaxTexture1DSize;
    else if (shape.dimension == ResourceDimension::Texture3D)
        maxSize = kMaxTexture3DSize;
    if (shape.width == 0 || shape.height == 0 || shape.depth == 0 || shape.width > maxSize ||
        shape.height > maxSize || shape.depth > maxSize)
        return kErrorInvalidArg;
    if (shape.arraySize == 0 || shape.arraySize > kMaxTextureArraySize)
        return kErrorInvalidArg;
    if (shape.mipLevels == 0 ||
        shape.mipLevels > FullMipCount(shape.width, shape.height, shape.depth))
        return kErrorInvalidArg;

    if ((shape.miscFlags & kMiscTextureCube) != 0) {
        if (shape.dimension != ResourceDimension::Texture2D || shape.arraySize % 6 != 0 ||
            shape.width != shape.height || shape.sampleCount != 1)
            return kErrorInvalidArg;
    }

    const bool compressed = (info.flags & kFormatCompressed) != 0;
    if ((shape.bindFlags & kBindRenderTarget) != 0 && !FamilyHas(shape.format, kFormatRenderable))
        return kErrorInvalidArg;
    if ((shape.bindFlags & kBindDepthStencil) != 0 &&
        (!FamilyHas(shape.format, kFormatDepth) || shape.dimension == ResourceDimension::Texture3D))
        return kErrorInvalidArg;
    if ((shape.bindFlags & kBindShaderResource) != 0 && !FamilyHas(shape.format, kFormatShaderRead))
        return kErrorInvalidArg;
    if ((shape.bindFlags & kBindUnorderedAccess) != 0 &&
        (compressed || (info.flags & kFormatDepth) != 0))
        return kErrorInvalidArg;

    const uint32_t samples = shape.sampleCount;
    if (samples == 0 || (samples & (samples - 1)) != 0 || samples > maxSampleCount)
        return kErrorInvalidArg;
    if (samples > 1) {
        // Multisampled targets: one mip, drawn into, never mapped or uploaded.
        if (shape.dimension != ResourceDimension::Texture2D || shape.mipLevels != 1 ||
            shape.usage != Usage::Default ||
            (shape.bindFlags & (kBindRenderTarget | kBindDepthStencil)) == 0 ||
            (shape.bindFlags & kBindUnorderedAccess) != 0)
            return kErrorInvalidArg;
    }
    return kOk;
}

Result ValidateInitialData(const ResourceShape& shape, const SubresourceData* initialData)
{
    if (initialData == nullptr)
        return kOk;
    if (shape.sampleCount > 1)
        return kErrorInvalidArg;
    std::vector<SubresourceLayout> layouts;
    uint64_t byteSize = 0;
    if (!Resource::ComputeLayouts(shape, &layouts, &byteSize))
        return kErrorInvalidArg;
    const bool buffer = shape.dimension == ResourceDimension::Buffer;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const SubresourceData& entry = initialData[i];
        if (entry.data == nullptr)
            return kErrorInvalidArg;
        if (buffer)
            continue;
        const SubresourceLayout& layout = layouts[i];
        const uint64_t rowBytes = RowBytes(shape.format, layout.width);
        if (layout.rowCount > 1 && entry.rowPitch < rowBytes)
            return kErrorInvalidArg;
        if (layout.depth > 1 &&
            entry.slicePitch < uint64_t{std::max<uint64_t>(entry.rowPitch, rowBytes)} * layout.rowCount)
            return kErrorInvalidArg;
    }
    return kOk;
}

}  // namespace host::gpu
