// Buffer creation: vertex, index, GPU, constant buffers and vertex streams.
#include <cstring>

#include "host/gpu/device.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_object_alloc.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

using namespace host::gpu;

// Bytes the stand-in (like the hardware) can hold in one buffer.
bool FitsBuffer(uint64_t size) { return size > 0 && size <= kMaxBufferBytes; }

void SetSimpleAccess(BufferDesc* desc, int32_t access)
{
    desc->usage = access == 1 ? Usage::Dynamic : Usage::Default;
    desc->cpuAccessFlags = access == 1 ? uint32_t{kCpuAccessWrite} : 0u;
}

// Access indices of GPU buffers: default, immutable, dynamic, staging.
bool SetGpuAccess(BufferDesc* desc, int32_t accessIndex)
{
    switch (accessIndex) {
    case 0: desc->usage = Usage::Default; desc->cpuAccessFlags = 0; return true;
    case 1: desc->usage = Usage::Immutable; desc->cpuAccessFlags = 0; return true;
    case 2: desc->usage = Usage::Dynamic; desc->cpuAccessFlags = kCpuAccessWrite; return true;
    case 3: desc->usage = Usage::Staging; desc->cpuAccessFlags = kCpuAccessRead | kCpuAccessWrite; return true;
    default: return false;
    }
}

// Views of `elements` elements of a typed buffer.
struct TypedViews {
    ShaderResourceViewDesc shader;
    UnorderedAccessViewDesc unordered;
};

TypedViews MakeTypedViews(Format format, uint32_t elements)
{
    TypedViews views;
    views.shader.format = format;
    views.shader.dimension = ViewDimension::Buffer;
    views.shader.elementCount = elements;
    views.unordered.format = format;
    views.unordered.dimension = ViewDimension::Buffer;
    views.unordered.elementCount = elements;
    return views;
}

const SubresourceData* InitialData(const void* data, SubresourceData* storage)
{
    if (data == nullptr)
        return nullptr;
    storage->data = data;
    return storage;
}

}  // namespace

CVertexBuffer* CGraphicsDevice::CreateVertexBuffer(const void* data, uint64_t size, int32_t access)
{
    return CreateVertexBufferEx(data, size, access, false);
}

CVertexBuffer* CGraphicsDevice::CreateStreamOutputBuffer(const void* data, uint64_t size, int32_t access)
{
    return CreateVertexBufferEx(data, size, access, true);
}

CVertexBuffer* CGraphicsDevice::CreateVertexBufferEx(const void* data, uint64_t size, int32_t access,
                                                     bool streamOutput)
{
    if (access < 0 || access > 1 || !FitsBuffer(size) || m_hostDevice == nullptr)
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(size);
    SetSimpleAccess(&desc, access);
    desc.bindFlags = kBindVertexBuffer | (streamOutput ? kBindStreamOutput : 0u);
    SubresourceData initial;
    Buffer* buffer = nullptr;
    const Result result = m_hostDevice->CreateBuffer(desc, InitialData(data, &initial), &buffer);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    CVertexBuffer* object = WrapVertexBuffer(buffer, size, access == 1, false);
    buffer->Release();
    return object;
}

CVertexBuffer* CGraphicsDevice::WrapVertexBuffer(Buffer* buffer, uint64_t size, bool dynamic, bool uncounted)
{
    if (buffer == nullptr)
        return nullptr;
    auto* object = MakeDeviceObject<CVertexBuffer>(m_deviceAllocator, sizeof(CVertexBuffer), this, buffer, size,
                                                   dynamic);
    if (object != nullptr && !uncounted) {
        const VideoMemoryCounter counter = dynamic ? kVideoMemoryDynamicBuffers : kVideoMemoryStaticBuffers;
        object->SetCounted(counter, static_cast<int64_t>(size));
        AddVideoMemory(counter, static_cast<int64_t>(size));
    }
    return object;
}

CIndexBuffer* CGraphicsDevice::CreateIndexBuffer(const void* data, uint64_t size, int32_t indexFormat,
                                                 int32_t access)
{
    const Format format = GetIndexBufferFormat(indexFormat);
    if (access < 0 || access > 1 || format == Format::Unknown || !FitsBuffer(size) || m_hostDevice == nullptr)
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(size);
    SetSimpleAccess(&desc, access);
    desc.bindFlags = kBindIndexBuffer;
    const uint32_t indexBytes = indexFormat == 1 ? 2 : 4;
    // The display list's index-buffer command reads the index size from the
    // stride: without it 16-bit indices were bound as 32-bit ones, which
    // read twice as far as the buffer holds.
    desc.structureByteStride = indexBytes;
    SubresourceData initial;
    Buffer* buffer = nullptr;
    const Result result = m_hostDevice->CreateBuffer(desc, InitialData(data, &initial), &buffer);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    auto* object = MakeDeviceObject<CIndexBuffer>(m_deviceAllocator, sizeof(CIndexBuffer), this, buffer, size,
                                                  format, indexBytes, access == 1);
    buffer->Release();
    if (object == nullptr)
        return nullptr;
    // The count the release takes off again: whole indices only.
    const VideoMemoryCounter counter = access == 1 ? kVideoMemoryDynamicBuffers : kVideoMemoryStaticBuffers;
    const auto counted = static_cast<int64_t>(object->GetIndexCount() * indexBytes);
    object->SetCounted(counter, counted);
    AddVideoMemory(counter, counted);
    return object;
}

