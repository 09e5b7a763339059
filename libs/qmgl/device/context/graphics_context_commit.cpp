// Constant shadows and the commit of dirty state before a draw.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/input_signature.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {

void CGraphicsContext::WriteBytes(uint32_t stage, uint32_t handle, const void* data, uint32_t bytes)
{
    if (handle == 0 || stage >= kShaderStages || data == nullptr)
        return;
    const uint32_t slot = ConstantHandleSlot(handle);
    if (slot >= kConstantBufferSlots)
        return;
    ConstantSlot& entry = m_stages[stage].constants[slot];
    const uint64_t offset = ConstantHandleOffset(handle);
    if (entry.shadow == nullptr || offset + bytes > entry.shadowSize)
        return;
    std::memcpy(entry.shadow + offset, data, bytes);
    m_constantDirty[stage] |= 1u << slot;
}

void CGraphicsContext::WriteConstants(uint32_t stage, uint32_t handle, uint32_t vectorOffset, uint32_t count,
                                      const void* source)
{
    if (handle == 0 || stage >= kShaderStages || source == nullptr || count == 0)
        return;
    const uint32_t slot = ConstantHandleSlot(handle);
    if (slot >= kConstantBufferSlots)
        return;
    ConstantSlot& entry = m_stages[stage].constants[slot];
    const uint64_t offset = ConstantHandleOffset(handle) + 16ull * vectorOffset;
    const uint64_t bytes = 16ull * count;
    // A handle or count from content data must not write past the shadow.
    if (entry.shadow == nullptr || offset + bytes > entry.shadowSize)
        return;
    std::memcpy(entry.shadow + offset, source, bytes);
    m_constantDirty[stage] |= 1u << slot;
}

void CGraphicsContext::WriteConstantElements(uint32_t stage, uint32_t handle, uint32_t first, uint32_t count,
                                             uint32_t elementSize, const void* source)
{
    if (handle == 0 || stage >= kShaderStages || source == nullptr || count == 0 || elementSize == 0)
        return;
    const uint32_t slot = ConstantHandleSlot(handle);
    if (slot >= kConstantBufferSlots)
        return;
    ConstantSlot& entry = m_stages[stage].constants[slot];
    const uint64_t stride = elementSize < 16 ? 16 : elementSize;
    const uint64_t base = ConstantHandleOffset(handle) + stride * first;
    // Counts and offsets come from display-list words: bound them in 64 bits.
    if (entry.shadow == nullptr || base + stride * (count - 1) + elementSize > entry.shadowSize)
        return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (stride == elementSize) {
        std::memcpy(entry.shadow + base, bytes, static_cast<uint64_t>(elementSize) * count);
    } else {
        for (uint32_t n = 0; n < count; ++n)
            std::memcpy(entry.shadow + base + stride * n, bytes + static_cast<uint64_t>(elementSize) * n, elementSize);
    }
    m_constantDirty[stage] |= 1u << slot;
}

void CGraphicsContext::WriteClipPlanes(uint32_t stage, uint32_t handle, uint32_t count)
{
    if (handle != 0 && count > 0)
        WriteConstants(stage, handle, 0, count < kMaxClipPlanes ? count : kMaxClipPlanes, m_shaderClipPlanes);
}

void CGraphicsContext::ConstantCheck(uint32_t stage, const CShaderProgram* shader)
{
    // By each buffer's own slot: a shader whose buffers skip slots still gets
    // every one of them uploaded.
    for (uint32_t index = 0; index < shader->GetConstantBufferCount(); ++index) {
        const S_CONSTANT_BUFFER_RECORD& record = shader->GetConstantBuffers()[index];
        if (m_stages[stage].constants[record.slot].boundSize < record.size)
            m_constantDirty[stage] |= 1u << record.slot;
    }
}

void CGraphicsContext::BindConstantBuffer(uint32_t stage, uint32_t slot, host::gpu::Buffer* buffer, uint32_t size)
{
    if (m_hostContext != nullptr)
        m_hostContext->SetConstantBuffers(static_cast<host::gpu::ShaderStage>(stage), slot, 1, &buffer);
    m_stages[stage].constants[slot].buffer = buffer;
    m_stages[stage].constants[slot].boundSize = buffer != nullptr ? size : 0;
}

