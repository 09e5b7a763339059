// Recording of texture, buffer and constant-buffer bindings, of the unbind
// of everything, and of the pipeline-statistics queries. Bindings compare
// with the recorded shadow of the device and record only on a change.
#include <cstring>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

// Dimension kinds of a texture record.
enum TextureKind : uint32_t { kKind2D = 0, kKindCube = 1, kKindVolume = 2, kKind2DArray = 3, kKindCubeArray = 4 };

}  // namespace

void CGraphicsDevice::RecordTexture(uint32_t stage, uint32_t slot, host::gpu::ShaderResourceView* view, uint64_t key,
                                    const host::gpu::Resource* resource)
{
    uint32_t words[5] = {MakeCommand(DL_SET_TEXTURE, stage | slot << 8), static_cast<uint32_t>(key),
                         static_cast<uint32_t>(key >> 32), 0, 0};
    StorePointer(words + 3, view);
    if (!RecordCommand(words, 5))
        return;
    m_stages[stage].views[slot] = view;
    m_stages[stage].samplerKeys[slot] = key;
    m_recordedTextures[stage][slot] = resource;
}

void CGraphicsDevice::SetStageTexture(uint32_t stage, uint32_t slot, const S_TEXTURE* texture)
{
    if (stage >= kShaderStages || slot >= kSamplerSlots)
        return;
    host::gpu::ShaderResourceView* view = texture != nullptr ? SelectedShaderView(*texture) : nullptr;
    const uint64_t key = texture != nullptr ? RecordSamplerKey(*texture) : kUnusedSamplerKey;
    if (view == m_stages[stage].views[slot] && key == m_stages[stage].samplerKeys[slot])
        return;
    RecordTexture(stage, slot, view, key, texture != nullptr ? texture->resource : nullptr);
}

void CGraphicsDevice::SetPixelTexture(uint32_t slot, const S_TEXTURE* texture)
{
    SetStageTexture(kStagePixel, slot, texture);
}

void CGraphicsDevice::SetStageTextureView(uint32_t stage, uint32_t slot, const S_TEXTURE* texture)
{
    if (stage >= kShaderStages || slot >= kShaderResourceSlots)
        return;
    uint32_t words[3] = {MakeCommand(DL_SET_TEXTURE_VIEW, stage | slot << 8), 0, 0};
    StorePointer(words + 1, texture);
    if (!RecordCommand(words, 3) || slot >= kSamplerSlots)
        return;
    m_stages[stage].views[slot] = texture != nullptr ? SelectedShaderView(*texture) : nullptr;
    m_stages[stage].samplerKeys[slot] = kUnusedSamplerKey;
    m_recordedTextures[stage][slot] = texture != nullptr ? texture->resource : nullptr;
}

void CGraphicsDevice::SetStageBufferView(uint32_t stage, uint32_t slot, const CGpuBuffer* buffer)
{
    // Slots past the cached ones (a buffer list at slot 19, say) are recorded
    // too: they have no shadow to update, and the command is always recorded.
    if (stage >= kShaderStages || slot >= kShaderResourceSlots)
        return;
    host::gpu::ShaderResourceView* view = buffer != nullptr ? buffer->GetShaderView() : nullptr;
    uint32_t words[3] = {MakeCommand(DL_SET_SHADER_RESOURCE, stage | slot << 8), 0, 0};
    StorePointer(words + 1, view);
    if (!RecordCommand(words, 3) || slot >= kSamplerSlots)
        return;
    m_stages[stage].views[slot] = view;
    m_stages[stage].samplerKeys[slot] = kUnusedSamplerKey;
    m_recordedTextures[stage][slot] = nullptr;
}

void CGraphicsDevice::SetStageTextureWithView(uint32_t stage, uint32_t slot, const S_MATERIAL_TEXTURE* texture,
                                              uint32_t view)
{
    if (texture == nullptr || texture->views == nullptr || view >= texture->viewCount ||
        texture->views[view] == nullptr)
        return;
    // A copy of the record carries the replacement: the material's own
    // record is never changed, not even for the length of the call.
    S_TEXTURE record = texture->record;
    record.shaderView = texture->views[view];
    SetStageTexture(stage, slot, &record);
}

