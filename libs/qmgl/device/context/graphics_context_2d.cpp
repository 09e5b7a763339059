// The 2D batcher and 2D mode: pixel-space primitives collected in a pair of
// dynamic buffers and drawn with the device's built-in 2D programs in as few
// draws as possible. A batch stays pending (its buffers mapped) until a
// setter, a change of primitive kind or a full buffer draws it.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {

namespace {

constexpr uint32_t kVertexBytes2D = 24;  // x, y, z, RGBA colour, u, v
constexpr uint32_t kMinimumBatchVertices = 4;  // one quad
constexpr uint32_t kCullNone2D = 1;

constexpr uint32_t kHostIndexFormat16 = static_cast<uint32_t>(host::gpu::Format::R16Uint);

host::gpu::Shader* HostShaderOf(const CShaderProgram* program)
{
    return program != nullptr ? program->GetShader() : nullptr;
}

void WriteVertex(uint8_t* at, float x, float y, float z, uint32_t colour, float u, float v)
{
    const float position[3] = {x, y, z};
    const float uv[2] = {u, v};
    std::memcpy(at, position, 12);
    std::memcpy(at + 12, &colour, 4);
    std::memcpy(at + 16, uv, 8);
}

}  // namespace

bool CGraphicsContext::CreateBatchBuffers(const S_CONTEXT_DESC& desc)
{
    ReleaseBatchBuffers();
    if (desc.vertexCapacity2D == 0)
        return true;
    CGraphicsDevice* device = GetDevice();
    if (desc.vertexCapacity2D < static_cast<int32_t>(kMinimumBatchVertices) || desc.vertexCapacity2D > 0x10000 ||
        device == nullptr || device->GetHostDevice() == nullptr)
        return false;
    const uint32_t vertices = static_cast<uint32_t>(desc.vertexCapacity2D);
    const uint32_t indices = vertices / 4 * 6;
    host::gpu::BufferDesc buffer;
    buffer.usage = host::gpu::Usage::Dynamic;
    buffer.cpuAccessFlags = host::gpu::kCpuAccessWrite;
    buffer.byteWidth = vertices * kVertexBytes2D;
    buffer.bindFlags = host::gpu::kBindVertexBuffer;
    int32_t result = device->GetHostDevice()->CreateBuffer(buffer, nullptr, &m_batchVertexBuffer);
    if (result >= 0) {
        buffer.byteWidth = indices * 2;
        buffer.bindFlags = host::gpu::kBindIndexBuffer;
        result = device->GetHostDevice()->CreateBuffer(buffer, nullptr, &m_batchIndexBuffer);
    }
    if (result < 0) {
        device->ReportError(result);
        ReleaseBatchBuffers();
        return false;
    }
    m_batchVertexCapacity = vertices;
    m_batchIndexCapacity = indices;
    m_batchTopology = kTopologyTriangleStrip;  // no batch yet: the first append chooses
    return true;
}

void CGraphicsContext::ReleaseBatchBuffers()
{
    if (m_batchVertices != nullptr && m_hostContext != nullptr) {
        m_hostContext->Unmap(m_batchVertexBuffer, 0);
        m_hostContext->Unmap(m_batchIndexBuffer, 0);
    }
    m_batchVertices = nullptr;
    m_batchIndices = nullptr;
    for (host::gpu::Buffer** buffer : {&m_batchVertexBuffer, &m_batchIndexBuffer}) {
        if (*buffer != nullptr)
            (*buffer)->Release();
        *buffer = nullptr;
    }
    m_batchVertexCapacity = m_batchIndexCapacity = 0;
    m_batchVertexPos = m_batchVertexStart = m_batchIndexPos = m_batchIndexStart = 0;
    ReleasePrimitiveIndexBuffers();
}

bool CGraphicsContext::MapBatchBuffers()
{
    if (m_batchVertices != nullptr)
        return true;
    if (m_batchVertexBuffer == nullptr || m_hostContext == nullptr)
        return false;
    host::gpu::MappedSubresource vertices;
    host::gpu::MappedSubresource indices;
    const auto type = [](uint32_t position) {
        return position == 0 ? host::gpu::MapType::WriteDiscard : host::gpu::MapType::WriteNoOverwrite;
    };
    if (m_hostContext->Map(m_batchVertexBuffer, 0, type(m_batchVertexPos), 0, &vertices) < 0)
        return false;
    if (m_hostContext->Map(m_batchIndexBuffer, 0, type(m_batchIndexPos), 0, &indices) < 0) {
        m_hostContext->Unmap(m_batchVertexBuffer, 0);
        return false;
    }
    m_batchVertices = static_cast<uint8_t*>(vertices.data);
    m_batchIndices = static_cast<uint16_t*>(indices.data);
    return true;
}