void CGraphicsContext::UploadConstants(uint32_t stage, const CShaderProgram* shader)
{
    if (stage >= kShaderStages || shader == nullptr)
        return;
    for (uint32_t index = 0; index < shader->GetConstantBufferCount(); ++index) {
        const S_CONSTANT_BUFFER_RECORD& record = shader->GetConstantBuffers()[index];
        if ((m_constantDirty[stage] & 1u << record.slot) == 0)
            continue;
        ConstantSlot& entry = m_stages[stage].constants[record.slot];
        host::gpu::MappedSubresource mapped{};
        if (m_hostContext != nullptr &&
            m_hostContext->Map(record.buffer, 0, host::gpu::MapType::WriteDiscard, 0, &mapped) >= 0) {
            auto* out = static_cast<uint8_t*>(mapped.data);
            const uint32_t copy = entry.shadowSize < record.size ? entry.shadowSize : record.size;
            if (entry.shadow != nullptr)
                std::memcpy(out, entry.shadow, copy);
            std::memset(out + copy, 0, record.size - copy);
            m_hostContext->Unmap(record.buffer, 0);
        }
        if (entry.buffer != record.buffer)
            BindConstantBuffer(stage, record.slot, record.buffer, record.size);
    }
    m_constantDirty[stage] = 0;
}

bool CGraphicsContext::CommitDrawState(uint32_t topology)
{
    // "None" is also the shadow's reset value, so it must be refused before
    // the comparison with the current topology.
    if (topology >= kTopologyNone)
        return false;
    if (topology != m_topology) {
        const uint32_t hostTopology = MapTopology(topology, m_controlPoints);
        if (hostTopology == 0)
            return false;
        if (m_hostContext != nullptr)
            m_hostContext->SetPrimitiveTopology(hostTopology);
        m_topology = topology;
    }
    CGraphicsDevice* device = GetDevice();
    if ((m_dirty & kDirtyInputLayout) != 0) {
        host::gpu::InputLayout* layout = nullptr;
        if (m_vertexFormat != nullptr) {
            CInputSignature* signature = m_vertexShader != nullptr ? m_vertexShader->GetInputSignature() : nullptr;
            if (signature == nullptr || device == nullptr)
                return false;
            layout = signature->GetInputLayout(*device, m_vertexFormat, m_vertexShader->GetBytecode(),
                                               m_vertexShader->GetBytecodeLength(), m_streamValues,
                                               device->GetDeviceLock());
            if (layout == nullptr)
                return false;
        }
        if (m_hostContext != nullptr)
            m_hostContext->SetInputLayout(layout);
        m_dirty &= ~kDirtyInputLayout;
    }
    if ((m_dirty & kDirtyRasterizer) != 0) {
        host::gpu::RasterizerState* state = GetRasterizerState(m_rasterizerKey);
        if (m_hostContext != nullptr)
            m_hostContext->SetRasterizerState(state);
        m_dirty &= ~kDirtyRasterizer;
    }
    if ((m_dirty & kDirtyBlend) != 0) {
        host::gpu::BlendState* state = GetBlendState(m_blendKey, m_blendExtension);
        if (m_hostContext != nullptr)
            m_hostContext->SetBlendState(state, nullptr, 0xFFFFFFFFu);
        m_dirty &= ~kDirtyBlend;
    }
    if ((m_dirty & kDirtyDepthStencil) != 0) {
        host::gpu::DepthStencilState* state = GetDepthStencilState(m_depthStencilKey);
        if (m_hostContext != nullptr)
            m_hostContext->SetDepthStencilState(state, m_stencilReference);
        m_dirty &= ~kDirtyDepthStencil;
    }
    if (m_constantDirty[kStageVertex] != 0)
        UploadConstants(kStageVertex, m_vertexShader);
    const CShaderProgram* stages[] = {m_hullShader, m_domainShader, m_geometryShader, m_pixelShader};
    const uint32_t indices[] = {kStageHull, kStageDomain, kStageGeometry, kStagePixel};
    for (uint32_t n = 0; n < 4; ++n) {
        if (stages[n] != nullptr && m_constantDirty[indices[n]] != 0)
            UploadConstants(indices[n], stages[n]);
    }
    ++m_drawCalls;
    return true;
}

}  // namespace qmgl
