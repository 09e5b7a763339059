// Draw and dispatch calls of the context: commit the draw state, then one
// device call. CommitDrawState counts the draw.
#include "host/gpu/context/context.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/context/graphics_context.h"

namespace qmgl {

void CGraphicsContext::Draw(uint32_t topology, uint32_t start, uint32_t count)
{
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->Draw(count, start);
}

void CGraphicsContext::DrawIndexed(uint32_t topology, uint32_t start, uint32_t count)
{
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawIndexed(count, start, 0);
}

void CGraphicsContext::DrawIndexedInstanced(uint32_t topology, uint32_t start, uint32_t count, uint32_t instances)
{
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawIndexedInstanced(count, instances, start, 0, 0);
}

void CGraphicsContext::DrawIndexedAllInstanced(uint32_t topology, uint32_t instances)
{
    if (m_indexBuffer == nullptr)
        return;
    const uint32_t indexBytes = m_indexFormat == static_cast<uint32_t>(host::gpu::Format::R16Uint) ? 2 : 4;
    const uint32_t count = m_indexBuffer->GetDesc().byteWidth / indexBytes;
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawIndexedInstanced(count, instances, 0, 0, 0);
}

void CGraphicsContext::DrawInstanced(uint32_t topology, uint32_t vertices, uint32_t instances, uint32_t startVertex,
                                     uint32_t startInstance)
{
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawInstanced(vertices, instances, startVertex, startInstance);
}

void CGraphicsContext::DrawInstancedIndirect(uint32_t topology, host::gpu::Buffer* arguments, uint32_t byteOffset)
{
    if (arguments != nullptr && CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawInstancedIndirect(arguments, byteOffset);
}

void CGraphicsContext::DrawIndexedInstancedIndirect(uint32_t topology, host::gpu::Buffer* arguments,
                                                    uint32_t byteOffset)
{
    if (arguments != nullptr && CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawIndexedInstancedIndirect(arguments, byteOffset);
}

void CGraphicsContext::DrawAuto(uint32_t topology)
{
    if (CommitDrawState(topology) && m_hostContext != nullptr)
        m_hostContext->DrawAuto();
}

void CGraphicsContext::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (m_constantDirty[kStageCompute] != 0)
        UploadConstants(kStageCompute, m_computeShader);
    if (m_hostContext != nullptr)
        m_hostContext->Dispatch(x, y, z);
    ++m_dispatches;
}

}  // namespace qmgl
