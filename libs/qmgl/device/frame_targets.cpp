#include "qmgl/device/frame_targets.h"

#include "host/gpu/device.h"
#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/device_hooks.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"

namespace qmgl {
namespace {

using host::gpu::Format;

struct FrameFormatRow {
    int32_t engineFormat;
    S_TEXTURE_FORMATS formats;
};

// resource, linear view, sRGB view, linear target, sRGB target, unordered view
constexpr FrameFormatRow kFrameFormats[] = {
    {0, {Format::R8G8B8A8Typeless, Format::R8G8B8A8Unorm, Format::R8G8B8A8UnormSrgb, Format::R8G8B8A8Unorm,
         Format::R8G8B8A8UnormSrgb, Format::R8G8B8A8Unorm}},
    {1, {Format::B8G8R8A8Typeless, Format::B8G8R8A8Unorm, Format::B8G8R8A8UnormSrgb, Format::B8G8R8A8Unorm,
         Format::B8G8R8A8UnormSrgb, Format::B8G8R8A8Unorm}},
    {5, {Format::R24G8Typeless, Format::R24UnormX8Typeless, Format::Unknown, Format::D24UnormS8Uint, Format::Unknown,
         Format::R24UnormX8Typeless}},
    {20, {Format::R16Typeless, Format::R16Unorm, Format::Unknown, Format::D16Unorm, Format::Unknown,
          Format::R16Unorm}},
    {78, {Format::R32Typeless, Format::R32Float, Format::Unknown, Format::D32Float, Format::Unknown,
          Format::R32Float}},
    {108, {Format::R32G8X24Typeless, Format::R32FloatX8X24Typeless, Format::Unknown, Format::D32FloatS8X24Uint,
           Format::Unknown, Format::R32FloatX8X24Typeless}},
};

// Engine formats that repeat another's row.
int32_t CanonicalFrameFormat(int32_t engineFormat)
{
    switch (engineFormat) {
    case 9: return 0;
    case 10: return 1;
    case 19: return 5;
    case 21: return 20;
    case 79: return 78;
    default: return engineFormat;
    }
}

// Indices 0-63 and 64-127 of the depth set.
constexpr uint64_t kDepthSetLow = (1ull << 5) | (1ull << 19) | (1ull << 20) | (1ull << 21) | (1ull << 31) |
                                  (1ull << 32) | (1ull << 47) | (1ull << 48);
constexpr uint64_t kDepthSetHigh = (1ull << (74 - 64)) | (1ull << (75 - 64)) | (1ull << (78 - 64)) |
                                   (1ull << (79 - 64)) | (1ull << (108 - 64)) | (1ull << (109 - 64)) |
                                   (1ull << (110 - 64)) | (1ull << (121 - 64));

host::gpu::Texture2D* CreateTexture(CGraphicsDevice& device, int32_t width, int32_t height, Format format,
                                    int32_t sampleIndex, uint32_t bindFlags)
{
    S_TEXTURE_CREATION_RECORD record{};
    record.device = device.GetHostDevice();
    record.desc.width = static_cast<uint32_t>(width);
    record.desc.height = static_cast<uint32_t>(height);
    record.desc.format = format;
    record.desc.sampleDesc.count = SampleCountOfIndex(sampleIndex);
    record.desc.sampleDesc.quality = device.GetMultisampleQuality(static_cast<uint32_t>(sampleIndex));
    record.desc.bindFlags = bindFlags;
    record.initialData = nullptr;
    host::gpu::Texture2D* texture = nullptr;
    S_DEVICE_HOOKS& hooks = device.Hooks();
    if (record.device == nullptr || width <= 0 || height <= 0 || format == Format::Unknown ||
        record.desc.sampleDesc.count == 0 || hooks.textureCreation == nullptr)
        return nullptr;
    const int32_t result = hooks.textureCreation(&texture, &record, hooks.textureCreationUser);
    if (result < 0) {
        device.ReportError(result);
        return nullptr;
    }
    return texture;
}

}  // namespace

int32_t FrameFormatHook(S_TEXTURE_FORMATS* out, int32_t engineFormat, void*)
{
    *out = S_TEXTURE_FORMATS{Format::Unknown, Format::Unknown, Format::Unknown,
                             Format::Unknown, Format::Unknown, Format::Unknown};
    const int32_t canonical = CanonicalFrameFormat(engineFormat);
    for (const FrameFormatRow& row : kFrameFormats) {
        if (row.engineFormat == canonical)
            *out = row.formats;
    }
    return 0;
}

S_TEXTURE_FORMATS FrameFormatsOf(CGraphicsDevice& device, int32_t engineFormat)
{
    S_TEXTURE_FORMATS formats{};
    S_DEVICE_HOOKS& hooks = device.Hooks();
    if (hooks.format != nullptr)
        hooks.format(&formats, engineFormat, hooks.formatUser);
    else
        FrameFormatHook(&formats, engineFormat, nullptr);
    return formats;
}

bool IsDepthEngineFormat(int32_t engineFormat)
{
    if (engineFormat < 0 || engineFormat >= 128)
        return false;
    if (engineFormat < 64)
        return ((kDepthSetLow >> engineFormat) & 1) != 0;
    return ((kDepthSetHigh >> (engineFormat - 64)) & 1) != 0;
}

uint32_t SampleCountOfIndex(int32_t sampleIndex)
{
    return sampleIndex >= 0 && sampleIndex <= 2 ? 1u << sampleIndex : 0u;
}

CRenderTarget* WrapTextureAsFrameTarget(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                        int32_t sampleIndex, bool srgb, host::gpu::Texture2D* texture)
{
    host::gpu::Device* hostDevice = device.GetHostDevice();
    if (hostDevice == nullptr || texture == nullptr)
        return nullptr;
    const S_TEXTURE_FORMATS formats = FrameFormatsOf(device, engineFormat);
    const Format viewFormat = srgb ? formats.srgbTarget : formats.linearTarget;
    if (viewFormat == Format::Unknown)
        return nullptr;
    const bool multisampled = SampleCountOfIndex(sampleIndex) > 1;
    host::gpu::View* view = nullptr;
    int32_t result = 0;
    if (IsDepthEngineFormat(engineFormat)) {
        host::gpu::DepthStencilViewDesc desc;
        desc.format = viewFormat;
        desc.dimension = multisampled ? host::gpu::ViewDimension::Texture2DMs : host::gpu::ViewDimension::Texture2D;
        host::gpu::DepthStencilView* made = nullptr;
        result = hostDevice->CreateDepthStencilView(texture, &desc, &made);
        view = made;
    } else {
        host::gpu::RenderTargetViewDesc desc;
        desc.format = viewFormat;
        desc.dimension = multisampled ? host::gpu::ViewDimension::Texture2DMs : host::gpu::ViewDimension::Texture2D;
        host::gpu::RenderTargetView* made = nullptr;
        result = hostDevice->CreateRenderTargetView(texture, &desc, &made);
        view = made;
    }
    if (result < 0) {
        device.ReportError(result);
        return nullptr;
    }
    CRenderTarget* target = device.WrapRenderTarget(width, height, engineFormat, sampleIndex, srgb, texture, view);
    view->Release();
    return target;
}

namespace {

// A new one-level texture of the format's resource format, wrapped.
CRenderTarget* CreateWrappedTarget(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                   int32_t sampleIndex, bool srgb, uint32_t bindFlags)
{
    const S_TEXTURE_FORMATS formats = FrameFormatsOf(device, engineFormat);
    host::gpu::Texture2D* texture = CreateTexture(device, width, height, formats.resource, sampleIndex, bindFlags);
    if (texture == nullptr)
        return nullptr;
    CRenderTarget* target = WrapTextureAsFrameTarget(device, width, height, engineFormat, sampleIndex, srgb, texture);
    texture->Release();
    return target;
}

}  // namespace

CRenderTarget* CreateFrameRenderTarget(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                       int32_t sampleIndex, bool srgb)
{
    const uint32_t bind = host::gpu::kBindShaderResource |
                          (IsDepthEngineFormat(engineFormat) ? host::gpu::kBindDepthStencil : host::gpu::kBindRenderTarget);
    return CreateWrappedTarget(device, width, height, engineFormat, sampleIndex, srgb, bind);
}

CRenderTarget* CreateFrameDepthTexture(CGraphicsDevice& device, int32_t width, int32_t height, int32_t engineFormat,
                                       int32_t sampleIndex)
{
    const uint32_t bind = IsDepthEngineFormat(engineFormat) ? host::gpu::kBindDepthStencil : host::gpu::kBindRenderTarget;
    return CreateWrappedTarget(device, width, height, engineFormat, sampleIndex, false, bind);
}

}  // namespace qmgl
