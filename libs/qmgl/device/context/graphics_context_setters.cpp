// The setter layer of the context: compare with the shadow, draw a pending
// 2D batch when the change would apply to it, update the shadow, and either
// bind at once (shaders, resources) or edit a packed key and mark it dirty.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/shader/shader.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {
namespace {

host::gpu::Shader* HostShader(const CShaderProgram* program)
{
    return program != nullptr ? program->GetShader() : nullptr;
}

}  // namespace

void CGraphicsContext::SetVertexShader(CVertexProgram* shader)
{
    if (shader == m_vertexShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Vertex, HostShader(shader));
    CInputSignature* previous = m_vertexShader != nullptr ? m_vertexShader->GetInputSignature() : nullptr;
    CInputSignature* next = shader != nullptr ? shader->GetInputSignature() : nullptr;
    if (previous == nullptr || previous != next)
        m_dirty |= kDirtyInputLayout;
    m_vertexShader = shader;
    if (shader == nullptr)
        return;
    WriteClipPlanes(kStageVertex, shader->GetClipPlaneHandle(), shader->GetClipPlaneCount());
    ConstantCheck(kStageVertex, shader);
}

void CGraphicsContext::SetPixelShader(CPixelProgram* shader)
{
    if (shader == m_pixelShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Pixel, HostShader(shader));
    m_pixelShader = shader;
    if (shader == nullptr)
        return;
    WriteScalar(kStagePixel, shader->GetAlphaTestHandle(), &m_alphaThreshold);
    ConstantCheck(kStagePixel, shader);
}

void CGraphicsContext::SetHullShader(CHullProgram* shader)
{
    if (shader == m_hullShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Hull, HostShader(shader));
    m_hullShader = shader;
    if (shader == nullptr)
        return;
    ConstantCheck(kStageHull, shader);
    if (shader->GetControlPointCount() != m_controlPoints) {
        m_controlPoints = shader->GetControlPointCount();
        // The patch size is part of the topology: the next draw sets it again.
        if (m_topology == kTopologyPatchList)
            m_topology = kTopologyNone;
    }
}

void CGraphicsContext::SetDomainShader(CDomainProgram* shader)
{
    if (shader == m_domainShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Domain, HostShader(shader));
    m_domainShader = shader;
    if (shader == nullptr)
        return;
    WriteClipPlanes(kStageDomain, shader->GetClipPlaneHandle(), shader->GetClipPlaneCount());
    ConstantCheck(kStageDomain, shader);
}

void CGraphicsContext::SetGeometryShader(CGeometryProgram* shader)
{
    if (shader == m_geometryShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Geometry, HostShader(shader));
    m_geometryShader = shader;
    if (shader == nullptr)
        return;
    WriteScalar(kStageGeometry, shader->GetPointSizeHandle(), &m_geometryScalarF);
    WriteScalar(kStageGeometry, shader->GetPointSpriteHandle(), &m_geometryScalarI);
    const float inverseSize[2] = {m_viewportSize[0] != 0.0f ? 1.0f / m_viewportSize[0] : 0.0f,
                                  m_viewportSize[1] != 0.0f ? 1.0f / m_viewportSize[1] : 0.0f};
    WriteBytes(kStageGeometry, shader->GetPointScaleHandle(), inverseSize, sizeof(inverseSize));
    WriteClipPlanes(kStageGeometry, shader->GetClipPlaneHandle(), shader->GetClipPlaneCount());
    ConstantCheck(kStageGeometry, shader);
}

void CGraphicsContext::SetComputeShader(CComputeProgram* shader)
{
    if (shader == m_computeShader)
        return;
    FlushBatch();
    if (m_hostContext != nullptr)
        m_hostContext->SetShader(host::gpu::ShaderStage::Compute, HostShader(shader));
    m_computeShader = shader;
    if (shader != nullptr)
        ConstantCheck(kStageCompute, shader);
}

