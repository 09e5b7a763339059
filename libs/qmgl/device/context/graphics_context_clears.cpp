// Clears of the top target set, whole-resource and rectangle copies between
// targets, and read-back of a colour target. Whole, compatible surfaces take
// the device's own clear and copy calls; a partial clear draws one quad
// through the 2D batcher and puts back everything it changed.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {

namespace {

constexpr uint32_t kClearColorBits = 0xF;
constexpr uint32_t kClearDepthBit = 0x10;
constexpr uint32_t kClearStencilBit = 0x20;
constexpr float kByteToUnit = 0.003921569f;  // 1 / 255
constexpr uint32_t kStencilKeep = 0, kStencilReplace = 2;
// The first constant vector of slot 0, which the 2D transform overwrites.
constexpr uint32_t kFirstVectorOfSlot0 = PackConstantHandle(0, 0, 1);
constexpr uint32_t kVectorBytes = 16;

void UnpackColour(uint32_t colour, float rgba[4])
{
    for (uint32_t n = 0; n < 4; ++n)
        rgba[n] = static_cast<float>((colour >> (8 * n)) & 0xFF) * kByteToUnit;
}

// A rectangle (left, top, right, bottom) or the whole surface; false when it
// is empty or leaves the surface.
bool ResolveRect(const int32_t* rect, const CRenderTarget& target, int32_t out[4])
{
    if (rect == nullptr) {
        out[0] = out[1] = 0;
        out[2] = target.GetWidth();
        out[3] = target.GetHeight();
        return true;
    }
    std::memcpy(out, rect, 4 * sizeof(int32_t));
    return out[0] >= 0 && out[1] >= 0 && out[0] < out[2] && out[1] < out[3] && out[2] <= target.GetWidth() &&
           out[3] <= target.GetHeight();
}

}  // namespace

void CGraphicsContext::Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil)
{
    if ((flags & (kClearColorBits | kClearDepthBit | kClearStencilBit)) == 0 || m_targetStack == nullptr ||
        m_targetTop < 0 || m_hostContext == nullptr)
        return;
    FlushBatch();
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    const S_RECT& viewport = entry.viewports[0];
    int32_t x = viewport.x, y = viewport.y, width = viewport.width, height = viewport.height;
    if ((m_rasterizerKey & rasterizer_key::kScissor) != 0) {
        const S_RECT& s = entry.scissors[0];
        const int32_t cutX = s.x - x > 0 ? s.x - x : 0;
        const int32_t cutY = s.y - y > 0 ? s.y - y : 0;
        x = x > s.x ? x : s.x;
        y = y > s.y ? y : s.y;
        width = s.width < width - cutX ? s.width : width - cutX;
        height = s.height < height - cutY ? s.height : height - cutY;
    }
    if (width <= 0 || height <= 0)
        return;
    float rgba[4];
    UnpackColour(colour, rgba);
    const CRenderTarget* reference = entry.referenceTarget;
    if (reference == nullptr || x != 0 || y != 0 || width != reference->GetWidth() ||
        height != reference->GetHeight()) {
        ClearByQuad(flags, rgba, depth, stencil);
        return;
    }
    if ((flags & kClearColorBits) != 0) {
        for (int32_t n = 0; n < entry.colorTargetCount; ++n) {
            if (entry.colorTargets[n] != nullptr)
                m_hostContext->ClearRenderTargetView(
                    static_cast<host::gpu::RenderTargetView*>(entry.colorTargets[n]->GetTargetView()), rgba);
        }
    }
    const uint32_t depthFlags = ((flags & kClearDepthBit) != 0 ? host::gpu::kClearDepth : 0u) |
                                ((flags & kClearStencilBit) != 0 ? host::gpu::kClearStencil : 0u);
    if (depthFlags != 0 && entry.depthTarget != nullptr)
        m_hostContext->ClearDepthStencilView(
            static_cast<host::gpu::DepthStencilView*>(entry.depthTarget->GetTargetView()), depthFlags, depth,
            static_cast<uint8_t>(stencil));
}

