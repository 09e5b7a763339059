#include "host/gpu/resource/view.h"

#include <algorithm>
#include <new>

namespace host::gpu {
namespace {

bool IsArray2D(const Resource& resource) { return resource.GetArraySize() > 1; }

// A typed view of a typed resource must use the resource's own format; a
// typeless resource accepts any typed member of its family.
bool FormatFits(Format resourceFormat, Format viewFormat, uint32_t requiredFlag)
{
    const FormatInfo& view = GetFormatInfo(viewFormat);
    if (view.bitsPerElement == 0 || (view.flags & kFormatTypeless) != 0 ||
        (view.flags & requiredFlag) == 0)
        return false;
    if (HasFormatFlag(resourceFormat, kFormatTypeless))
        return AreFormatsCompatible(resourceFormat, viewFormat);
    return resourceFormat == viewFormat;
}

// Resolves a count that may be kAllRemaining; false when the range leaves
// [0, total) or is empty.
bool ResolveRange(uint32_t first, uint32_t* count, uint32_t total)
{
    if (first >= total)
        return false;
    if (*count == kAllRemaining)
        *count = total - first;
    return *count > 0 && uint64_t{first} + *count <= total;
}

bool IsTextureDimensionOf(ViewDimension dimension, const Resource& resource)
{
    switch (dimension) {
    case ViewDimension::Texture1D:
    case ViewDimension::Texture1DArray:
        return resource.GetDimension() == ResourceDimension::Texture1D;
    case ViewDimension::Texture2D:
    case ViewDimension::Texture2DArray:
    case ViewDimension::TextureCube:
    case ViewDimension::TextureCubeArray:
        return resource.GetDimension() == ResourceDimension::Texture2D &&
               resource.GetSampleCount() == 1;
    case ViewDimension::Texture2DMs:
    case ViewDimension::Texture2DMsArray:
        return resource.GetDimension() == ResourceDimension::Texture2D &&
               resource.GetSampleCount() > 1;
    case ViewDimension::Texture3D:
        return resource.GetDimension() == ResourceDimension::Texture3D;
    default:
        return false;
    }
}

bool IsArrayDimension(ViewDimension dimension)
{
    return dimension == ViewDimension::Texture1DArray || dimension == ViewDimension::Texture2DArray ||
           dimension == ViewDimension::Texture2DMsArray;
}

// The natural dimension of a whole-resource view.
ViewDimension DefaultDimension(const Resource& resource)
{
    switch (resource.GetDimension()) {
    case ResourceDimension::Buffer: return ViewDimension::Buffer;
    case ResourceDimension::Texture1D:
        return IsArray2D(resource) ? ViewDimension::Texture1DArray : ViewDimension::Texture1D;
    case ResourceDimension::Texture2D:
        if (resource.GetSampleCount() > 1)
            return IsArray2D(resource) ? ViewDimension::Texture2DMsArray : ViewDimension::Texture2DMs;
        return IsArray2D(resource) ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
    case ResourceDimension::Texture3D: return ViewDimension::Texture3D;
    }
    return ViewDimension::Unknown;
}

// Slices of a non-array texture view: slice 0 (the array fields are not
// read); of an array view: the range.
bool ResolveSlices(ViewDimension dimension, uint32_t first, uint32_t size, const Resource& resource,
                   SubresourceRange* range)
{
    if (!IsArrayDimension(dimension)) {
        range->firstSlice = 0;
        range->sliceCount = 1;
        return true;
    }
    uint32_t count = size;
    if (!ResolveRange(first, &count, resource.GetArraySize()))
        return false;
    range->firstSlice = first;
    range->sliceCount = count;
    return true;
}

// Views that write one level: level `mip`, and of a volume the depth
// slices [first, first + *size) of that level, else the array slices; *size
// becomes the resolved count of an array or volume view.
bool ResolveWrittenLevel(ViewDimension dimension, uint32_t mip, uint32_t first, uint32_t* size,
                         const Resource& resource, SubresourceRange* range)
{
    range->firstMip = mip;
    range->mipCount = 1;
    if (dimension == ViewDimension::Texture3D) {
        uint32_t count = *size;
        if (!ResolveRange(first, &count, std::max(resource.Shape().depth >> mip, 1u)))
            return false;
        *size = count;
        range->firstSlice = first;
        range->sliceCount = count;
        return true;
    }
    if (!ResolveSlices(dimension, first, *size, resource, range))
        return false;
    if (IsArrayDimension(dimension))
        *size = range->sliceCount;
    return true;
}

// Buffer views: element size from the format, the structure stride or 4 for
// raw views.
bool ResolveBufferRange(const Resource& resource, Format format, bool raw, uint32_t first,
                        uint32_t count, SubresourceRange* range)
{
    const ResourceShape& shape = resource.Shape();
    uint64_t elementBytes = 0;
    if (raw) {
        if (format != Format::R32Typeless || (shape.miscFlags & kMiscBufferAllowRawViews) == 0)
            return false;
        elementBytes = 4;
    } else if ((shape.miscFlags & kMiscBufferStructured) != 0) {
        if (format != Format::Unknown)
            return false;
        elementBytes = shape.structureByteStride;
    } else {
        const FormatInfo& info = GetFormatInfo(format);
        if (info.bitsPerElement == 0 || (info.flags & (kFormatTypeless | kFormatCompressed)) != 0 ||
            (shape.miscFlags & kMiscBufferAllowRawViews) != 0)
            return false;
        elementBytes = info.bitsPerElement / 8;
    }
    if (count == 0 || elementBytes == 0 || (uint64_t{first} + count) * elementBytes > shape.width)
        return false;
    range->firstByte = uint64_t{first} * elementBytes;
    range->byteCount = uint64_t{count} * elementBytes;
    return true;
}

template <class T>
Result PublishView(T* view, T** out)
{
    if (view == nullptr)
        return kErrorOutOfMemory;
    *out = view;
    return kOk;
}

}  // namespace

View::View(DeviceCore& core, ObjectKind kind, Resource& resource, Format format,
           ViewDimension dimension, const SubresourceRange& range)
    : DeviceChild(core, kind), m_resource(&resource), m_format(format), m_dimension(dimension),
      m_range(range)
{
}

void View::GetResource(Resource** out) const
{
    *out = m_resource.Get();
    m_resource->AddRef();
}

bool View::Overlaps(const View& other) const
{
    if (m_resource.Get() != other.m_resource.Get())
        return false;
    const SubresourceRange& a = m_range;
    const SubresourceRange& b = other.m_range;
    if (m_resource->GetDimension() == ResourceDimension::Buffer)
        return a.firstByte < b.firstByte + b.byteCount && b.firstByte < a.firstByte + a.byteCount;
    const bool mips = a.firstMip < b.firstMip + b.mipCount && b.firstMip < a.firstMip + a.mipCount;
    if (m_resource->GetDimension() == ResourceDimension::Texture3D)
        return mips;
    return mips && a.firstSlice < b.firstSlice + b.sliceCount &&
           b.firstSlice < a.firstSlice + a.sliceCount;
}

// --- shader-resource views ----------------------------------------------------

ShaderResourceView::ShaderResourceView(DeviceCore& core, Resource& resource,
                                       const ShaderResourceViewDesc& desc,
                                       const SubresourceRange& range)
    : View(core, ObjectKind::ShaderResourceView, resource, desc.format, desc.dimension, range),
      m_desc(desc)
{
}

Result ShaderResourceView::Create(DeviceCore& core, Resource& resource,
                                  const ShaderResourceViewDesc* given, ShaderResourceView** out)
{
    *out = nullptr;
    const ResourceShape& shape = resource.Shape();
    if ((shape.bindFlags & kBindShaderResource) == 0)
        return kErrorInvalidArg;
    ShaderResourceViewDesc desc;
    if (given != nullptr) {
        desc = *given;
    } else {
        desc.format = shape.format;
        desc.dimension = DefaultDimension(resource);
        if (resource.IsCube())
            desc.dimension = shape.arraySize == 6 ? ViewDimension::TextureCube
                                                  : ViewDimension::TextureCubeArray;
        desc.arraySize = desc.dimension == ViewDimension::TextureCubeArray ? shape.arraySize / 6
                                                                           : shape.arraySize;
        if (desc.dimension == ViewDimension::Buffer) {
            // Only structured buffers know their elements without a description.
            if (shape.structureByteStride == 0 || (shape.miscFlags & kMiscBufferStructured) == 0)
                return kErrorInvalidArg;
            desc.elementCount = shape.width / shape.structureByteStride;
        }
    }

    SubresourceRange range;
    if (desc.dimension == ViewDimension::Buffer || desc.dimension == ViewDimension::BufferEx) {
        if (shape.dimension != ResourceDimension::Buffer)
            return kErrorInvalidArg;
        const bool raw = desc.dimension == ViewDimension::BufferEx &&
                         (desc.bufferFlags & kBufferViewRaw) != 0;
        if (desc.dimension == ViewDimension::Buffer && desc.bufferFlags != 0)
            return kErrorInvalidArg;
        if (!ResolveBufferRange(resource, desc.format, raw, desc.firstElement, desc.elementCount, &range))
            return kErrorInvalidArg;
        return PublishView(new (std::nothrow) ShaderResourceView(core, resource, desc, range), out);
    }

    if (!IsTextureDimensionOf(desc.dimension, resource) ||
        !FormatFits(shape.format, desc.format, kFormatShaderRead))
        return kErrorInvalidArg;
    if (desc.dimension == ViewDimension::Texture2DMs || desc.dimension == ViewDimension::Texture2DMsArray) {
        desc.mostDetailedMip = 0;
        desc.mipLevels = 1;
    }
    if (!ResolveRange(desc.mostDetailedMip, &desc.mipLevels, shape.mipLevels))
        return kErrorInvalidArg;
    range.firstMip = desc.mostDetailedMip;
    range.mipCount = desc.mipLevels;

    if (desc.dimension == ViewDimension::TextureCube || desc.dimension == ViewDimension::TextureCubeArray) {
        if (!resource.IsCube())
            return kErrorInvalidArg;
        if (desc.dimension == ViewDimension::TextureCube) {
            desc.firstArraySlice = 0;
            desc.arraySize = 1;
        }
        const uint64_t faces = uint64_t{desc.arraySize} * 6;
        if (desc.arraySize == 0 || desc.arraySize == kAllRemaining ||
            desc.firstArraySlice + faces > shape.arraySize)
            return kErrorInvalidArg;
        range.firstSlice = desc.firstArraySlice;
        range.sliceCount = static_cast<uint32_t>(faces);
    } else if (!ResolveSlices(desc.dimension, desc.firstArraySlice, desc.arraySize, resource, &range)) {
        return kErrorInvalidArg;
    } else if (IsArrayDimension(desc.dimension)) {
        desc.arraySize = range.sliceCount;
    }
    return PublishView(new (std::nothrow) ShaderResourceView(core, resource, desc, range), out);
}

// --- render-target views ------------------------------------------------------

RenderTargetView::RenderTargetView(DeviceCore& core, Resource& resource,
                                   const RenderTargetViewDesc& desc, const SubresourceRange& range)
    : View(core, ObjectKind::RenderTargetView, resource, desc.format, desc.dimension, range),
      m_desc(desc)
{
}

Result RenderTargetView::Create(DeviceCore& core, Resource& resource,
                                const RenderTargetViewDesc* given, RenderTargetView** out)
{
    *out = nullptr;
    const ResourceShape& shape = resource.Shape();
    if ((shape.bindFlags & kBindRenderTarget) == 0)
        return kErrorInvalidArg;
    RenderTargetViewDesc desc;
    if (given != nullptr) {
        desc = *given;
    } else {
        desc.format = shape.format;
        desc.dimension = DefaultDimension(resource);
        desc.arraySize = shape.dimension == ResourceDimension::Texture3D ? kAllRemaining : shape.arraySize;
    }
    if (desc.dimension == ViewDimension::TextureCube || desc.dimension == ViewDimension::TextureCubeArray ||
        !IsTextureDimensionOf(desc.dimension, resource) ||
        !FormatFits(shape.format, desc.format, kFormatRenderable) || desc.mipSlice >= shape.mipLevels)
        return kErrorInvalidArg;
    SubresourceRange range;
    if (!ResolveWrittenLevel(desc.dimension, desc.mipSlice, desc.firstArraySlice, &desc.arraySize, resource,
                             &range))
        return kErrorInvalidArg;
    return PublishView(new (std::nothrow) RenderTargetView(core, resource, desc, range), out);
}

// --- depth-stencil views ------------------------------------------------------

DepthStencilView::DepthStencilView(DeviceCore& core, Resource& resource,
                                   const DepthStencilViewDesc& desc, const SubresourceRange& range)
    : View(core, ObjectKind::DepthStencilView, resource, desc.format, desc.dimension, range),
      m_desc(desc)
{
}

Result DepthStencilView::Create(DeviceCore& core, Resource& resource,
                                const DepthStencilViewDesc* given, DepthStencilView** out)
{
    *out = nullptr;
    const ResourceShape& shape = resource.Shape();
    if ((shape.bindFlags & kBindDepthStencil) == 0)
        return kErrorInvalidArg;
    DepthStencilViewDesc desc;
    if (given != nullptr) {
        desc = *given;
    } else {
        desc.format = shape.format;
        desc.dimension = DefaultDimension(resource);
        desc.arraySize = shape.arraySize;
    }
    if (desc.dimension == ViewDimension::Texture3D || desc.dimension == ViewDimension::TextureCube ||
        desc.dimension == ViewDimension::TextureCubeArray ||
        !IsTextureDimensionOf(desc.dimension, resource) ||
        !FormatFits(shape.format, desc.format, kFormatDepth) || desc.mipSlice >= shape.mipLevels ||
        (desc.flags & ~(kDsvReadOnlyDepth | kDsvReadOnlyStencil)) != 0)
        return kErrorInvalidArg;
    if ((desc.flags & kDsvReadOnlyStencil) != 0 && !HasFormatFlag(desc.format, kFormatStencil))
        return kErrorInvalidArg;
    SubresourceRange range;
    if (!ResolveWrittenLevel(desc.dimension, desc.mipSlice, desc.firstArraySlice, &desc.arraySize, resource,
                             &range))
        return kErrorInvalidArg;
    return PublishView(new (std::nothrow) DepthStencilView(core, resource, desc, range), out);
}

// --- unordered-access views ---------------------------------------------------

UnorderedAccessView::UnorderedAccessView(DeviceCore& core, Resource& resource,
                                         const UnorderedAccessViewDesc& desc,
                                         const SubresourceRange& range)
    : View(core, ObjectKind::UnorderedAccessView, resource, desc.format, desc.dimension, range),
      m_desc(desc)
{
}

Result UnorderedAccessView::Create(DeviceCore& core, Resource& resource,
                                   const UnorderedAccessViewDesc* given, UnorderedAccessView** out)
{
    *out = nullptr;
    const ResourceShape& shape = resource.Shape();
    if ((shape.bindFlags & kBindUnorderedAccess) == 0)
        return kErrorInvalidArg;
    UnorderedAccessViewDesc desc;
    if (given != nullptr) {
        desc = *given;
    } else {
        desc.format = shape.format;
        desc.dimension = DefaultDimension(resource);
        desc.arraySize = shape.dimension == ResourceDimension::Texture3D ? kAllRemaining : shape.arraySize;
        if (desc.dimension == ViewDimension::Buffer) {
            if ((shape.miscFlags & kMiscBufferStructured) == 0)
                return kErrorInvalidArg;
            desc.elementCount = shape.width / shape.structureByteStride;
        }
    }
    SubresourceRange range;
    if (desc.dimension == ViewDimension::Buffer) {
        if (shape.dimension != ResourceDimension::Buffer)
            return kErrorInvalidArg;
        const bool raw = (desc.bufferFlags & kBufferViewRaw) != 0;
        const bool structured = (shape.miscFlags & kMiscBufferStructured) != 0;
        if ((desc.bufferFlags & ~(kBufferViewRaw | kBufferViewAppend | kBufferViewCounter)) != 0 ||
            ((desc.bufferFlags & (kBufferViewAppend | kBufferViewCounter)) != 0 && !structured) ||
            !ResolveBufferRange(resource, desc.format, raw, desc.firstElement, desc.elementCount, &range))
            return kErrorInvalidArg;
        return PublishView(new (std::nothrow) UnorderedAccessView(core, resource, desc, range), out);
    }
    if (desc.dimension == ViewDimension::Texture2DMs || desc.dimension == ViewDimension::Texture2DMsArray ||
        desc.dimension == ViewDimension::TextureCube || desc.dimension == ViewDimension::TextureCubeArray ||
        !IsTextureDimensionOf(desc.dimension, resource) ||
        !FormatFits(shape.format, desc.format, kFormatShaderRead | kFormatRenderable) ||
        desc.mipSlice >= shape.mipLevels)
        return kErrorInvalidArg;
    if (!ResolveWrittenLevel(desc.dimension, desc.mipSlice, desc.firstArraySlice, &desc.arraySize, resource,
                             &range))
        return kErrorInvalidArg;
    return PublishView(new (std::nothrow) UnorderedAccessView(core, resource, desc, range), out);
}

}  // namespace host::gpu