void CGraphicsContext::SetShaderResourceView(uint32_t stage, uint32_t slot, host::gpu::ShaderResourceView* view)
{
    if (stage >= kShaderStages || slot >= kShaderResourceSlots || m_stages[stage].views[slot] == view)
        return;
    FlushBatch();
    m_stages[stage].views[slot] = view;
    if (m_hostContext != nullptr)
        m_hostContext->SetShaderResources(static_cast<host::gpu::ShaderStage>(stage), slot, 1, &view);
}

void CGraphicsContext::SetComputeUav(uint32_t slot, host::gpu::UnorderedAccessView* view)
{
    if (slot >= kUavSlots || m_computeUavs[slot] == view)
        return;
    FlushBatch();
    m_computeUavs[slot] = view;
    if (m_hostContext != nullptr)
        m_hostContext->SetComputeUnorderedAccessViews(slot, 1, &view, nullptr);
}

void CGraphicsContext::SetVertexFormat(CVertexFormat* format)
{
    if (format == m_vertexFormat)
        return;
    FlushBatch();
    m_vertexFormat = format;
    m_dirty |= kDirtyInputLayout;
}

void CGraphicsContext::SetStreamValue(uint32_t slot, uint8_t value)
{
    if (slot >= kVertexBufferSlots || m_streamValues[slot] == value)
        return;
    m_streamValues[slot] = value;
    m_dirty |= kDirtyInputLayout;
}

void CGraphicsContext::SetCullMode(uint32_t cull)
{
    if (cull == m_cullMode)
        return;
    ++m_stateChanges;  // no flush, but a change all the same
    m_cullMode = cull;
    m_rasterizerKey = (m_rasterizerKey & ~rasterizer_key::kCullMask) |
                      (static_cast<uint64_t>(cull & 3) << rasterizer_key::kCull);
    m_dirty |= kDirtyRasterizer;
}

void CGraphicsContext::SetFillMode(uint32_t fill)
{
    // Point fill does not exist on this device.
    if (fill == 1 || fill == m_fillMode)
        return;
    FlushBatch();
    m_fillMode = fill;
    m_rasterizerKey = (m_rasterizerKey & ~rasterizer_key::kWireframe) | (fill != 3 ? rasterizer_key::kWireframe : 0);
    m_dirty |= kDirtyRasterizer;
}

void CGraphicsContext::RecomputeDepthBias()
{
    const uint64_t key =
        ApplyDepthBias(m_rasterizerKey, m_depthBiasEnable, m_depthTargetFormat, m_depthBiasConstant, m_depthBiasSlope);
    if (key == m_rasterizerKey)
        return;
    FlushBatch();
    m_rasterizerKey = key;
    m_dirty |= kDirtyRasterizer;
}

void CGraphicsContext::SetDepthBias(float slopeScale, float constantBias)
{
    if (slopeScale == m_depthBiasSlope && constantBias == m_depthBiasConstant)
        return;
    m_depthBiasSlope = slopeScale;
    m_depthBiasConstant = constantBias;
    if (m_depthBiasEnable)
        RecomputeDepthBias();
}

void CGraphicsContext::SetDepthBiasEnable(bool enable)
{
    if (enable == m_depthBiasEnable)
        return;
    m_depthBiasEnable = enable;
    RecomputeDepthBias();
}

void CGraphicsContext::SetDepthTargetFormat(int32_t engineFormat)
{
    if (engineFormat == m_depthTargetFormat)
        return;
    m_depthTargetFormat = engineFormat;
    RecomputeDepthBias();
}

void CGraphicsContext::SetBlendFunction(uint32_t function)
{
    // The per-target bit is clear exactly when all eight functions agree.
    if ((m_blendKey & blend_key::kPerTarget) == 0 && m_blendFunctions[0] == function)
        return;
    FlushBatch();
    for (uint32_t& stored : m_blendFunctions)
        stored = function;
    for (uint32_t& word : m_blendExtension)
        word = function;
    m_blendKey = (m_blendKey & ~(blend_key::kFunctionMask | blend_key::kPerTarget)) | BlendFunctionToKeyBits(function);
    m_dirty |= kDirtyBlend;
}

