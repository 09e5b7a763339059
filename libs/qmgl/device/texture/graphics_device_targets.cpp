// Targets a host bound before handing its device to the engine.
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"

namespace qmgl {
namespace {

using host::gpu::Format;

// Engine formats of adopted targets.
constexpr int32_t kEngineFormatRgba8 = 0;
constexpr int32_t kEngineFormatBgra8 = 1;

void TextureSize(host::gpu::Resource* resource, int32_t* width, int32_t* height)
{
    const host::gpu::ResourceShape& shape = resource->Shape();
    *width = static_cast<int32_t>(shape.width);
    *height = static_cast<int32_t>(shape.height);
}

}  // namespace

S_ADOPTED_FORMAT AdoptedColorFormat(Format viewFormat)
{
    switch (viewFormat) {
    case Format::R8G8B8A8UnormSrgb: return {kEngineFormatRgba8, true};
    case Format::B8G8R8A8Unorm: return {kEngineFormatBgra8, false};
    case Format::B8G8R8A8UnormSrgb: return {kEngineFormatBgra8, true};
    default: return {kEngineFormatRgba8, false};
    }
}

S_ADOPTED_FORMAT AdoptedDepthFormat(Format viewFormat)
{
    switch (viewFormat) {
    case Format::D32FloatS8X24Uint: return {kEngineFormatD32S8, false};
    case Format::D24UnormS8Uint: return {kEngineFormatD24S8, false};
    case Format::D16Unorm: return {kEngineFormatD16, false};
    default: return {kEngineFormatD32, false};  // D32_FLOAT and anything else
    }
}

CRenderTarget* CGraphicsDevice::WrapRenderTarget(int32_t width, int32_t height, int32_t engineFormat,
                                                 int32_t sampleIndex, bool srgb, host::gpu::Resource* resource,
                                                 host::gpu::View* view)
{
    if (m_deviceAllocator == nullptr || resource == nullptr || view == nullptr)
        return nullptr;
    void* block = m_deviceAllocator->AllocateAlignedCleared(sizeof(CRenderTarget), 16, &kDeviceTag);
    S_RENDER_TARGET_PARAM param;
    param.texture = resource;
    param.targetView = view;
    param.width = width;
    param.height = height;
    param.engineFormat = engineFormat;
    param.sampleIndex = sampleIndex;
    param.srgb = srgb;
    CRenderTarget* target = CRenderTarget::Make(block, param, m_deviceAllocator);
    if (target != nullptr) {
        const int64_t size = CRenderTarget::MemorySize(width, height, engineFormat, sampleIndex, 1);
        target->SetCounted(this, size);
        AddVideoMemory(kVideoMemoryDynamicTextures, size);
    }
    return target;
}

void CGraphicsDevice::ComputeMultisampleQuality()
{
    constexpr uint32_t kSampleCounts[3] = {1, 2, 4};
    for (uint32_t index = 0; index < 3; ++index) {
        uint32_t quality = UINT32_MAX;
        for (int32_t format = 0; format < kEngineFormatCount && m_hostDevice != nullptr && m_hooks.format != nullptr;
             ++format) {
            S_TEXTURE_FORMATS formats{};
            m_hooks.format(&formats, format, m_hooks.formatUser);
            uint32_t levels = 0;
            if (m_hostDevice->CheckMultisampleQualityLevels(formats.linearTarget, kSampleCounts[index], &levels) < 0)
                continue;
            // Unsigned on purpose: 0 levels gives the largest value and lowers nothing.
            const uint32_t highest = levels - 1;
            quality = highest < quality ? highest : quality;
        }
        m_multisampleQuality[index] = quality;
    }
}

bool CGraphicsDevice::AdoptBoundTargets()
{
    if (m_params.hostDevice == nullptr || m_swapChain != nullptr)
        return true;
    if (m_hostContext == nullptr)
        return false;
    host::gpu::RenderTargetView* colorView = nullptr;
    host::gpu::DepthStencilView* depthView = nullptr;
    m_hostContext->GetRenderTargets(1, &colorView, &depthView);
    if (colorView == nullptr && depthView == nullptr)
        return false;
    // A target wrapping another view than the bound one is stale.
    if (m_colorTarget != nullptr && m_colorTarget->GetTargetView() != colorView) {
        m_colorTarget->ReleaseReference();
        m_colorTarget = nullptr;
    }
    if (m_depthTarget != nullptr && m_depthTarget->GetTargetView() != depthView) {
        m_depthTarget->ReleaseReference();
        m_depthTarget = nullptr;
    }
    bool adopted = true;
    if (colorView != nullptr && m_colorTarget == nullptr) {
        host::gpu::Resource* texture = colorView->ResourcePointer();
        const S_ADOPTED_FORMAT format = AdoptedColorFormat(colorView->GetFormat());
        int32_t width = 0;
        int32_t height = 0;
        TextureSize(texture, &width, &height);
        m_colorTarget = WrapRenderTarget(width, height, format.engineFormat, 0, format.srgb, texture, colorView);
        adopted = m_colorTarget != nullptr;
    }
    if (adopted && depthView != nullptr && m_depthTarget == nullptr) {
        host::gpu::Resource* texture = depthView->ResourcePointer();
        const S_ADOPTED_FORMAT format = AdoptedDepthFormat(depthView->GetFormat());
        int32_t width = 0;
        int32_t height = 0;
        TextureSize(texture, &width, &height);
        m_depthTarget = WrapRenderTarget(width, height, format.engineFormat, 0, false, texture, depthView);
        adopted = m_depthTarget != nullptr;
    }
    // The wrappers hold their own references.
    if (colorView != nullptr)
        colorView->Release();
    if (depthView != nullptr)
        depthView->Release();
    return adopted;
}

}  // namespace qmgl
