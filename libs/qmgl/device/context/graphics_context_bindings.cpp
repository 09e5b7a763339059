// Buffer bindings, and re-issuing or dropping the whole binding shadow.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/context/graphics_context.h"

namespace qmgl {
namespace {

host::gpu::ShaderStage HostStage(uint32_t stage)
{
    return static_cast<host::gpu::ShaderStage>(stage);
}

// Unbound index buffers are set with the 32-bit format.
constexpr uint32_t kHostIndexFormat32 = static_cast<uint32_t>(host::gpu::Format::R32Uint);

}  // namespace

void CGraphicsContext::SetVertexBuffer(uint32_t slot, host::gpu::Buffer* buffer, uint32_t stride, uint32_t offset,
                                       uint8_t value)
{
    if (slot >= kVertexBufferSlots)
        return;
    VertexBufferSlot& shadow = m_vertexBuffers[slot];
    const bool sameBinding = shadow.buffer == buffer && shadow.stride == stride && shadow.offset == offset;
    if (sameBinding && (buffer == nullptr || m_streamValues[slot] == value))
        return;
    FlushBatch();
    // The same binding read per instance instead of per vertex (or back)
    // changes only the input layout, not the bound buffer.
    if (!sameBinding) {
        shadow = VertexBufferSlot{buffer, buffer != nullptr ? stride : 0, buffer != nullptr ? offset : 0};
        if (m_hostContext != nullptr)
            m_hostContext->SetVertexBuffers(slot, 1, &buffer, &shadow.stride, &shadow.offset);
    }
    if (buffer != nullptr && m_streamValues[slot] != value) {
        m_streamValues[slot] = value;
        m_dirty |= kDirtyInputLayout;
    }
}

void CGraphicsContext::SetIndexBuffer(host::gpu::Buffer* buffer, uint32_t format)
{
    const uint32_t bound = buffer != nullptr ? format : kHostIndexFormat32;
    if (buffer == m_indexBuffer && bound == m_indexFormat)
        return;
    FlushBatch();
    m_indexBuffer = buffer;
    m_indexFormat = bound;
    if (m_hostContext != nullptr)
        m_hostContext->SetIndexBuffer(buffer, static_cast<host::gpu::Format>(bound), 0);
}

void CGraphicsContext::SetConstantBuffer(uint32_t stage, uint32_t slot, host::gpu::Buffer* buffer, uint32_t size)
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return;
    BindConstantBuffer(stage, slot, buffer, size);
    m_constantDirty[stage] &= ~(1u << slot);
}