void CGraphicsContext::SetTargetBlendFunction(uint32_t target, uint32_t function)
{
    if (target >= kBlendTargets || m_blendFunctions[target] == function)
        return;
    FlushBatch();
    m_blendFunctions[target] = function;
    if (target == 0)
        m_blendKey = (m_blendKey & ~blend_key::kFunctionMask) | BlendFunctionToKeyBits(function);
    else
        m_blendExtension[target - 1] = function;
    bool uniform = true;
    for (uint32_t stored : m_blendFunctions)
        uniform = uniform && stored == function;
    m_blendKey = uniform ? m_blendKey & ~blend_key::kPerTarget : m_blendKey | blend_key::kPerTarget;
    m_dirty |= kDirtyBlend;
}

void CGraphicsContext::SetAlphaFunction(uint32_t function, uint32_t reference)
{
    if (function == m_alphaFunction && reference == m_alphaReference)
        return;
    FlushBatch();
    m_alphaFunction = function;
    m_alphaReference = reference;
    m_alphaThreshold = ComputeAlphaThreshold(m_alphaTestEnable, function, reference);
    if (m_pixelShader != nullptr)
        WriteScalar(kStagePixel, m_pixelShader->GetAlphaTestHandle(), &m_alphaThreshold);
}

void CGraphicsContext::SetAlphaTestEnable(bool enable)
{
    if (enable == m_alphaTestEnable)
        return;
    FlushBatch();
    m_alphaTestEnable = enable;
    m_alphaThreshold = ComputeAlphaThreshold(enable, m_alphaFunction, m_alphaReference);
    if (m_pixelShader != nullptr)
        WriteScalar(kStagePixel, m_pixelShader->GetAlphaTestHandle(), &m_alphaThreshold);
}

void CGraphicsContext::SetClipPlane(uint32_t index, const float plane[4])
{
    if (index >= kMaxClipPlanes || plane == nullptr)
        return;
    std::memcpy(m_clipPlanes[index], plane, sizeof(m_clipPlanes[index]));
    SetClipPlaneMask(m_clipPlaneMask);  // rebuilds the shader copy
    if (m_vertexShader != nullptr && index < m_vertexShader->GetClipPlaneCount())
        WriteClipPlanes(kStageVertex, m_vertexShader->GetClipPlaneHandle(), m_vertexShader->GetClipPlaneCount());
    if (m_domainShader != nullptr && index < m_domainShader->GetClipPlaneCount())
        WriteClipPlanes(kStageDomain, m_domainShader->GetClipPlaneHandle(), m_domainShader->GetClipPlaneCount());
    if (m_geometryShader != nullptr && index < m_geometryShader->GetClipPlaneCount())
        WriteClipPlanes(kStageGeometry, m_geometryShader->GetClipPlaneHandle(),
                        m_geometryShader->GetClipPlaneCount());
}

void CGraphicsContext::SetClipPlaneMask(uint32_t mask)
{
    m_clipPlaneMask = mask;
    for (uint32_t n = 0; n < kMaxClipPlanes; ++n) {
        const bool enabled = (mask >> (4 * n) & 0xF) != 0;
        for (uint32_t c = 0; c < 4; ++c)
            m_shaderClipPlanes[n][c] = enabled ? m_clipPlanes[n][c] : 0.0f;
    }
}

void CGraphicsContext::SetGeometryScalarF(float value)
{
    m_geometryScalarF = value;
    if (m_geometryShader != nullptr)
        WriteScalar(kStageGeometry, m_geometryShader->GetPointSizeHandle(), &m_geometryScalarF);
}

void CGraphicsContext::SetGeometryScalarI(int32_t value)
{
    m_geometryScalarI = value;
    if (m_geometryShader != nullptr)
        WriteScalar(kStageGeometry, m_geometryShader->GetPointSpriteHandle(), &m_geometryScalarI);
}

}  // namespace qmgl