uint8_t* CGraphicsContext::ReserveBatch(uint32_t topology, uint32_t vertices, uint32_t indices, uint16_t** indexOut,
                                        uint16_t* firstVertex)
{
    if (m_batchVertexBuffer == nullptr || vertices > m_batchVertexCapacity || indices > m_batchIndexCapacity)
        return nullptr;
    const bool full = m_batchVertexCapacity - vertices < m_batchVertexPos ||
                      m_batchIndexCapacity - indices < m_batchIndexPos;
    if (topology != m_batchTopology || full) {
        FlushBatch();
        m_batchTopology = topology;
        if (full)
            m_batchVertexPos = m_batchVertexStart = m_batchIndexPos = m_batchIndexStart = 0;
    }
    if (!MapBatchBuffers())
        return nullptr;
    uint8_t* at = m_batchVertices + static_cast<size_t>(m_batchVertexPos) * kVertexBytes2D;
    *indexOut = m_batchIndices + m_batchIndexPos;
    *firstVertex = static_cast<uint16_t>(m_batchVertexPos);
    m_batchVertexPos += vertices;
    m_batchIndexPos += indices;
    return at;
}

void CGraphicsContext::DrawBatch()
{
    // Forget the pointers first: the setters below flush, and must find nothing pending.
    m_batchVertices = nullptr;
    m_batchIndices = nullptr;
    if (m_hostContext == nullptr)
        return;
    m_hostContext->Unmap(m_batchVertexBuffer, 0);
    m_hostContext->Unmap(m_batchIndexBuffer, 0);
    SetVertexBuffer(0, m_batchVertexBuffer, kVertexBytes2D, 0, 1);
    SetIndexBuffer(m_batchIndexBuffer, kHostIndexFormat16);
    if (m_batchTopology == kTopologyLineList) {
        const uint32_t index = m_2dPixelIndex;
        CPixelProgram* override = m_2dPixelOverride;
        Set2DPixelShader(0, nullptr);
        if (CommitDrawState(kTopologyLineList))
            m_hostContext->Draw(m_batchVertexPos - m_batchVertexStart, m_batchVertexStart);
        Set2DPixelShader(index, override);
    } else if (CommitDrawState(m_batchTopology)) {
        m_hostContext->DrawIndexed(m_batchIndexPos - m_batchIndexStart, m_batchIndexStart, 0);
    }
    ++m_2dBatches;
    m_batchVertexStart = m_batchVertexPos;
    m_batchIndexStart = m_batchIndexPos;
}

// --- 2D mode ---------------------------------------------------------------------------

void CGraphicsContext::ApplyViewportConstants()
{
    CGraphicsDevice* device = GetDevice();
    if (!m_2dMode || device == nullptr || m_vertexShader == nullptr || m_vertexShader != device->Get2DVertexShader())
        return;
    const float w = m_viewportSize[0];
    const float h = m_viewportSize[1];
    const float viewport[4] = {w != 0.0f ? 2.0f * m_2dScale[0] / w : 0.0f, h != 0.0f ? -2.0f * m_2dScale[1] / h : 0.0f,
                               -1.0f, 1.0f};
    WriteBytes(kStageVertex, device->Get2DViewportHandle(), viewport, sizeof viewport);
    WriteBytes(kStageVertex, device->Get2DColorScaleHandle(), m_2dColorScale, sizeof m_2dColorScale);
}

CGraphicsContext::Saved3D CGraphicsContext::Capture3DState() const
{
    return Saved3D{(m_depthStencilKey & depth_stencil_key::kDepthTest) != 0,
                   m_cullMode,
                   m_vertexBuffers[0],
                   m_clipPlaneMask,
                   m_vertexFormat,
                   m_indexBuffer,
                   m_indexFormat,
                   m_vertexShader,
                   m_pixelShader};
}

bool CGraphicsContext::Begin2D()
{
    CGraphicsDevice* device = GetDevice();
    if (device == nullptr || device->Get2DVertexShader() == nullptr)
        return false;
    if (m_2dMode)
        return true;
    m_saved3D = Capture3DState();
    SetDepthTest(false);
    SetCullMode(kCullNone2D);
    SetClipPlaneMask(0);
    m_2dMode = true;
    SetVertexShader(m_2dVertexOverride != nullptr ? m_2dVertexOverride : device->Get2DVertexShader());
    SetPixelShader(m_2dPixelIndex == k2DCallerPixelShaderSlot ? m_2dPixelOverride
                                                                : device->Get2DPixelShader(m_2dPixelIndex));
    SetVertexFormat(device->Get2DVertexFormat());
    if (m_targetStack != nullptr && m_targetTop >= 0) {
        m_viewportSize[0] = static_cast<float>(m_targetStack[m_targetTop].viewports[0].width);
        m_viewportSize[1] = static_cast<float>(m_targetStack[m_targetTop].viewports[0].height);
    }
    ApplyViewportConstants();
    // The tessellation and geometry stages stay in the shadow for the return to 3D.
    if (m_hostContext != nullptr) {
        m_hostContext->SetShader(host::gpu::ShaderStage::Hull, nullptr);
        m_hostContext->SetShader(host::gpu::ShaderStage::Domain, nullptr);
        m_hostContext->SetShader(host::gpu::ShaderStage::Geometry, nullptr);
    }
    return true;
}