void CGraphicsContext::ClearByQuad(uint32_t flags, const float colour[4], float depth, uint32_t stencil)
{
    uint8_t savedVectors[2][kVectorBytes];
    const uint32_t vectorStages[2] = {kStageVertex, kStagePixel};
    bool haveVector[2];
    for (uint32_t n = 0; n < 2; ++n) {
        const ConstantSlot& slot = m_stages[vectorStages[n]].constants[0];
        haveVector[n] = slot.shadow != nullptr && slot.shadowSize >= kVectorBytes;
        if (haveVector[n])
            std::memcpy(savedVectors[n], slot.shadow, kVectorBytes);
    }
    const bool entered = !m_2dMode;
    if (entered && !Begin2D())
        return;
    const uint64_t blendKey = m_blendKey;
    const uint64_t depthStencilKey = m_depthStencilKey;
    const uint32_t stencilReference = m_stencilReference;
    const bool alphaTest = m_alphaTestEnable;
    const uint32_t pixelIndex = m_2dPixelIndex;
    CPixelProgram* pixelOverride = m_2dPixelOverride;

    Set2DPixelShader(0, nullptr);
    SetAlphaTestEnable(false);
    for (uint32_t target = 0; target < kBlendTargets; ++target) {
        SetBlendEnable(target, false);
        if ((flags & kClearColorBits) == 0)
            SetColorWriteMask(target, false, false, false, false);
    }
    if ((flags & kClearDepthBit) != 0) {
        SetDepthFunction(kCompareAlways);
        SetDepthWrite(true);
        SetDepthTest(true);
    } else {
        SetDepthTest(false);
    }
    if ((flags & kClearStencilBit) != 0) {
        SetStencilFunction(kCompareAlways, stencil & 0xFF, 0xFF);
        SetStencilOperations(kStencilKeep, kStencilKeep, kStencilReplace);
        SetStencilWriteMask(0xFF);
        SetStencilEnable(true);
    } else {
        SetStencilEnable(false);
    }
    uint32_t packed = 0;
    for (uint32_t n = 0; n < 4; ++n)
        packed |= static_cast<uint32_t>(colour[n] * 255.0f + 0.5f) << (8 * n);
    const S_TARGET_STACK_ENTRY& entry = m_targetStack[m_targetTop];
    const auto drawQuad = [&]() {
        DrawQuadF(0.0f, 0.0f, static_cast<float>(entry.viewports[0].width),
                  static_cast<float>(entry.viewports[0].height), depth, packed, 0.0f, 0.0f, 1.0f, 1.0f);
        FlushBatch();
    };
    drawQuad();
    // The 2D programs write the first target only: every further colour
    // target gets the quad again, bound alone, with depth and stencil done.
    if (entry.colorTargetCount > 1 && m_hostContext != nullptr) {
        SetDepthTest(false);
        SetStencilEnable(false);
        for (int32_t n = 1; n < entry.colorTargetCount; ++n) {
            auto* view = static_cast<host::gpu::RenderTargetView*>(entry.colorTargets[n]->GetTargetView());
            m_hostContext->SetRenderTargets(1, &view, nullptr);
            drawQuad();
        }
        BindTargets();
    }

    Set2DPixelShader(pixelIndex, pixelOverride);
    SetAlphaTestEnable(alphaTest);
    if (m_blendKey != blendKey) {
        m_blendKey = blendKey;
        m_dirty |= kDirtyBlend;
    }
    if (m_depthStencilKey != depthStencilKey || m_stencilReference != stencilReference) {
        m_depthStencilKey = depthStencilKey;
        m_stencilReference = stencilReference;
        m_dirty |= kDirtyDepthStencil;
    }
    if (!entered)
        return;
    End2D();
    for (uint32_t n = 0; n < 2; ++n) {
        if (haveVector[n])
            WriteBytes(vectorStages[n], kFirstVectorOfSlot0, savedVectors[n], kVectorBytes);
    }
}

bool CGraphicsContext::PushTargetSetWithClear(CRenderTarget* const* colorTargets, CRenderTarget* depthTarget,
                                              uint32_t count, uint32_t flags, uint32_t colour, float depth,
                                              uint32_t stencil)
{
    if (!PushTargetSet(colorTargets, depthTarget, count, true))
        return false;
    Clear(flags, colour, depth, stencil);
    return true;
}

void CGraphicsContext::CopyTargetResource(CRenderTarget* destination, CRenderTarget* source)
{
    if (destination == nullptr || source == nullptr || m_hostContext == nullptr || destination == source)
        return;
    FlushBatch();
    m_hostContext->CopyResource(destination->GetTexture(), source->GetTexture());
}

void CGraphicsContext::CopyBufferResource(CBufferObject* destination, CBufferObject* source)
{
    if (destination == nullptr || source == nullptr || m_hostContext == nullptr || destination == source ||
        destination->GetBuffer() == nullptr || source->GetBuffer() == nullptr)
        return;
    FlushBatch();
    m_hostContext->CopyResource(destination->GetBuffer(), source->GetBuffer());
}