void CGraphicsDevice::SetStageTextureAsFormat(uint32_t stage, uint32_t slot, S_TEXTURE* texture, int32_t engineFormat)
{
    if (texture == nullptr || engineFormat == texture->EngineFormat()) {
        SetStageTexture(stage, slot, texture);
        return;
    }
    if (stage >= kShaderStages || slot >= kSamplerSlots || engineFormat < 0 || engineFormat >= kEngineFormatCount)
        return;
    if (texture->alternateFormat != engineFormat || texture->alternateView == nullptr) {
        if (texture->alternateView != nullptr) {
            // The recording context re-issues its bindings at each command
            // list's start: no slot may keep the view that goes.
            for (uint32_t held = 0; held < kShaderStages; ++held) {
                for (uint32_t at = 0; at < kSamplerSlots; ++at) {
                    if (m_stages[held].views[at] == texture->alternateView)
                        RecordTexture(held, at, nullptr, kUnusedSamplerKey, nullptr);
                }
            }
            // Commands not yet replayed may still name the old view: it goes
            // only once the dispatcher has passed everything recorded so far.
            const uint32_t marker = PlaceListMarker();
            if (marker != 0 && !WaitListMarker(marker))
                return;
            texture->alternateView->Release();
        }
        texture->alternateView = nullptr;
        texture->alternateFormat = kNoAlternateFormat;
        host::gpu::ShaderResourceView* view = nullptr;
        const bool srgb = texture->IsSrgb();
        const uint32_t mips = texture->MipCount();
        switch (texture->Kind()) {
        case kKind2D: view = CreateShaderViewFmt(texture->resource, engineFormat, srgb, mips, false); break;
        case kKindCube: view = CreateCubeShaderView(texture->resource, engineFormat, srgb, mips, false); break;
        case kKindVolume: view = CreateVolumeShaderView(texture->resource, engineFormat, srgb, mips); break;
        case kKind2DArray: view = CreateShaderViewFmt(texture->resource, engineFormat, srgb, mips, true); break;
        case kKindCubeArray: view = CreateCubeShaderView(texture->resource, engineFormat, srgb, mips, true); break;
        default: break;
        }
        if (view == nullptr)
            return;
        texture->alternateView = view;
        texture->alternateFormat = static_cast<uint8_t>(engineFormat);
    }
    RecordTexture(stage, slot, texture->alternateView, RecordSamplerKey(*texture), texture->resource);
}

void CGraphicsDevice::UnbindFromShaderInputs(const host::gpu::Resource* resource)
{
    if (resource == nullptr)
        return;
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
            if (m_recordedTextures[stage][slot] != resource)
                continue;
            if (m_stages[stage].views[slot] == nullptr && m_stages[stage].samplerKeys[slot] == kUnusedSamplerKey)
                continue;
            RecordTexture(stage, slot, nullptr, kUnusedSamplerKey, nullptr);
        }
    }
}

void CGraphicsDevice::BindVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset)
{
    // Engine vertex buffers hold per-vertex data: bit 21 (per instance) stays clear.
    RecordVertexBuffer(slot, buffer, stride, offset, false);
}

void CGraphicsDevice::BindInstanceBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset)
{
    RecordVertexBuffer(slot, buffer, stride, offset, true);
}

void CGraphicsDevice::RecordVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset,
                                         bool perInstance)
{
    if (slot >= kVertexBufferSlots || stride > 0xFF)
        return;
    host::gpu::Buffer* device = buffer != nullptr ? buffer->GetBuffer() : nullptr;
    const VertexBufferSlot& recorded = m_vertexBuffers[slot];
    const uint8_t value = perInstance ? 0 : 1;
    if (recorded.buffer == device && recorded.stride == stride && recorded.offset == offset &&
        (device == nullptr || m_recordedStreamValues[slot] == value))
        return;
    RecordVertexBufferChange(slot, device, stride, offset, perInstance);
}

void CGraphicsDevice::RecordVertexBufferChange(uint32_t slot, host::gpu::Buffer* device, uint32_t stride,
                                               uint32_t offset, bool perInstance)
{
    uint32_t words[4] = {DL_SET_VERTEX_BUFFER | slot << 16 | (perInstance ? kVertexBufferPerInstance : 0u) |
                             stride << 24,
                         offset, 0, 0};
    static_assert((kVertexBufferPerInstance & (0x1Fu << 16)) == 0);
    StorePointer(words + 2, device);
    if (RecordCommand(words, 4)) {
        m_vertexBuffers[slot] = VertexBufferSlot{device, stride, offset};
        if (device != nullptr)
            m_recordedStreamValues[slot] = perInstance ? 0 : 1;
    }
}

void CGraphicsDevice::BindIndexBuffer(CIndexBuffer* buffer)
{
    host::gpu::Buffer* device = buffer != nullptr ? buffer->GetBuffer() : nullptr;
    if (device == m_indexBuffer)
        return;
    uint32_t words[3] = {DL_SET_INDEX_BUFFER, 0, 0};
    StorePointer(words + 1, device);
    if (RecordCommand(words, 3))
        m_indexBuffer = device;
}

CGraphicsDevice::S_VERTEX_STREAM_BINDING CGraphicsDevice::GetRecordedVertexStream(uint32_t slot) const
{
    if (slot >= kVertexBufferSlots)
        return {};
    const VertexBufferSlot& recorded = m_vertexBuffers[slot];
    return {recorded.buffer, recorded.stride, recorded.offset};
}