CGpuBuffer* CGraphicsDevice::CreateTypedBuffer(const void* data, uint64_t size, int32_t elementType,
                                               int32_t accessIndex, uint32_t bindFlags, bool indirectArgs)
{
    const Format format = GetTypedBufferFormat(elementType);
    if (format == Format::Unknown || !FitsBuffer(size))
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(size);
    if (!SetGpuAccess(&desc, accessIndex))
        return nullptr;
    desc.bindFlags = bindFlags;
    desc.miscFlags = indirectArgs ? kMiscDrawIndirectArgs : 0u;
    const TypedViews views =
        MakeTypedViews(format, static_cast<uint32_t>(size / GetTypedBufferElementBytes(elementType)));
    return CreateGpuBuffer(desc, (bindFlags & kBindShaderResource) != 0 ? &views.shader : nullptr,
                           (bindFlags & kBindUnorderedAccess) != 0 ? &views.unordered : nullptr, data, accessIndex);
}

CGpuBuffer* CGraphicsDevice::CreateRawBuffer(const void* data, uint64_t size, int32_t accessIndex,
                                             uint32_t bindFlags, bool indirectArgs)
{
    if (!FitsBuffer(size))
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(size);
    if (!SetGpuAccess(&desc, accessIndex))
        return nullptr;
    desc.bindFlags = bindFlags;
    desc.miscFlags = kMiscBufferAllowRawViews | (indirectArgs ? kMiscDrawIndirectArgs : 0u);
    ShaderResourceViewDesc shaderView;
    shaderView.format = Format::R32Typeless;
    shaderView.dimension = ViewDimension::BufferEx;
    shaderView.elementCount = static_cast<uint32_t>(size / 4);
    shaderView.bufferFlags = kBufferViewRaw;
    UnorderedAccessViewDesc unorderedView;
    unorderedView.format = Format::R32Typeless;
    unorderedView.dimension = ViewDimension::Buffer;
    unorderedView.elementCount = static_cast<uint32_t>(size / 4);
    unorderedView.bufferFlags = kBufferViewRaw;
    return CreateGpuBuffer(desc, (bindFlags & kBindShaderResource) != 0 ? &shaderView : nullptr,
                           (bindFlags & kBindUnorderedAccess) != 0 ? &unorderedView : nullptr, data, accessIndex);
}

CGpuBuffer* CGraphicsDevice::CreateStructuredBuffer(const void* data, uint64_t size, uint32_t stride,
                                                    int32_t accessIndex, uint32_t bindFlags)
{
    // A stride of 0 has no element count; the device refuses it as well.
    if (!FitsBuffer(size) || stride == 0)
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(size);
    if (!SetGpuAccess(&desc, accessIndex))
        return nullptr;
    desc.bindFlags = bindFlags;
    desc.miscFlags = kMiscBufferStructured;
    desc.structureByteStride = stride;
    ShaderResourceViewDesc shaderView;
    shaderView.dimension = ViewDimension::Buffer;
    shaderView.elementCount = static_cast<uint32_t>(size / stride);
    UnorderedAccessViewDesc unorderedView;
    unorderedView.dimension = ViewDimension::Buffer;
    unorderedView.elementCount = static_cast<uint32_t>(size / stride);
    return CreateGpuBuffer(desc, (bindFlags & kBindShaderResource) != 0 ? &shaderView : nullptr,
                           (bindFlags & kBindUnorderedAccess) != 0 ? &unorderedView : nullptr, data, accessIndex);
}

CGpuBuffer* CGraphicsDevice::CreateGpuBuffer(const BufferDesc& desc, const ShaderResourceViewDesc* shaderView,
                                             const UnorderedAccessViewDesc* unorderedView, const void* data,
                                             int32_t accessIndex)
{
    if (m_hostDevice == nullptr)
        return nullptr;
    SubresourceData initial;
    Buffer* buffer = nullptr;
    const Result result = m_hostDevice->CreateBuffer(desc, InitialData(data, &initial), &buffer);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    CGpuBuffer* object = WrapGpuBuffer(buffer, desc.byteWidth, accessIndex, shaderView, unorderedView, false);
    if (object != nullptr && (desc.bindFlags & kBindVertexBuffer) != 0) {
        // Counted once, as the GPU buffer.
        CVertexBuffer* vertexBuffer = WrapVertexBuffer(buffer, desc.byteWidth, desc.usage == Usage::Dynamic, true);
        if (vertexBuffer == nullptr) {
            object->ReleaseReference();
            object = nullptr;
        } else {
            object->SetVertexBuffer(vertexBuffer);
        }
    }
    buffer->Release();
    return object;
}

