// CPU locks of the buffer objects. A dynamic buffer locked whole for a
// discarding write is mapped itself; every other lock goes through a staging
// copy of the whole buffer, filled first unless the lock discards the whole
// contents, and only the locked range goes back on unlock (never for reads).
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

using host::gpu::MapType;

MapType MapTypeOfLockMode(int32_t mode)
{
    switch (mode) {
    case 0: return MapType::Read;
    case 2: return MapType::ReadWrite;
    default: return MapType::Write;
    }
}

uint32_t CpuAccessOfLockMode(int32_t mode)
{
    switch (mode) {
    case 0: return host::gpu::kCpuAccessRead;
    case 2: return host::gpu::kCpuAccessRead | host::gpu::kCpuAccessWrite;
    default: return host::gpu::kCpuAccessWrite;
    }
}

// Map, unmap and copy on the immediate context under the CPU-access lock.
class CpuAccess {
public:
    explicit CpuAccess(CGraphicsDevice* device) : m_device(device) { m_device->EnterCpuAccess(); }
    ~CpuAccess() { m_device->LeaveCpuAccess(); }
    CpuAccess(const CpuAccess&) = delete;
    CpuAccess& operator=(const CpuAccess&) = delete;

private:
    CGraphicsDevice* m_device;
};

}  // namespace

uint8_t* CBufferObject::LockBytes(int32_t mode, uint64_t offset, uint64_t size, uint64_t wholeSize,
                                  bool directDiscard, MapType directType)
{
    host::gpu::Context* context = m_device->GetHostContext();
    // A second lock would lose the first one's staging copy.
    if (m_buffer == nullptr || context == nullptr || mode < 0 || mode > 3 || m_cpuLock.size != 0)
        return nullptr;
    if (size == 0) {
        if (offset != 0)
            return nullptr;
        size = wholeSize;
    }
    if (size == 0 || offset > wholeSize || size > wholeSize - offset || wholeSize > UINT32_MAX)
        return nullptr;
    const bool whole = offset == 0 && size == wholeSize;

    host::gpu::MappedSubresource mapped;
    if (whole && directDiscard) {
        int32_t result = 0;
        {
            CpuAccess access(m_device);
            result = context->Map(m_buffer, 0, directType, 0, &mapped);
        }
        if (result < 0) {
            m_device->ReportError(result);
            return nullptr;
        }
        m_cpuLock = S_BUFFER_LOCK{nullptr, 0, static_cast<uint32_t>(size), mode};
        return static_cast<uint8_t*>(mapped.data);
    }

    host::gpu::BufferDesc desc;
    desc.byteWidth = m_buffer->GetDesc().byteWidth;
    desc.usage = host::gpu::Usage::Staging;
    desc.cpuAccessFlags = CpuAccessOfLockMode(mode);
    host::gpu::Buffer* staging = nullptr;
    int32_t result = m_device->GetHostDevice()->CreateBuffer(desc, nullptr, &staging);
    if (result < 0 || staging == nullptr) {
        m_device->ReportError(result);
        return nullptr;
    }
    {
        CpuAccess access(m_device);
        // Only a lock that rewrites everything may skip the old contents.
        if (!(whole && mode == 3))
            context->CopyResource(staging, m_buffer);
        result = context->Map(staging, 0, MapTypeOfLockMode(mode), 0, &mapped);
    }
    if (result < 0) {
        m_device->ReportError(result);
        staging->Release();
        return nullptr;
    }
    m_cpuLock = S_BUFFER_LOCK{staging, static_cast<uint32_t>(offset), static_cast<uint32_t>(size), mode};
    return static_cast<uint8_t*>(mapped.data) + offset;
}

void CBufferObject::UnlockBytes()
{
    if (m_cpuLock.size == 0)
        return;
    host::gpu::Context* context = m_device->GetHostContext();
    {
        CpuAccess access(m_device);
        if (m_cpuLock.staging != nullptr) {
            context->Unmap(m_cpuLock.staging, 0);
            if (m_cpuLock.mode != 0) {
                host::gpu::Box box;
                box.left = m_cpuLock.offset;
                box.right = m_cpuLock.offset + m_cpuLock.size;
                context->CopySubresourceRegion(m_buffer, 0, m_cpuLock.offset, 0, 0, m_cpuLock.staging, 0, &box);
            }
        } else {
            context->Unmap(m_buffer, 0);
        }
    }
    if (m_cpuLock.staging != nullptr)
        m_cpuLock.staging->Release();
    m_cpuLock.staging = nullptr;
    m_cpuLock.offset = 0;
    m_cpuLock.size = 0;
}

// --- vertex and index buffers ----------------------------------------------------------

uint8_t* CVertexBuffer::Lock(int32_t mode) { return LockRange(mode, 0, 0); }

uint8_t* CVertexBuffer::LockRange(int32_t mode, uint64_t offset, uint64_t size)
{
    return LockBytes(mode, offset, size, m_size, m_dynamic && mode == 3, MapType::WriteDiscard);
}

void CVertexBuffer::Unlock() { UnlockBytes(); }

uint8_t* CIndexBuffer::Lock(int32_t mode) { return LockRange(mode, 0, 0); }

uint8_t* CIndexBuffer::LockRange(int32_t mode, uint64_t offset, uint64_t size)
{
    return LockBytes(mode, offset, size, m_size, m_dynamic && mode == 3, MapType::WriteDiscard);
}

void CIndexBuffer::Unlock() { UnlockBytes(); }

bool CIndexBuffer::UpdateIndexRange(uint32_t multiplier)
{
    const uint8_t* bytes = Lock(0);
    if (bytes == nullptr)
        return false;
    uint32_t minimum = 0xFFFFFFFFu;
    uint32_t maximum = 0;
    if (m_format == host::gpu::Format::R16Uint)
        GetIndexRange16(reinterpret_cast<const uint16_t*>(bytes), m_indexCount, &minimum, &maximum);
    else
        GetIndexRange32(reinterpret_cast<const uint32_t*>(bytes), m_indexCount, &minimum, &maximum);
    Unlock();
    m_firstIndex = minimum;
    m_indexRange = maximum - minimum + 1;
    m_multiplier = multiplier;
    return true;
}

uint32_t CIndexBuffer::GetMaxMultiplier() const
{
    if (m_indexCount == 0)
        return 0;
    return static_cast<uint32_t>(0xFFFFFFFFull / m_indexCount);
}

// --- GPU buffers -------------------------------------------------------------------------

uint64_t CGpuBuffer::Lock(uint8_t** out, int32_t mode) { return LockRange(out, mode, 0, 0); }

uint64_t CGpuBuffer::LockRange(uint8_t** out, int32_t mode, uint64_t offset, uint64_t size)
{
    if (out == nullptr)
        return 0;
    // Dynamic buffers map themselves only to discard; CPU-readable ones map
    // with the mode's own type.
    const bool direct = (m_accessIndex == 2 && mode == 3) || m_accessIndex == 3;
    const MapType type = m_accessIndex == 2 ? MapType::WriteDiscard : MapTypeOfLockMode(mode);
    *out = LockBytes(mode, offset, size, m_size, direct, type);
    return *out != nullptr ? m_cpuLock.size : 0;
}

void CGpuBuffer::Unlock() { UnlockBytes(); }

// --- constant buffers --------------------------------------------------------------------

uint64_t CConstantBuffer::Lock(uint8_t** out, int32_t mode)
{
    if (out == nullptr)
        return 0;
    *out = m_cpuCopy;
    m_lockMode = mode;
    ++m_lockCount;
    return m_size;
}

}  // namespace qmgl