void CGraphicsDevice::RestoreVertexStream(uint32_t slot, const S_VERTEX_STREAM_BINDING& binding)
{
    if (slot >= kVertexBufferSlots || binding.stride > 0xFF)
        return;
    VertexBufferSlot& recorded = m_vertexBuffers[slot];
    if (recorded.buffer == binding.buffer && recorded.stride == binding.stride && recorded.offset == binding.offset)
        return;
    uint32_t words[4] = {DL_SET_VERTEX_BUFFER | slot << 16 | binding.stride << 24, binding.offset, 0, 0};
    StorePointer(words + 2, binding.buffer);
    if (RecordCommand(words, 4))
        recorded = VertexBufferSlot{binding.buffer, binding.stride, binding.offset};
}

void CGraphicsDevice::BindVertexFormat(CVertexFormat* format)
{
    if (format == m_vertexFormat)
        return;
    uint32_t words[3] = {DL_SET_VERTEX_FORMAT, 0, 0};
    StorePointer(words + 1, format);
    if (RecordCommand(words, 3))
        m_vertexFormat = format;
}

void CGraphicsDevice::SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer)
{
    if (stage >= kShaderStages || slot >= kConstantBufferSlots)
        return;
    host::gpu::Buffer* device = buffer != nullptr ? buffer->GetBuffer() : nullptr;
    const bool upload = buffer != nullptr && device != nullptr && buffer->GetCpuCopy() != nullptr &&
                        buffer->GetChangeCount() != buffer->GetUploadedCount();
    // The replay copies the device buffer's own size: that is what travels.
    const uint64_t bytes = upload ? buffer->GetSize() : 0;
    const uint64_t contentWords = (bytes + 3) / 4;
    if (contentWords > 0x100000)
        return;
    uint32_t* words = ReserveCommand(static_cast<uint32_t>(3 + contentWords));
    if (words == nullptr)
        return;
    words[0] = DL_SET_CONSTANT_BUFFER | slot << 16 | stage << 24 | (upload ? kConstantBufferContentsFlag : 0);
    StorePointer(words + 1, device);
    if (upload) {
        words[2 + contentWords] = 0;
        std::memcpy(words + 3, buffer->GetCpuCopy(), bytes);
        buffer->SetUploadedCount(buffer->GetChangeCount());
    }
}

bool CGraphicsDevice::RecordUnbindAll()
{
    if (m_targetTop >= 0)
        return false;
    Set2DVertexShader(nullptr);
    Set2DPixelShader(0, nullptr);
    struct StageShader {
        uint32_t opcode;
        void** shadow;
    };
    const StageShader shaders[] = {
        {DL_SET_PIXEL_SHADER, reinterpret_cast<void**>(&m_pixelShader)},
        {DL_SET_VERTEX_SHADER, reinterpret_cast<void**>(&m_vertexShader)},
        {DL_SET_GEOMETRY_SHADER, reinterpret_cast<void**>(&m_geometryShader)},
        {DL_SET_HULL_SHADER, reinterpret_cast<void**>(&m_hullShader)},
        {DL_SET_DOMAIN_SHADER, reinterpret_cast<void**>(&m_domainShader)},
        {DL_SET_COMPUTE_SHADER, reinterpret_cast<void**>(&m_computeShader)},
    };
    for (const StageShader& shader : shaders) {
        if (*shader.shadow == nullptr)
            continue;
        const uint32_t words[3] = {shader.opcode, 0, 0};
        if (RecordCommand(words, 3))
            *shader.shadow = nullptr;
    }
    BindIndexBuffer(nullptr);
    for (uint32_t slot = 0; slot < kSamplerSlots; ++slot)
        SetStageTexture(kStagePixel, slot, nullptr);
    BindVertexFormat(nullptr);
    for (uint32_t slot = 0; slot < kVertexBufferSlots; ++slot) {
        if (m_vertexBuffers[slot].buffer != nullptr)
            BindVertexBuffer(slot, nullptr, 0, 0);
    }
    return true;
}

bool CGraphicsDevice::BeginPipelineStatistics(uint32_t column)
{
    if (m_statistics.block == nullptr || column >= m_statistics.count)
        return false;
    const uint32_t slot = m_queryFrame * m_statistics.count + column;
    if (m_statistics.states[slot] != 0)
        return false;
    if (!RecordQueryPoint(kFenceStatisticsBegin, DL_QUERY, m_statistics.queries[slot]))
        return false;
    m_statistics.states[slot] = QueryPool::kBegun;
    return true;
}

bool CGraphicsDevice::EndPipelineStatistics(uint32_t column)
{
    if (m_statistics.block == nullptr || column >= m_statistics.count)
        return false;
    const uint32_t slot = m_queryFrame * m_statistics.count + column;
    if (m_statistics.states[slot] != QueryPool::kBegun)
        return false;
    if (!RecordQueryPoint(kFenceStatisticsEnd, DL_QUERY | kQueryEnd, m_statistics.queries[slot]))
        return false;
    m_statistics.states[slot] = QueryPool::kBegun | QueryPool::kEnded;
    return true;
}

}  // namespace qmgl