CGpuBuffer* CGraphicsDevice::WrapGpuBuffer(Buffer* buffer, uint64_t size, int32_t accessIndex,
                                           const ShaderResourceViewDesc* shaderView,
                                           const UnorderedAccessViewDesc* unorderedView, bool uncounted)
{
    if (buffer == nullptr || m_hostDevice == nullptr)
        return nullptr;
    ShaderResourceView* shader = nullptr;
    UnorderedAccessView* unordered = nullptr;
    if (shaderView != nullptr) {
        const Result result = m_hostDevice->CreateShaderResourceView(buffer, shaderView, &shader);
        if (result < 0) {
            ReportError(result);
            return nullptr;
        }
    }
    if (unorderedView != nullptr) {
        const Result result = m_hostDevice->CreateUnorderedAccessView(buffer, unorderedView, &unordered);
        if (result < 0) {
            ReportError(result);
            if (shader != nullptr)
                shader->Release();
            return nullptr;
        }
    }
    auto* object = MakeDeviceObject<CGpuBuffer>(m_deviceAllocator, sizeof(CGpuBuffer), this, buffer, size,
                                                accessIndex, shader, unordered);
    if (object == nullptr) {
        if (shader != nullptr)
            shader->Release();
        if (unordered != nullptr)
            unordered->Release();
        return nullptr;
    }
    if (!uncounted) {
        const VideoMemoryCounter counter = accessIndex == 1 ? kVideoMemoryStaticBuffers : kVideoMemoryDynamicBuffers;
        object->SetCounted(counter, static_cast<int64_t>(size));
        AddVideoMemory(counter, static_cast<int64_t>(size));
    }
    return object;
}

CGpuBuffer* CGraphicsDevice::WrapTypedBuffer(CGpuBuffer* source, int32_t elementType, uint32_t bindFlags)
{
    const Format format = GetTypedBufferFormat(elementType);
    if (source == nullptr || format == Format::Unknown)
        return nullptr;
    const TypedViews views =
        MakeTypedViews(format, static_cast<uint32_t>(source->GetSize() / GetTypedBufferElementBytes(elementType)));
    return WrapGpuBuffer(source->GetBuffer(), source->GetSize(), source->GetAccessIndex(),
                         (bindFlags & kBindShaderResource) != 0 ? &views.shader : nullptr,
                         (bindFlags & kBindUnorderedAccess) != 0 ? &views.unordered : nullptr, true);
}

CConstantBuffer* CGraphicsDevice::CreateConstantBuffer(const void* data, uint64_t size)
{
    // Rounded up to whole 16-byte registers; the largest buffer holds 4,096.
    const uint64_t rounded = (size + 15) & ~uint64_t{15};
    if (size == 0 || rounded > kMaxConstantBufferBytes || m_hostDevice == nullptr)
        return nullptr;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(rounded);
    desc.usage = Usage::Dynamic;
    desc.bindFlags = kBindConstantBuffer;
    desc.cpuAccessFlags = kCpuAccessWrite;
    // The device reads the whole rounded width: a short caller block is
    // padded with zeros first rather than read past its end.
    void* padded = nullptr;
    if (data != nullptr && rounded != size) {
        padded = m_deviceAllocator->AllocateCleared(rounded, &kDeviceTag);
        if (padded == nullptr)
            return nullptr;
        std::memcpy(padded, data, size);
        data = padded;
    }
    SubresourceData initial;
    Buffer* buffer = nullptr;
    const Result result = m_hostDevice->CreateBuffer(desc, InitialData(data, &initial), &buffer);
    if (padded != nullptr)
        m_deviceAllocator->Free(padded);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    const uint64_t objectBytes = (sizeof(CConstantBuffer) + 15) & ~uint64_t{15};
    void* block = m_deviceAllocator->AllocateAlignedCleared(objectBytes + size, 16, &kDeviceTag);
    CConstantBuffer* object = nullptr;
    if (block != nullptr)
        object = new (block) CConstantBuffer(this, buffer, size, static_cast<uint8_t*>(block) + objectBytes);
    buffer->Release();
    if (object == nullptr)
        return nullptr;
    object->SetCounted(kVideoMemoryDynamicBuffers, static_cast<int64_t>(size));
    AddVideoMemory(kVideoMemoryDynamicBuffers, static_cast<int64_t>(size));
    return object;
}

CVertexStream* CGraphicsDevice::CreateVertexStream(uint32_t callerValue, uint32_t vertexCount, int32_t access)
{
    const uint64_t bytes = uint64_t{vertexCount} * kVertexStreamStride;
    CVertexBuffer* vertexBuffer = CreateVertexBuffer(nullptr, bytes, access);
    if (vertexBuffer == nullptr)
        return nullptr;
    auto* object = MakeDeviceObject<CVertexStream>(m_deviceAllocator, sizeof(CVertexStream), this, vertexBuffer,
                                                   vertexCount, callerValue, access);
    if (object == nullptr) {
        vertexBuffer->ReleaseReference();
        return nullptr;
    }
    const VideoMemoryCounter counter = access == 1 ? kVideoMemoryDynamicBuffers : kVideoMemoryStaticBuffers;
    object->SetCounted(counter, static_cast<int64_t>(bytes));
    AddVideoMemory(counter, static_cast<int64_t>(bytes));
    return object;
}

}  // namespace qmgl
