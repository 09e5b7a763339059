// Vertices handed over with the draw: they go through the 2D vertex buffer,
// behind what the 2D batcher wrote, and are drawn at once.
#include <cstring>

#include "host/gpu/context/context.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// The 2D vertex buffer counts its room in 2D vertices.
constexpr uint64_t kSlotBytes = 24;

}  // namespace

void CGraphicsContext::DrawUserPrimitives(uint32_t topology, uint32_t count, const void* vertices, uint32_t stride)
{
    if (vertices == nullptr || count == 0 || stride == 0 || m_batchVertexBuffer == nullptr || m_hostContext == nullptr)
        return;
    const uint64_t bytes = static_cast<uint64_t>(count) * stride;
    const uint64_t slots = (bytes + kSlotBytes - 1) / kSlotBytes;
    if (slots > m_batchVertexCapacity)
        return;
    // A pending batch is drawn first: the buffer is mapped again below.
    FlushBatch();
    if (m_batchVertexPos + slots > m_batchVertexCapacity)
        m_batchVertexPos = m_batchVertexStart = 0;
    const uint32_t position = m_batchVertexPos;
    host::gpu::MappedSubresource mapped;
    const host::gpu::MapType type =
        position == 0 ? host::gpu::MapType::WriteDiscard : host::gpu::MapType::WriteNoOverwrite;
    const int32_t result = m_hostContext->Map(m_batchVertexBuffer, 0, type, 0, &mapped);
    if (result < 0) {
        if (CGraphicsDevice* device = GetDevice())
            device->ReportError(result);
        return;
    }
    std::memcpy(static_cast<uint8_t*>(mapped.data) + position * kSlotBytes, vertices, bytes);
    m_hostContext->Unmap(m_batchVertexBuffer, 0);
    m_batchVertexPos = m_batchVertexStart = position + static_cast<uint32_t>(slots);
    SetVertexBuffer(0, m_batchVertexBuffer, stride, static_cast<uint32_t>(position * kSlotBytes), 1);
    if (CommitDrawState(topology)) {
        m_hostContext->Draw(count, 0);
        ++m_drawCalls;
    }
}

}  // namespace qmgl