void CGraphicsContext::End2D()
{
    if (!m_2dMode)
        return;
    FlushBatch();
    m_2dMode = false;
    const Saved3D saved = m_saved3D;
    SetDepthTest(saved.depthTest);
    SetCullMode(saved.cull);
    SetClipPlaneMask(saved.clipMask);
    SetVertexBuffer(0, saved.vertexBuffer.buffer, saved.vertexBuffer.stride, saved.vertexBuffer.offset,
                    m_streamValues[0]);
    SetVertexFormat(saved.format);
    SetIndexBuffer(saved.indexBuffer, saved.indexFormat);
    SetVertexShader(saved.vertexShader);
    SetPixelShader(saved.pixelShader);
    if (m_hostContext != nullptr) {
        m_hostContext->SetShader(host::gpu::ShaderStage::Hull, HostShaderOf(m_hullShader));
        m_hostContext->SetShader(host::gpu::ShaderStage::Domain, HostShaderOf(m_domainShader));
        m_hostContext->SetShader(host::gpu::ShaderStage::Geometry, HostShaderOf(m_geometryShader));
    }
}

void CGraphicsContext::Set2DScale(float sx, float sy)
{
    if (sx == m_2dScale[0] && sy == m_2dScale[1])
        return;
    FlushBatch();
    m_2dScale[0] = sx;
    m_2dScale[1] = sy;
    ApplyViewportConstants();
}

void CGraphicsContext::Set2DColorScale(const float scale[4])
{
    if (std::memcmp(scale, m_2dColorScale, sizeof m_2dColorScale) == 0)
        return;
    FlushBatch();
    std::memcpy(m_2dColorScale, scale, sizeof m_2dColorScale);
    ApplyViewportConstants();
}

void CGraphicsContext::Set2DVertexShader(CVertexProgram* shader)
{
    if (shader == m_2dVertexOverride)
        return;
    FlushBatch();
    m_2dVertexOverride = shader;
    CGraphicsDevice* device = GetDevice();
    if (m_2dMode && device != nullptr) {
        SetVertexShader(shader != nullptr ? shader : device->Get2DVertexShader());
        ApplyViewportConstants();
    }
}

void CGraphicsContext::Set2DPixelShader(uint32_t index, CPixelProgram* override)
{
    if (index >= k2DPixelShaderSlots)
        return;
    if (index != m_2dPixelIndex || (index == k2DCallerPixelShaderSlot && override != m_2dPixelOverride))
        FlushBatch();
    m_2dPixelIndex = index;
    m_2dPixelOverride = override;
    CGraphicsDevice* device = GetDevice();
    if (m_2dMode && device != nullptr)
        SetPixelShader(index == k2DCallerPixelShaderSlot ? override : device->Get2DPixelShader(index));
}

void CGraphicsContext::Set2DRenderState()
{
    constexpr uint32_t kBlendAdd = 1, kSrcAlpha = 5, kInvSrcAlpha = 6;
    constexpr uint32_t kFillSolid = 3;
    constexpr uint32_t kAlphaReference2D = 100;
    constexpr uint32_t k2DTexturedModulate = 4;
    SetBlendEnable(0, true);
    for (uint32_t target = 0; target < kBlendTargets; ++target)
        SetTargetBlendFunction(target,
                               MakeBlendFunction(kBlendAdd, kBlendAdd, kSrcAlpha, kSrcAlpha, kInvSrcAlpha, kInvSrcAlpha));
    SetAlphaTestEnable(false);
    SetAlphaFunction(kCompareGreater, kAlphaReference2D);
    SetDepthTest(true);
    SetDepthFunction(kCompareLessEqual);
    SetDepthWrite(true);
    SetStencilEnable(false);
    SetFillMode(kFillSolid);
    SetCullMode(kCullNone2D);
    SetColorWriteMask(0, true, true, true, true);
    Set2DPixelShader(k2DTexturedModulate, nullptr);
}

// --- primitives --------------------------------------------------------------------------

