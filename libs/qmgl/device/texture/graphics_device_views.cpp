// View creation over textures: shader views (2D, arrays, cubes, volumes,
// mip ranges), target views and unordered views.
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {
namespace {

using namespace host::gpu;

// Runs one view creation; a failure is reported and gives null.
template <class T, class Create>
T* MakeView(CGraphicsDevice* device, Create create)
{
    T* view = nullptr;
    const Result result = create(&view);
    if (result < 0) {
        device->ReportError(result);
        return nullptr;
    }
    return view;
}

uint32_t MipsOrAll(uint32_t mipCount) { return mipCount == 0 ? kAllRemaining : mipCount; }

Format ViewFormatOf(int32_t engineFormat, bool srgb)
{
    const S_ENGINE_FORMAT_ROW& row = GetEngineFormatRow(engineFormat);
    return srgb ? row.srgbView : row.linearView;
}

}  // namespace

ShaderResourceView* CGraphicsDevice::CreateShaderView(Resource* resource, Format format, uint32_t firstMip,
                                                      uint32_t mipCount, bool array)
{
    if (format == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    const bool multisampled = resource->GetSampleCount() > 1;
    ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = firstMip;
    desc.mipLevels = MipsOrAll(mipCount);
    if (array) {
        desc.dimension = multisampled ? ViewDimension::Texture2DMsArray : ViewDimension::Texture2DArray;
        desc.arraySize = resource->GetArraySize();
    } else {
        desc.dimension = multisampled ? ViewDimension::Texture2DMs : ViewDimension::Texture2D;
    }
    return MakeView<ShaderResourceView>(this, [&](ShaderResourceView** out) {
        return m_hostDevice->CreateShaderResourceView(resource, &desc, out);
    });
}

ShaderResourceView* CGraphicsDevice::CreateShaderViewFmt(Resource* resource, int32_t engineFormat, bool srgb,
                                                         uint32_t mipCount, bool array)
{
    return CreateShaderView(resource, ViewFormatOf(engineFormat, srgb), 0, mipCount, array);
}

ShaderResourceView* CGraphicsDevice::CreateCubeShaderView(Resource* resource, int32_t engineFormat, bool srgb,
                                                          uint32_t mipCount, bool array)
{
    const Format format = ViewFormatOf(engineFormat, srgb);
    if (format == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    ShaderResourceViewDesc desc;
    desc.format = format;
    desc.dimension = array ? ViewDimension::TextureCubeArray : ViewDimension::TextureCube;
    desc.mipLevels = MipsOrAll(mipCount);
    desc.arraySize = array ? resource->GetArraySize() / 6 : 1;
    return MakeView<ShaderResourceView>(this, [&](ShaderResourceView** out) {
        return m_hostDevice->CreateShaderResourceView(resource, &desc, out);
    });
}

ShaderResourceView* CGraphicsDevice::CreateVolumeShaderView(Resource* resource, int32_t engineFormat, bool srgb,
                                                            uint32_t mipCount)
{
    const Format format = ViewFormatOf(engineFormat, srgb);
    if (format == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    ShaderResourceViewDesc desc;
    desc.format = format;
    desc.dimension = ViewDimension::Texture3D;
    desc.mipLevels = MipsOrAll(mipCount);
    return MakeView<ShaderResourceView>(this, [&](ShaderResourceView** out) {
        return m_hostDevice->CreateShaderResourceView(resource, &desc, out);
    });
}

ShaderResourceView* CGraphicsDevice::CreateShaderViewOfRange(ShaderResourceView* view, uint32_t firstMip,
                                                             uint32_t lastMip)
{
    if (view == nullptr || lastMip < firstMip || m_hostDevice == nullptr)
        return nullptr;
    ShaderResourceViewDesc desc = view->GetDesc();
    switch (desc.dimension) {
    case ViewDimension::Texture1D:
    case ViewDimension::Texture1DArray:
    case ViewDimension::Texture2D:
    case ViewDimension::Texture2DArray:
    case ViewDimension::Texture3D:
    case ViewDimension::TextureCube:
    case ViewDimension::TextureCubeArray: break;
    default: return nullptr;
    }
    desc.mostDetailedMip = firstMip;
    desc.mipLevels = lastMip - firstMip + 1;
    return MakeView<ShaderResourceView>(this, [&](ShaderResourceView** out) {
        return m_hostDevice->CreateShaderResourceView(view->ResourcePointer(), &desc, out);
    });
}

ShaderResourceView* CGraphicsDevice::CreateShaderViewLike(ShaderResourceView* view, int32_t engineFormat, bool srgb)
{
    if (view == nullptr)
        return nullptr;
    const ShaderResourceViewDesc& desc = view->GetDesc();
    Resource* resource = view->ResourcePointer();
    const uint32_t mips = resource->GetMipLevels();
    switch (desc.dimension) {
    case ViewDimension::Texture2D: return CreateShaderViewFmt(resource, engineFormat, srgb, mips, false);
    case ViewDimension::Texture2DArray: return CreateShaderViewFmt(resource, engineFormat, srgb, mips, true);
    case ViewDimension::Texture3D: return CreateVolumeShaderView(resource, engineFormat, srgb, mips);
    case ViewDimension::TextureCube: return CreateCubeShaderView(resource, engineFormat, srgb, mips, false);
    case ViewDimension::TextureCubeArray: return CreateCubeShaderView(resource, engineFormat, srgb, mips, true);
    default: return nullptr;
    }
}

View* CGraphicsDevice::CreateTargetView(Resource* resource, Format viewFormat, int32_t engineFormat, uint32_t mip,
                                        uint32_t firstSlice, uint32_t sliceCount)
{
    if (viewFormat == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    const bool multisampled = resource->GetSampleCount() > 1;
    // Multisampled resources have one mip only.
    if (multisampled && mip != 0)
        return nullptr;
    const bool array = resource->GetArraySize() > 1;
    ViewDimension dimension = ViewDimension::Texture2D;
    if (array)
        dimension = multisampled ? ViewDimension::Texture2DMsArray : ViewDimension::Texture2DArray;
    else if (multisampled)
        dimension = ViewDimension::Texture2DMs;
    Result result = kOk;
    View* made = nullptr;
    if (IsDepthFormat(engineFormat)) {
        DepthStencilViewDesc desc;
        desc.format = viewFormat;
        desc.dimension = dimension;
        desc.mipSlice = mip;
        desc.firstArraySlice = firstSlice;
        desc.arraySize = sliceCount;
        DepthStencilView* view = nullptr;
        result = m_hostDevice->CreateDepthStencilView(resource, &desc, &view);
        made = view;
    } else {
        RenderTargetViewDesc desc;
        desc.format = viewFormat;
        desc.dimension = dimension;
        desc.mipSlice = mip;
        desc.firstArraySlice = firstSlice;
        desc.arraySize = sliceCount;
        RenderTargetView* view = nullptr;
        result = m_hostDevice->CreateRenderTargetView(resource, &desc, &view);
        made = view;
    }
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return made;
}

UnorderedAccessView* CGraphicsDevice::CreateUnorderedView(Resource* resource, Format format, uint32_t mip,
                                                          uint32_t slices)
{
    if (format == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    UnorderedAccessViewDesc desc;
    desc.format = format;
    desc.dimension = slices != 0 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
    desc.mipSlice = mip;
    desc.arraySize = slices != 0 ? slices : 1;
    return MakeView<UnorderedAccessView>(this, [&](UnorderedAccessView** out) {
        return m_hostDevice->CreateUnorderedAccessView(resource, &desc, out);
    });
}

UnorderedAccessView* CGraphicsDevice::CreateVolumeUnorderedView(Resource* resource, int32_t engineFormat,
                                                                uint32_t mip, uint32_t depth)
{
    const Format format = GetEngineFormatRow(engineFormat).linearView;
    if (format == Format::Unknown || resource == nullptr || m_hostDevice == nullptr)
        return nullptr;
    UnorderedAccessViewDesc desc;
    desc.format = format;
    desc.dimension = ViewDimension::Texture3D;
    desc.mipSlice = mip;
    desc.arraySize = depth;
    return MakeView<UnorderedAccessView>(this, [&](UnorderedAccessView** out) {
        return m_hostDevice->CreateUnorderedAccessView(resource, &desc, out);
    });
}

}  // namespace qmgl
