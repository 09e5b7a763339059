// The 2D vertex stream: a lock opens a written range at its start element,
// appends grow it, and the unlock writes just that range to the vertex
// buffer (through a staging copy for access 0, in place for access 1).
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

bool CVertexStream::Lock(uint32_t startElement)
{
    host::gpu::Context* context = m_device->GetHostContext();
    if (m_mapped != nullptr || m_vertexBuffer == nullptr || m_vertexBuffer->GetBuffer() == nullptr ||
        context == nullptr || startElement > m_vertexCount || m_vertexCount > INT32_MAX)
        return false;
    host::gpu::Buffer* buffer = m_vertexBuffer->GetBuffer();
    host::gpu::MappedSubresource mapped;
    int32_t result = 0;
    if (m_access == 1) {
        // Appending after earlier vertices must keep them; a fresh start discards.
        const host::gpu::MapType type =
            startElement != 0 ? host::gpu::MapType::WriteNoOverwrite : host::gpu::MapType::WriteDiscard;
        m_device->EnterCpuAccess();
        result = context->Map(buffer, 0, type, 0, &mapped);
        m_device->LeaveCpuAccess();
    } else if (m_access == 0) {
        host::gpu::BufferDesc desc;
        desc.byteWidth = buffer->GetDesc().byteWidth;
        desc.usage = host::gpu::Usage::Staging;
        desc.cpuAccessFlags = host::gpu::kCpuAccessWrite;
        host::gpu::Buffer* staging = nullptr;
        result = m_device->GetHostDevice()->CreateBuffer(desc, nullptr, &staging);
        if (result >= 0 && staging != nullptr) {
            m_device->EnterCpuAccess();
            result = context->Map(staging, 0, host::gpu::MapType::Write, 0, &mapped);
            m_device->LeaveCpuAccess();
            if (result < 0)
                staging->Release();
            else
                m_staging = staging;
        }
    } else {
        return false;
    }
    if (result < 0 || mapped.data == nullptr) {
        m_device->ReportError(result);
        return false;
    }
    m_mapped = static_cast<uint8_t*>(mapped.data);
    m_writtenFirst = static_cast<int32_t>(startElement);
    m_writtenLast = static_cast<int32_t>(startElement);
    return true;
}

bool CVertexStream::AppendVertex(float x, float y, float u, float v, uint32_t colour, float z)
{
    if (m_mapped == nullptr || static_cast<uint32_t>(m_writtenLast) >= m_vertexCount)
        return false;
    uint8_t* vertex = m_mapped + uint64_t{static_cast<uint32_t>(m_writtenLast)} * kVertexStreamStride;
    const float position[3] = {x, y, z};
    const float texel[2] = {u, v};
    std::memcpy(vertex, position, sizeof(position));
    std::memcpy(vertex + 12, &colour, sizeof(colour));
    std::memcpy(vertex + 16, texel, sizeof(texel));
    ++m_writtenLast;
    return true;
}

void CVertexStream::Unlock()
{
    if (m_mapped == nullptr)
        return;
    host::gpu::Context* context = m_device->GetHostContext();
    host::gpu::Buffer* buffer = m_vertexBuffer->GetBuffer();
    m_device->EnterCpuAccess();
    if (m_staging != nullptr) {
        context->Unmap(m_staging, 0);
        if (m_writtenFirst < m_writtenLast) {
            host::gpu::Box box;
            box.left = static_cast<uint32_t>(m_writtenFirst) * kVertexStreamStride;
            box.right = static_cast<uint32_t>(m_writtenLast) * kVertexStreamStride;
            context->CopySubresourceRegion(buffer, 0, box.left, 0, 0, m_staging, 0, &box);
        }
    } else {
        context->Unmap(buffer, 0);
    }
    m_device->LeaveCpuAccess();
    if (m_staging != nullptr)
        m_staging->Release();
    m_staging = nullptr;
    m_mapped = nullptr;
    m_writtenFirst = -1;
    m_writtenLast = -1;
}

}  // namespace qmgl
