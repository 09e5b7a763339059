#include "qmgl/device/buffer/buffers.h"

#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

using F = host::gpu::Format;

struct TypedElement {
    F format;
    uint32_t bytes;
};

constexpr TypedElement kTypedElements[] = {
    {F::R32G32B32A32Float, 16}, {F::R32G32B32A32Uint, 16}, {F::R32G32B32A32Sint, 16},
    {F::R32G32B32Float, 12},    {F::R32G32B32Uint, 12},    {F::R32G32B32Sint, 12},
    {F::R16G16B16A16Float, 8},  {F::R16G16B16A16Unorm, 8}, {F::R16G16B16A16Uint, 8},
    {F::R16G16B16A16Snorm, 8},  {F::R16G16B16A16Sint, 8},  {F::R32G32Float, 8},
    {F::R32G32Uint, 8},         {F::R32G32Sint, 8},        {F::R8G8B8A8Unorm, 4},
    {F::R8G8B8A8Uint, 4},       {F::R8G8B8A8Snorm, 4},     {F::R8G8B8A8Sint, 4},
    {F::R16G16Float, 4},        {F::R16G16Unorm, 4},       {F::R16G16Uint, 4},
    {F::R16G16Snorm, 4},        {F::R16G16Sint, 4},        {F::R32Float, 4},
    {F::R32Uint, 4},            {F::R32Sint, 4},           {F::R8G8Unorm, 2},
    {F::R8G8Uint, 2},           {F::R8G8Snorm, 2},         {F::R8G8Sint, 2},
    {F::R16Float, 2},           {F::R16Unorm, 2},          {F::R16Uint, 2},
    {F::R16Snorm, 2},           {F::R16Sint, 2},           {F::R8Unorm, 1},
    {F::R8Uint, 1},             {F::R8Snorm, 1},           {F::R8Sint, 1},
};
constexpr int32_t kTypedElementCount = static_cast<int32_t>(sizeof(kTypedElements) / sizeof(kTypedElements[0]));
static_assert(kTypedElementCount == 39);

}  // namespace

F GetTypedBufferFormat(int32_t elementType)
{
    return elementType >= 0 && elementType < kTypedElementCount ? kTypedElements[elementType].format : F::Unknown;
}

uint32_t GetTypedBufferElementBytes(int32_t elementType)
{
    return elementType >= 0 && elementType < kTypedElementCount ? kTypedElements[elementType].bytes : 0;
}

F GetIndexBufferFormat(int32_t indexFormat)
{
    switch (indexFormat) {
    case 1: return F::R16Uint;
    case 2: return F::R32Uint;
    default: return F::Unknown;
    }
}

CBufferObject::CBufferObject(CGraphicsDevice* device, host::gpu::Buffer* buffer, uint64_t size)
    : m_device(device), m_buffer(buffer), m_size(size)
{
    if (m_buffer != nullptr)
        m_buffer->AddRef();
    SetReferenceCount(1);
}

CBufferObject::~CBufferObject()
{
    if (m_cpuLock.staging != nullptr)
        m_cpuLock.staging->Release();
    if (m_buffer != nullptr)
        m_buffer->Release();
}

uint32_t CBufferObject::ReleaseReference()
{
    return ReleaseReferenceAtomically();
}

void CBufferObject::AddReference()
{
    AddReferenceAtomically();
}

void CBufferObject::Destroy()
{
    CGraphicsDevice* device = m_device;
    if (m_countedSize != 0)
        device->AddVideoMemory(static_cast<VideoMemoryCounter>(m_counter), -m_countedSize);
    this->~CBufferObject();
    device->GetDeviceAllocator()->Free(this);
}

CGpuBuffer::~CGpuBuffer()
{
    if (m_shaderView != nullptr)
        m_shaderView->Release();
    if (m_unorderedView != nullptr)
        m_unorderedView->Release();
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
}

CVertexStream::CVertexStream(CGraphicsDevice* device, CVertexBuffer* vertexBuffer, uint32_t vertexCount,
                             uint32_t callerValue, int32_t access)
    : CBufferObject(device, nullptr, uint64_t{vertexCount} * kVertexStreamStride),
      m_vertexBuffer(vertexBuffer),
      m_vertexCount(vertexCount),
      m_callerValue(callerValue),
      m_access(access)
{
}

CVertexStream::~CVertexStream()
{
    if (m_staging != nullptr)
        m_staging->Release();
    if (m_vertexBuffer != nullptr)
        m_vertexBuffer->ReleaseReference();
}

}  // namespace qmgl
