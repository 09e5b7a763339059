#include "host/gpu/resource/resource.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "host/gpu/device_core.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource_validation.h"

namespace host::gpu {
namespace {

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Fills the fields every description shares, validates the shape (a
// description's own check, `descValid`, after the shape's) and the initial
// data, and creates a resource of type T through `make`.
template <class T, class Desc>
Result ValidateAndCreate(DeviceCore& core, const Desc& desc, ResourceShape shape, bool descValid,
                         const SubresourceData* initialData, T** out,
                         T* (*make)(DeviceCore&, const Desc&, const ResourceShape&))
{
    *out = nullptr;
    shape.usage = desc.usage;
    shape.bindFlags = desc.bindFlags;
    shape.cpuAccessFlags = desc.cpuAccessFlags;
    shape.miscFlags = desc.miscFlags;
    Result result = ValidateUsage(shape, initialData != nullptr);
    if (Succeeded(result))
        result = shape.dimension == ResourceDimension::Buffer
                     ? ValidateBufferShape(shape)
                     : ValidateTextureShape(shape, core.Options().maxSampleCount);
    if (Succeeded(result) && !descValid)
        result = kErrorInvalidArg;
    if (Succeeded(result))
        result = ValidateInitialData(shape, initialData);
    if (Failed(result))
        return result;
    T* resource = make(core, desc, shape);
    if (resource == nullptr)
        return kErrorOutOfMemory;
    result = resource->AllocateAndFill(initialData);
    if (Failed(result)) {
        resource->Release();
        return result;
    }
    *out = resource;
    return kOk;
}

}  // namespace

uint32_t FullMipCount(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = std::max({width, height, depth, 1u});
    uint32_t count = 1;
    while (largest > 1) {
        largest >>= 1;
        ++count;
    }
    return count;
}

bool Resource::ComputeLayouts(const ResourceShape& shape, std::vector<SubresourceLayout>* layouts,
                              uint64_t* byteSize)
{
    layouts->clear();
    if (shape.dimension == ResourceDimension::Buffer) {
        SubresourceLayout layout;
        layout.rowPitch = layout.depthPitch = layout.width = shape.width;
        layout.height = layout.depth = layout.rowCount = 1;
        layout.byteSize = shape.width;
        layouts->push_back(layout);
        *byteSize = shape.width;
        return true;
    }
    uint64_t offset = 0;
    for (uint32_t slice = 0; slice < shape.arraySize; ++slice) {
        for (uint32_t mip = 0; mip < shape.mipLevels; ++mip) {
            SubresourceLayout layout;
            layout.width = std::max(shape.width >> mip, 1u);
            layout.height = std::max(shape.height >> mip, 1u);
            layout.depth = std::max(shape.depth >> mip, 1u);
            layout.rowCount = RowCount(shape.format, layout.height);
            const uint64_t rowPitch = AlignUp(RowBytes(shape.format, layout.width), kRowPitchAlignment);
            const uint64_t depthPitch = rowPitch * layout.rowCount;
            const uint64_t size = depthPitch * layout.depth * shape.sampleCount;
            if (rowPitch > 0xFFFFFFFFull || depthPitch > 0xFFFFFFFFull || size > kMaxBufferBytes)
                return false;
            layout.rowPitch = static_cast<uint32_t>(rowPitch);
            layout.depthPitch = static_cast<uint32_t>(depthPitch);
            layout.byteSize = size;
            layout.offset = offset;
            offset += size;
            // The limit is the whole resource's, as on the real device, not each subresource's.
            if (offset > kMaxBufferBytes)
                return false;
            layouts->push_back(layout);
        }
    }
    // Sorted by subresource index: mip + mips x slice is the order above.
    *byteSize = offset;
    return true;
}

Resource::Resource(DeviceCore& core, ObjectKind kind, const ResourceShape& shape)
    : DeviceChild(core, kind), m_shape(shape)
{
}

Resource::~Resource()
{
    Core().AddResourceBytes(-static_cast<int64_t>(m_byteSize));
}

void VideoMemoryReturn::operator()(uint8_t* bytes) const
{
    memory->Give(bytes, size);
}

Result Resource::Allocate(bool withInitialData)
{
    uint64_t byteSize = 0;
    if (!ComputeLayouts(m_shape, &m_layouts, &byteSize))
        return kErrorInvalidArg;
    // Initial data writes every byte when rows lie without padding (buffers
    // always): only then may the bytes start as they are.
    bool zeroed = !withInitialData || m_shape.sampleCount != 1;
    if (m_shape.dimension != ResourceDimension::Buffer) {
        for (const SubresourceLayout& layout : m_layouts)
            zeroed = zeroed || RowBytes(m_shape.format, layout.width) != layout.rowPitch;
    }
    // A size no allocation can have is refused before the narrowing.
    if (byteSize > std::numeric_limits<size_t>::max())
        return kErrorOutOfMemory;
    const size_t size = byteSize == 0 ? 1 : static_cast<size_t>(byteSize);
    VideoMemory& memory = Core().Memory();
    m_bytes = std::unique_ptr<uint8_t[], VideoMemoryReturn>(memory.Take(size, zeroed), VideoMemoryReturn{&memory, size});
    if (!m_bytes)
        return kErrorOutOfMemory;
    m_byteSize = byteSize;
    m_mapped.assign(m_layouts.size(), 0);
    Core().AddResourceBytes(static_cast<int64_t>(byteSize));
    return kOk;
}

void Resource::CopyInitialData(const SubresourceData* initialData)
{
    if (initialData == nullptr)
        return;
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        const SubresourceLayout& layout = m_layouts[i];
        const SubresourceData& source = initialData[i];
        const auto* from = static_cast<const uint8_t*>(source.data);
        uint8_t* to = m_bytes.get() + layout.offset;
        if (m_shape.dimension == ResourceDimension::Buffer) {
            std::memcpy(to, from, layout.byteSize);
            continue;
        }
        const uint64_t rowBytes = RowBytes(m_shape.format, layout.width);
        // Rows that lie without padding on both sides go over in one copy:
        // a texture's mip chain is then a few long copies, not one per row.
        const uint64_t sliceBytes = uint64_t{layout.rowCount} * rowBytes;
        if (layout.rowPitch == rowBytes && source.rowPitch == rowBytes &&
            (layout.depth <= 1 || (layout.depthPitch == sliceBytes && source.slicePitch == sliceBytes))) {
            std::memcpy(to, from, sliceBytes * layout.depth);
            continue;
        }
        for (uint32_t z = 0; z < layout.depth; ++z)
            for (uint32_t row = 0; row < layout.rowCount; ++row)
                std::memcpy(to + uint64_t{z} * layout.depthPitch + uint64_t{row} * layout.rowPitch,
                            from + uint64_t{z} * source.slicePitch + uint64_t{row} * source.rowPitch,
                            rowBytes);
    }
}

const SubresourceLayout* Resource::GetLayout(uint32_t subresource) const
{
    return subresource < m_layouts.size() ? &m_layouts[subresource] : nullptr;
}

uint8_t* Resource::GetSubresourceData(uint32_t subresource)
{
    const SubresourceLayout* layout = GetLayout(subresource);
    if (layout == nullptr)
        return nullptr;
    NoteWrite();
    return m_bytes.get() + layout->offset;
}

const uint8_t* Resource::GetSubresourceData(uint32_t subresource) const
{
    const SubresourceLayout* layout = GetLayout(subresource);
    return layout != nullptr ? m_bytes.get() + layout->offset : nullptr;
}

bool Resource::GetFill(uint8_t* texel, uint32_t texelBytes) const
{
    if (texelBytes == 0 || texelBytes > 16 || m_fillBytes.load(std::memory_order_relaxed) != texelBytes ||
        m_fillSerial.load(std::memory_order_relaxed) != GetWriteSerial())
        return false;
    const uint64_t value[2] = {m_fillValue[0].load(std::memory_order_relaxed),
                               m_fillValue[1].load(std::memory_order_relaxed)};
    std::memcpy(texel, value, texelBytes);
    return true;
}

uint32_t Resource::GetFillBytes() const
{
    return m_fillSerial.load(std::memory_order_relaxed) == GetWriteSerial() ? m_fillBytes.load(std::memory_order_relaxed)
                                                                             : 0;
}

bool Resource::HoldsFill(const uint8_t* texel, uint32_t texelBytes) const
{
    if (texelBytes == 0 || texelBytes > 16 || m_fillBytes.load(std::memory_order_relaxed) != texelBytes ||
        m_fillSerial.load(std::memory_order_relaxed) != GetWriteSerial())
        return false;
    uint64_t value[2] = {};
    std::memcpy(value, texel, texelBytes);
    return value[0] == m_fillValue[0].load(std::memory_order_relaxed) &&
           value[1] == m_fillValue[1].load(std::memory_order_relaxed);
}

void Resource::NoteFill(const uint8_t* texel, uint32_t texelBytes)
{
    if (texelBytes == 0 || texelBytes > 16)
        return;
    uint64_t value[2] = {};
    std::memcpy(value, texel, texelBytes);
    m_fillValue[0].store(value[0], std::memory_order_relaxed);
    m_fillValue[1].store(value[1], std::memory_order_relaxed);
    m_fillBytes.store(texelBytes, std::memory_order_relaxed);
    m_fillSerial.store(GetWriteSerial(), std::memory_order_relaxed);
}

Buffer* Resource::AsBuffer()
{
    return GetDimension() == ResourceDimension::Buffer ? static_cast<Buffer*>(this) : nullptr;
}

Texture1D* Resource::AsTexture1D()
{
    return GetDimension() == ResourceDimension::Texture1D ? static_cast<Texture1D*>(this) : nullptr;
}

Texture2D* Resource::AsTexture2D()
{
    return GetDimension() == ResourceDimension::Texture2D ? static_cast<Texture2D*>(this) : nullptr;
}

Texture3D* Resource::AsTexture3D()
{
    return GetDimension() == ResourceDimension::Texture3D ? static_cast<Texture3D*>(this) : nullptr;
}

bool Resource::IsMapped(uint32_t subresource) const
{
    return subresource < m_mapped.size() && m_mapped[subresource] != 0;
}

void Resource::SetMapped(uint32_t subresource, bool mapped)
{
    if (subresource < m_mapped.size())
        m_mapped[subresource] = mapped ? 1 : 0;
}

// --- creation ---------------------------------------------------------------

Result Resource::AllocateAndFill(const SubresourceData* initialData)
{
    const Result result = Allocate(initialData != nullptr);
    if (Failed(result))
        return result;
    CopyInitialData(initialData);
    // Without initial data the bytes start zeroed: one value throughout.
    const uint32_t texelBytes = GetFormatInfo(GetFormat()).bitsPerElement / 8u;
    if (initialData == nullptr && GetSubresourceCount() == 1 && GetDimension() != ResourceDimension::Buffer &&
        texelBytes != 0 && texelBytes <= 16 && GetFormatInfo(GetFormat()).blockSize == 1) {
        const uint8_t zeros[16] = {};
        NoteFill(zeros, texelBytes);
    }
    return kOk;
}

Buffer::Buffer(DeviceCore& core, const BufferDesc& desc, const ResourceShape& shape)
    : Resource(core, ObjectKind::Buffer, shape), m_desc(desc)
{
}

Result Buffer::Create(DeviceCore& core, const BufferDesc& desc, const SubresourceData* initialData,
                      Buffer** out)
{
    ResourceShape shape;
    shape.dimension = ResourceDimension::Buffer;
    shape.width = desc.byteWidth;
    shape.structureByteStride = desc.structureByteStride;
    return ValidateAndCreate<Buffer, BufferDesc>(core, desc, shape, true, initialData, out,
                                                 [](DeviceCore& c, const BufferDesc& d, const ResourceShape& s) {
                                                     return new (std::nothrow) Buffer(c, d, s);
                                                 });
}

Texture1D::Texture1D(DeviceCore& core, const Texture1DDesc& desc, const ResourceShape& shape)
    : Resource(core, ObjectKind::Texture1D, shape), m_desc(desc)
{
    m_desc.mipLevels = shape.mipLevels;
}

Result Texture1D::Create(DeviceCore& core, const Texture1DDesc& desc,
                         const SubresourceData* initialData, Texture1D** out)
{
    ResourceShape shape;
    shape.dimension = ResourceDimension::Texture1D;
    shape.format = desc.format;
    shape.width = desc.width;
    shape.mipLevels = desc.mipLevels != 0 ? desc.mipLevels : FullMipCount(desc.width, 1, 1);
    shape.arraySize = desc.arraySize;
    return ValidateAndCreate<Texture1D, Texture1DDesc>(
        core, desc, shape, true, initialData, out,
        [](DeviceCore& c, const Texture1DDesc& d, const ResourceShape& s) {
            return new (std::nothrow) Texture1D(c, d, s);
        });
}

Texture2D::Texture2D(DeviceCore& core, const Texture2DDesc& desc, const ResourceShape& shape)
    : Resource(core, ObjectKind::Texture2D, shape), m_desc(desc)
{
    m_desc.mipLevels = shape.mipLevels;
}

Result Texture2D::Create(DeviceCore& core, const Texture2DDesc& desc,
                         const SubresourceData* initialData, Texture2D** out)
{
    ResourceShape shape;
    shape.dimension = ResourceDimension::Texture2D;
    shape.format = desc.format;
    shape.width = desc.width;
    shape.height = desc.height;
    shape.mipLevels = desc.mipLevels != 0 ? desc.mipLevels : FullMipCount(desc.width, desc.height, 1);
    shape.arraySize = desc.arraySize;
    shape.sampleCount = desc.sampleDesc.count;
    // Every supported sample count has exactly one quality level.
    return ValidateAndCreate<Texture2D, Texture2DDesc>(
        core, desc, shape, desc.sampleDesc.quality == 0, initialData, out,
        [](DeviceCore& c, const Texture2DDesc& d, const ResourceShape& s) {
            return new (std::nothrow) Texture2D(c, d, s);
        });
}

Texture3D::Texture3D(DeviceCore& core, const Texture3DDesc& desc, const ResourceShape& shape)
    : Resource(core, ObjectKind::Texture3D, shape), m_desc(desc)
{
    m_desc.mipLevels = shape.mipLevels;
}

Result Texture3D::Create(DeviceCore& core, const Texture3DDesc& desc,
                         const SubresourceData* initialData, Texture3D** out)
{
    ResourceShape shape;
    shape.dimension = ResourceDimension::Texture3D;
    shape.format = desc.format;
    shape.width = desc.width;
    shape.height = desc.height;
    shape.depth = desc.depth;
    shape.mipLevels =
        desc.mipLevels != 0 ? desc.mipLevels : FullMipCount(desc.width, desc.height, desc.depth);
    return ValidateAndCreate<Texture3D, Texture3DDesc>(
        core, desc, shape, true, initialData, out,
        [](DeviceCore& c, const Texture3DDesc& d, const ResourceShape& s) {
            return new (std::nothrow) Texture3D(c, d, s);
        });
}

}  // namespace host::gpu