void CGraphicsContext::RestoreBindings()
{
    // The device left its buffers behind a command list: the next batch starts over.
    m_batchVertexPos = m_batchVertexStart = m_batchIndexPos = m_batchIndexStart = 0;
    if (m_hostContext == nullptr)
        return;
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        StageBindings& bindings = m_stages[stage];
        m_hostContext->SetShaderResources(HostStage(stage), 0, kShaderResourceSlots, bindings.views);
        host::gpu::SamplerState* samplers[kSamplerSlots];
        for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
            const uint64_t key = bindings.samplerKeys[slot];
            samplers[slot] = key == kUnusedSamplerKey ? m_defaultSampler : GetSamplerState(key);
        }
        m_hostContext->SetSamplers(HostStage(stage), 0, kSamplerSlots, samplers);
    }
    m_hostContext->SetComputeUnorderedAccessViews(0, kUavSlots, m_computeUavs, nullptr);
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        host::gpu::Buffer* buffers[kConstantBufferSlots];
        for (uint32_t slot = 0; slot < kConstantBufferSlots; ++slot) {
            ConstantSlot& entry = m_stages[stage].constants[slot];
            buffers[slot] = entry.buffer;
            if ((m_constantDirty[stage] & 1u << slot) == 0 || entry.buffer == nullptr || entry.shadow == nullptr)
                continue;
            host::gpu::MappedSubresource mapped{};
            if (m_hostContext->Map(entry.buffer, 0, host::gpu::MapType::WriteDiscard, 0, &mapped) >= 0) {
                const uint32_t copy = entry.boundSize < entry.shadowSize ? entry.boundSize : entry.shadowSize;
                std::memcpy(mapped.data, entry.shadow, copy);
                m_hostContext->Unmap(entry.buffer, 0);
            }
        }
        m_hostContext->SetConstantBuffers(HostStage(stage), 0, kConstantBufferSlots, buffers);
        m_constantDirty[stage] = 0;
    }
    m_hostContext->SetIndexBuffer(m_indexBuffer,
                                  static_cast<host::gpu::Format>(m_indexBuffer != nullptr ? m_indexFormat : kHostIndexFormat32),
                                  0);
    auto shaderOf = [](const CShaderProgram* program) { return program != nullptr ? program->GetShader() : nullptr; };
    m_hostContext->SetShader(host::gpu::ShaderStage::Vertex, shaderOf(m_vertexShader));
    m_dirty |= kDirtyInputLayout;
    m_hostContext->SetShader(host::gpu::ShaderStage::Pixel, shaderOf(m_pixelShader));
    m_hostContext->SetShader(host::gpu::ShaderStage::Hull, shaderOf(m_hullShader));
    m_hostContext->SetShader(host::gpu::ShaderStage::Domain, shaderOf(m_domainShader));
    m_hostContext->SetShader(host::gpu::ShaderStage::Geometry, shaderOf(m_geometryShader));
    m_hostContext->SetShader(host::gpu::ShaderStage::Compute, shaderOf(m_computeShader));
    host::gpu::Buffer* vertexBuffers[kVertexBufferSlots];
    uint32_t strides[kVertexBufferSlots];
    uint32_t offsets[kVertexBufferSlots];
    for (uint32_t slot = 0; slot < kVertexBufferSlots; ++slot) {
        vertexBuffers[slot] = m_vertexBuffers[slot].buffer;
        strides[slot] = m_vertexBuffers[slot].stride;
        offsets[slot] = m_vertexBuffers[slot].offset;
    }
    m_hostContext->SetVertexBuffers(0, kVertexBufferSlots, vertexBuffers, strides, offsets);
    m_hostContext->SetStreamOutputTargets(kStreamOutputSlots, m_streamOutputs, m_streamOutputOffsets);
    m_topology = kTopologyNone;
    m_dirty |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
}

void CGraphicsContext::SetStreamOutputTarget(uint32_t slot, host::gpu::Buffer* buffer, uint32_t offset)
{
    if (slot >= kStreamOutputSlots || (m_streamOutputs[slot] == buffer && m_streamOutputOffsets[slot] == offset))
        return;
    FlushBatch();
    m_streamOutputs[slot] = buffer;
    m_streamOutputOffsets[slot] = offset;
    if (m_hostContext != nullptr)
        m_hostContext->SetStreamOutputTargets(kStreamOutputSlots, m_streamOutputs, m_streamOutputOffsets);
}

bool CGraphicsContext::UnbindAll()
{
    if (m_targetTop >= 0)
        return false;
    SetPixelShader(nullptr);
    SetVertexShader(nullptr);
    SetGeometryShader(nullptr);
    SetHullShader(nullptr);
    SetDomainShader(nullptr);
    SetComputeShader(nullptr);
    SetIndexBuffer(nullptr, kHostIndexFormat32);
    for (uint32_t slot = 0; slot < kSamplerSlots; ++slot)
        SetShaderResourceView(kStagePixel, slot, nullptr);
    SetVertexFormat(nullptr);
    m_dirty |= kDirtyInputLayout;
    for (uint32_t slot = 0; slot < kVertexBufferSlots; ++slot)
        SetVertexBuffer(slot, nullptr, 0, 0, m_streamValues[slot]);
    return true;
}

}  // namespace qmgl