bool CGraphicsContext::CopyTargetRect(uint32_t colorIndex, const int32_t* sourceRect, CRenderTarget* destination,
                                      const int32_t* destinationRect)
{
    CRenderTarget* source = GetRenderTarget(colorIndex);
    if (source == nullptr || destination == nullptr || source == destination || m_hostContext == nullptr)
        return false;
    FlushBatch();
    int32_t from[4];
    int32_t to[4];
    if (!ResolveRect(sourceRect, *source, from) || !ResolveRect(destinationRect, *destination, to))
        return false;
    if (from[2] - from[0] != to[2] - to[0] || from[3] - from[1] != to[3] - to[1] ||
        source->GetEngineFormat() != destination->GetEngineFormat() || source->IsSrgb() != destination->IsSrgb())
        return StretchCopy(source, from, destination, to, false);
    const host::gpu::Box box{static_cast<uint32_t>(from[0]), static_cast<uint32_t>(from[1]), 0,
                             static_cast<uint32_t>(from[2]), static_cast<uint32_t>(from[3]), 1};
    m_hostContext->CopySubresourceRegion(destination->GetTexture(), destination->GetSubresource(),
                                         static_cast<uint32_t>(to[0]), static_cast<uint32_t>(to[1]), 0,
                                         source->GetTexture(), source->GetSubresource(), &box);
    return true;
}

bool CGraphicsContext::CopyDepthRect(const int32_t* sourceRect, CRenderTarget* destination,
                                     const int32_t* destinationRect)
{
    CRenderTarget* source = GetDepthTarget();
    if (source == nullptr || destination == nullptr || source == destination || m_hostContext == nullptr)
        return false;
    FlushBatch();
    int32_t from[4];
    int32_t to[4];
    if (!ResolveRect(sourceRect, *source, from) || !ResolveRect(destinationRect, *destination, to))
        return false;
    // Only whole depth surfaces of one size and format take the region copy.
    const bool whole = from[0] == 0 && from[1] == 0 && from[2] == source->GetWidth() &&
                       from[3] == source->GetHeight() && to[0] == 0 && to[1] == 0 &&
                       to[2] == destination->GetWidth() && to[3] == destination->GetHeight();
    if (!whole || source->GetWidth() != destination->GetWidth() || source->GetHeight() != destination->GetHeight() ||
        source->GetEngineFormat() != destination->GetEngineFormat())
        return StretchCopy(source, from, destination, to, true);
    const uint32_t from0 = source->GetSubresource();
    const uint32_t to0 = destination->GetSubresource();
    m_hostContext->CopySubresourceRegion(destination->GetTexture(), to0, 0, 0, 0, source->GetTexture(), from0,
                                         nullptr);
    if (destination->GetCopyTexture() != nullptr)
        m_hostContext->CopySubresourceRegion(destination->GetCopyTexture(), to0, 0, 0, 0, source->GetTexture(),
                                             from0, nullptr);
    return true;
}

uint64_t CGraphicsContext::ReadTargetPixels(COutputStream* stream, uint32_t colorIndex, uint32_t bytesPerRow)
{
    CRenderTarget* target = GetRenderTarget(colorIndex);
    CGraphicsDevice* device = GetDevice();
    if (!m_immediate || stream == nullptr || target == nullptr || device == nullptr ||
        device->GetHostDevice() == nullptr || target->GetTexture() == nullptr ||
        target->GetTexture()->GetDimension() != host::gpu::ResourceDimension::Texture2D)
        return 0;
    FlushBatch();
    const auto* texture = static_cast<const host::gpu::Texture2D*>(target->GetTexture());
    host::gpu::Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(target->GetWidth());
    desc.height = static_cast<uint32_t>(target->GetHeight());
    desc.format = texture->GetDesc().format;
    desc.usage = host::gpu::Usage::Staging;
    desc.cpuAccessFlags = host::gpu::kCpuAccessRead;
    host::gpu::Texture2D* staging = nullptr;
    int32_t result = device->GetHostDevice()->CreateTexture2D(desc, nullptr, &staging);
    if (result < 0) {
        device->ReportError(result);
        return 0;
    }
    m_hostContext->CopySubresourceRegion(staging, 0, 0, 0, 0, target->GetTexture(),
                                         target->GetSubresource(), nullptr);
    host::gpu::MappedSubresource mapped;
    result = m_hostContext->Map(staging, 0, host::gpu::MapType::Read, 0, &mapped);
    if (result < 0) {
        device->ReportError(result);
        staging->Release();
        return 0;
    }
    const uint32_t copied = bytesPerRow < mapped.rowPitch ? bytesPerRow : mapped.rowPitch;
    const auto* rows = static_cast<const uint8_t*>(mapped.data);
    for (uint32_t row = 0; row < desc.height; ++row) {
        stream->Write(rows + static_cast<size_t>(row) * mapped.rowPitch, 0, copied);
        for (uint32_t pad = copied; pad < bytesPerRow; ++pad)
            stream->WriteByte(0);
    }
    m_hostContext->Unmap(staging, 0);
    staging->Release();
    return static_cast<uint64_t>(bytesPerRow) * desc.height;
}

}  // namespace qmgl