void CGraphicsContext::AddLine(float x0, float y0, float x1, float y1, uint32_t colour, float z)
{
    uint16_t* indices = nullptr;
    uint16_t first = 0;
    uint8_t* at = ReserveBatch(kTopologyLineList, 2, 0, &indices, &first);
    if (at == nullptr)
        return;
    WriteVertex(at, x0, y0, z, colour, 0.0f, 0.0f);
    WriteVertex(at + kVertexBytes2D, x1, y1, z, colour, 1.0f, 1.0f);
}

void CGraphicsContext::AddQuadGouraud(const float xy[8], const float uv[8], const uint32_t colours[4], float z)
{
    uint16_t* indices = nullptr;
    uint16_t first = 0;
    uint8_t* at = ReserveBatch(kTopologyTriangleList, 4, 6, &indices, &first);
    if (at == nullptr)
        return;
    for (uint32_t n = 0; n < 4; ++n)
        WriteVertex(at + n * kVertexBytes2D, xy[2 * n], xy[2 * n + 1], z, colours[n], uv[2 * n], uv[2 * n + 1]);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t n = 0; n < 6; ++n)
        indices[n] = static_cast<uint16_t>(first + quad[n]);
}

void CGraphicsContext::AddQuad(const float xy[8], const float uv[8], uint32_t colour, float z)
{
    const uint32_t colours[4] = {colour, colour, colour, colour};
    AddQuadGouraud(xy, uv, colours, z);
}

void CGraphicsContext::AddRect(const float position[4], const float texture[4], uint32_t colour, float z)
{
    const float l = position[0], t = position[1], r = position[2], b = position[3];
    const float u0 = texture[0], v0 = texture[1], u1 = texture[2], v1 = texture[3];
    const float xy[8] = {l, t, r, t, r, b, l, b};
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    AddQuad(xy, uv, colour, z);
}

void CGraphicsContext::AddTriangleGouraud(const float xy[6], const float uv[6], const uint32_t colours[3], float z)
{
    uint16_t* indices = nullptr;
    uint16_t first = 0;
    uint8_t* at = ReserveBatch(kTopologyTriangleList, 3, 3, &indices, &first);
    if (at == nullptr)
        return;
    for (uint32_t n = 0; n < 3; ++n) {
        WriteVertex(at + n * kVertexBytes2D, xy[2 * n], xy[2 * n + 1], z, colours[n], uv[2 * n], uv[2 * n + 1]);
        indices[n] = static_cast<uint16_t>(first + n);
    }
}

void CGraphicsContext::AddTriangle(const float xy[6], const float uv[6], uint32_t colour, float z)
{
    const uint32_t colours[3] = {colour, colour, colour};
    AddTriangleGouraud(xy, uv, colours, z);
}

namespace {

void PixelsToFloats(const int32_t* in, float* out, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        out[n] = static_cast<float>(in[n]);
}

}  // namespace

void CGraphicsContext::AddRectI(const int32_t position[4], const float texture[4], uint32_t colour, float z)
{
    float xy[4];
    PixelsToFloats(position, xy, 4);
    AddRect(xy, texture, colour, z);
}

void CGraphicsContext::AddQuadI(const int32_t xy[8], const float uv[8], uint32_t colour, float z)
{
    float corners[8];
    PixelsToFloats(xy, corners, 8);
    AddQuad(corners, uv, colour, z);
}

void CGraphicsContext::AddQuadGouraudI(const int32_t xy[8], const float uv[8], const uint32_t colours[4], float z)
{
    float corners[8];
    PixelsToFloats(xy, corners, 8);
    AddQuadGouraud(corners, uv, colours, z);
}

void CGraphicsContext::AddTriangleI(const int32_t xy[6], const float uv[6], uint32_t colour, float z)
{
    float corners[6];
    PixelsToFloats(xy, corners, 6);
    AddTriangle(corners, uv, colour, z);
}

void CGraphicsContext::AddTriangleGouraudI(const int32_t xy[6], const float uv[6], const uint32_t colours[3],
                                           float z)
{
    float corners[6];
    PixelsToFloats(xy, corners, 6);
    AddTriangleGouraud(corners, uv, colours, z);
}

void CGraphicsContext::DrawLineI(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    AddLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), colour,
            0.0f);
}

void CGraphicsContext::DrawQuadF(float left, float top, float right, float bottom, float z, uint32_t colour, float u0,
                                 float v0, float u1, float v1)
{
    const float position[4] = {left, top, right, bottom};
    const float texture[4] = {u0, v0, u1, v1};
    AddRect(position, texture, colour, z);
}

void CGraphicsContext::DrawQuadI(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    DrawQuadF(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
              static_cast<float>(bottom), 0.0f, colour, 0.0f, 0.0f, 1.0f, 1.0f);
}

void CGraphicsContext::DrawRectI(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    DrawQuadI(x, y, x + width, y + height, colour);
}

}  // namespace qmgl
