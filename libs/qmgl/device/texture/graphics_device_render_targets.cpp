// 2D render targets (with shader-readable depth copies and per-slice
// targets) and targets without shader views.
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture_create.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {
namespace {

using namespace host::gpu;

constexpr uint32_t kTargetSampleCounts[3] = {1, 2, 4};

uint32_t MipSize(uint32_t size, uint32_t mip) { return (size >> mip) > 0 ? size >> mip : 1; }

void ReleaseHostObject(Object* object)
{
    if (object != nullptr)
        object->Release();
}

}  // namespace

CRenderTarget* MakeOwnedRenderTarget(IMemoryAllocator* allocator, const S_RENDER_TARGET_PARAM& param)
{
    void* block = allocator->AllocateAlignedCleared(sizeof(CRenderTarget), 16, &kDeviceTag);
    CRenderTarget* target = CRenderTarget::Make(block, param, allocator);
    if (target != nullptr)
        target->SetOwned(true);
    return target;
}

CTexture* CGraphicsDevice::CreateRenderTarget(int32_t width, int32_t height, int32_t mips, int32_t format,
                                              int32_t sampleIndex, bool srgb)
{
    return CreateRenderTargetEx(width, height, mips, format, sampleIndex, srgb, false, 0, false,
                                m_hooks.targetPolicy, m_hooks.targetPolicyUser);
}

CTexture* CGraphicsDevice::CreateRenderTargetArray(int32_t width, int32_t height, int32_t slices, int32_t mips,
                                                   int32_t format, int32_t sampleIndex, bool srgb, bool perSlice)
{
    return CreateRenderTargetEx(width, height, mips, format, sampleIndex, srgb, false, slices, perSlice,
                                m_hooks.targetPolicy, m_hooks.targetPolicyUser);
}

CTexture* CGraphicsDevice::CreateRenderTargetUnordered(int32_t width, int32_t height, int32_t mips, int32_t format,
                                                       int32_t sampleIndex, bool srgb)
{
    return CreateRenderTargetEx(width, height, mips, format, sampleIndex, srgb, true, 0, false, m_hooks.targetPolicy,
                                m_hooks.targetPolicyUser);
}

CTexture* CGraphicsDevice::CreateRenderTargetArrayUnordered(int32_t width, int32_t height, int32_t slices,
                                                            int32_t mips, int32_t format, int32_t sampleIndex,
                                                            bool srgb, bool perSlice)
{
    return CreateRenderTargetEx(width, height, mips, format, sampleIndex, srgb, true, slices, perSlice,
                                m_hooks.targetPolicy, m_hooks.targetPolicyUser);
}

CTexture* CGraphicsDevice::CreateRenderTargetEx(int32_t width, int32_t height, int32_t mips, int32_t format,
                                                int32_t sampleIndex, bool srgb, bool unordered, int32_t slices,
                                                bool perSlice, TargetPolicyHook policy, void* policyUser)
{
    if (!IsEngineFormatSupported(format) || !IsTextureShapeValid(width, height, mips, slices) || sampleIndex < 0 ||
        sampleIndex > 2)
        return nullptr;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    const auto mipCount = static_cast<uint32_t>(mips);
    const uint32_t sliceCount = slices > 0 ? static_cast<uint32_t>(slices) : 1u;
    const bool depth = IsDepthFormat(format);

    S_TARGET_DESC targetDesc{slices != 0 ? 3 : 0, width, height, static_cast<int32_t>(sliceCount), mips, format, 0,
                             sampleIndex, srgb ? 1 : 0, 0, 1, static_cast<uint8_t>(unordered ? 1 : 0)};
    uint8_t copyFlag = 0;
    if (policy != nullptr)
        policy(&copyFlag, &targetDesc, policyUser);
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    const Format targetFormat = srgb ? formats.srgbTarget : formats.linearTarget;

    Texture2DDesc desc;
    desc.width = w;
    desc.height = h;
    desc.mipLevels = mipCount;
    desc.arraySize = sliceCount;
    desc.format = formats.resource;
    desc.sampleDesc.count = kTargetSampleCounts[sampleIndex];
    desc.sampleDesc.quality = GetMultisampleQuality(static_cast<uint32_t>(sampleIndex));
    desc.bindFlags = (depth ? kBindDepthStencil : kBindRenderTarget) | kBindShaderResource |
                     (unordered ? kBindUnorderedAccess : 0u);
    Texture2D* resource = CreateTexture2DResource(desc, nullptr);
    if (resource == nullptr)
        return nullptr;
    Texture2D* copy = nullptr;
    if (depth && copyFlag != 0) {
        Texture2DDesc copyDesc = desc;
        copyDesc.sampleDesc = SampleDesc{1, GetMultisampleQuality(0)};
        copyDesc.bindFlags = kBindShaderResource | (unordered ? kBindUnorderedAccess : 0u);
        copy = CreateTexture2DResource(copyDesc, nullptr);
        if (copy == nullptr) {
            resource->Release();
            return nullptr;
        }
    }
    Resource* viewSource = copy != nullptr ? static_cast<Resource*>(copy) : resource;
    const bool bothViews = (m_params.viewFlags & 1u) != 0;

    S_TEXTURE record = MakeTextureRecord(format, slices != 0 ? kTextureKind2DArray : kTextureKind2D, w, h,
                                         sliceCount, mipCount, srgb);
    record.resource = viewSource;
    viewSource->AddRef();
    auto fail = [&]() -> CTexture* {
        ReleaseTextureViews(&record);
        ReleaseHostObject(copy);
        resource->Release();
        return nullptr;
    };
    if (bothViews || !srgb) {
        record.shaderView = CreateShaderView(viewSource, formats.linearView, 0, mipCount, slices != 0);
        if (record.shaderView == nullptr)
            return fail();
    }
    if (bothViews || srgb)
        record.srgbView = CreateShaderView(viewSource, formats.srgbView, 0, mipCount, slices != 0);
    if (unordered) {
        record.unorderedView = CreateUnorderedView(viewSource, formats.unorderedView, 0,
                                                   static_cast<uint32_t>(slices));
        if (record.unorderedView == nullptr)
            return fail();
    }
    const uint32_t perMipTargets = perSlice && slices != 0 ? sliceCount + 1 : 1;
    const CTextureObject::S_LAYOUT layout{mipCount * sliceCount, mipCount * perMipTargets,
                                          unordered ? mipCount : 0u};
    auto* texture = MakeTextureObject<CTexture>(m_deviceAllocator, this, &record, false, layout);
    if (texture == nullptr) {
        ReleaseHostObject(copy);
        resource->Release();
        return nullptr;
    }
    texture->SetCopyTexture(copy);  // takes the creator's reference
    const Format stencilFormat = GetStencilViewFormat(format);

    // One target per mip over all slices, then one per slice and mip.
    auto makeTarget = [&](uint32_t index, uint32_t mip, uint32_t firstSlice, uint32_t count) {
        ShaderResourceView* stencil = nullptr;
        if (stencilFormat != Format::Unknown && firstSlice == 0 && count == sliceCount) {
            stencil = CreateShaderView(viewSource, stencilFormat, mip, 1, slices != 0);
            if (stencil == nullptr)
                return false;
        }
        View* view = CreateTargetView(resource, targetFormat, format, mip, firstSlice, count);
        if (view == nullptr) {
            ReleaseHostObject(stencil);
            return false;
        }
        S_RENDER_TARGET_PARAM param;
        param.texture = resource;
        param.targetView = view;
        param.width = static_cast<int32_t>(MipSize(w, mip));
        param.height = static_cast<int32_t>(MipSize(h, mip));
        param.engineFormat = format;
        param.sampleIndex = sampleIndex;
        param.srgb = srgb;
        param.surfaceIndex = static_cast<int32_t>(index);
        param.mip = static_cast<uint8_t>(mip);
        param.firstSlice = static_cast<int32_t>(firstSlice);
        param.sliceCount = static_cast<int32_t>(count);
        param.copyTexture = copy;
        param.stencilView = stencil;
        CRenderTarget* target = MakeOwnedRenderTarget(m_deviceAllocator, param);
        view->Release();
        ReleaseHostObject(stencil);
        if (target == nullptr)
            return false;
        // A one-mip, one-slice target can be read back through the texture's
        // view of its own sRGB choice.
        if (index == 0 && mipCount == 1 && slices == 0)
            target->SetShaderView(srgb ? texture->Record().srgbView : texture->Record().shaderView, srgb, false);
        texture->SetTarget(index, target);
        return true;
    };
    bool made = true;
    for (uint32_t mip = 0; made && mip < mipCount; ++mip)
        made = makeTarget(mip, mip, 0, sliceCount);
    for (uint32_t slice = 0; made && perMipTargets > 1 && slice < sliceCount; ++slice) {
        for (uint32_t mip = 0; made && mip < mipCount; ++mip)
            made = makeTarget(mipCount + slice * mipCount + mip, mip, slice, 1);
    }
    if (made && unordered) {
        texture->SetUnorderedView(0, texture->Record().unorderedView);
        for (uint32_t mip = 1; made && mip < mipCount; ++mip) {
            UnorderedAccessView* view = CreateUnorderedView(viewSource, formats.unorderedView, mip,
                                                            static_cast<uint32_t>(slices));
            made = view != nullptr;
            if (made)
                texture->SetUnorderedView(mip, view);
        }
    }
    resource->Release();
    if (!made) {
        texture->ReleaseReference();
        return nullptr;
    }
    // A depth target with its copy holds two images of the same size.
    int64_t size = static_cast<int64_t>(TextureRecordMemorySize(texture->Record(), static_cast<uint32_t>(sampleIndex)));
    if (depth)
        size *= 2;
    texture->SetCounted(size, true);
    AddVideoMemory(kVideoMemoryDynamicTextures, size);
    return texture;
}

CCubeTexture* CGraphicsDevice::CreateCubeRenderTarget(int32_t size, int32_t mips, int32_t format,
                                                      int32_t sampleIndex, bool srgb)
{
    return CreateCubeRenderTargetEx(size, 0, mips, format, sampleIndex, srgb);
}

CCubeTexture* CGraphicsDevice::CreateCubeRenderTargetArray(int32_t size, int32_t cubes, int32_t mips,
                                                           int32_t format, int32_t sampleIndex, bool srgb)
{
    return CreateCubeRenderTargetEx(size, cubes, mips, format, sampleIndex, srgb);
}

CCubeTexture* CGraphicsDevice::CreateCubeRenderTargetEx(int32_t size, int32_t cubes, int32_t mips, int32_t format,
                                                        int32_t sampleIndex, bool srgb)
{
    const uint32_t cubeCount = cubes > 0 ? static_cast<uint32_t>(cubes) : 1u;
    if (!IsEngineFormatSupported(format) || !IsTextureShapeValid(size, size, mips, 0) || sampleIndex < 0 ||
        sampleIndex > 2 || cubeCount * 6 > kMaxTextureArraySize)
        return nullptr;
    const auto edge = static_cast<uint32_t>(size);
    const auto mipCount = static_cast<uint32_t>(mips);
    const bool depth = IsDepthFormat(format);
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    const Format targetFormat = srgb ? formats.srgbTarget : formats.linearTarget;
    Texture2DDesc desc;
    desc.width = edge;
    desc.height = edge;
    desc.mipLevels = mipCount;
    desc.arraySize = cubeCount * 6;
    desc.format = formats.resource;
    desc.sampleDesc.count = kTargetSampleCounts[sampleIndex];
    desc.sampleDesc.quality = GetMultisampleQuality(static_cast<uint32_t>(sampleIndex));
    desc.bindFlags = (depth ? kBindDepthStencil : kBindRenderTarget) | kBindShaderResource;
    desc.miscFlags = kMiscTextureCube;
    const bool array = cubes > 0;
    S_TEXTURE record = MakeTextureRecord(format, array ? kTextureKindCubeArray : kTextureKindCube, edge, edge,
                                         cubeCount, mipCount, srgb);
    record.resource = CreateTexture2DResource(desc, nullptr);
    if (record.resource == nullptr)
        return nullptr;
    const bool bothViews = (m_params.viewFlags & 1u) != 0;
    if (bothViews || !srgb) {
        record.shaderView = CreateCubeShaderView(record.resource, format, false, mipCount, array);
        if (record.shaderView == nullptr) {
            ReleaseTextureViews(&record);
            return nullptr;
        }
    }
    if (bothViews || srgb) {
        record.srgbView = CreateCubeShaderView(record.resource, format, true, mipCount, array);
        if (record.srgbView == nullptr && srgb) {
            ReleaseTextureViews(&record);
            return nullptr;
        }
    }
    // Per cube: one target per face and mip, then one per mip over all six faces.
    const uint32_t faceTargets = cubeCount * 6 * mipCount;
    const CTextureObject::S_LAYOUT layout{mipCount * cubeCount * 6, faceTargets + cubeCount * mipCount, 0};
    auto* texture = MakeTextureObject<CCubeTexture>(m_deviceAllocator, this, &record, false, layout);
    if (texture == nullptr)
        return nullptr;
    Resource* resource = texture->Record().resource;
    auto makeTarget = [&](uint32_t index, uint32_t mip, uint32_t firstSlice, uint32_t count) {
        View* view = CreateTargetView(resource, targetFormat, format, mip, firstSlice, count);
        if (view == nullptr)
            return false;
        S_RENDER_TARGET_PARAM param;
        param.texture = resource;
        param.targetView = view;
        param.width = static_cast<int32_t>(MipSize(edge, mip));
        param.height = param.width;
        param.engineFormat = format;
        param.sampleIndex = sampleIndex;
        param.srgb = srgb;
        param.surfaceIndex = static_cast<int32_t>(index);
        param.mip = static_cast<uint8_t>(mip);
        param.firstSlice = static_cast<int32_t>(firstSlice);
        param.sliceCount = static_cast<int32_t>(count);
        CRenderTarget* target = MakeOwnedRenderTarget(m_deviceAllocator, param);
        view->Release();
        if (target == nullptr)
            return false;
        texture->SetTarget(index, target);
        return true;
    };
    bool made = true;
    uint32_t index = 0;
    for (uint32_t cube = 0; made && cube < cubeCount; ++cube)
        for (uint32_t face = 0; made && face < 6; ++face)
            for (uint32_t mip = 0; made && mip < mipCount; ++mip, ++index)
                made = makeTarget(index, mip, cube * 6 + face, 1);
    for (uint32_t cube = 0; made && cube < cubeCount; ++cube)
        for (uint32_t mip = 0; made && mip < mipCount; ++mip, ++index)
            made = makeTarget(index, mip, cube * 6, 6);
    if (!made) {
        texture->ReleaseReference();
        return nullptr;
    }
    const auto bytes =
        static_cast<int64_t>(TextureRecordMemorySize(texture->Record(), static_cast<uint32_t>(sampleIndex)));
    texture->SetCounted(bytes, true);
    AddVideoMemory(kVideoMemoryDynamicTextures, bytes);
    return texture;
}

CRenderTarget* CGraphicsDevice::CreateTargetOnly(int32_t width, int32_t height, int32_t format, int32_t sampleIndex,
                                                 bool srgb)
{
    if (!IsEngineFormatSupported(format) || !IsTextureShapeValid(width, height, 1, 0) || sampleIndex < 0 ||
        sampleIndex > 2)
        return nullptr;
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.format = formats.resource;
    desc.sampleDesc.count = kTargetSampleCounts[sampleIndex];
    desc.sampleDesc.quality = GetMultisampleQuality(static_cast<uint32_t>(sampleIndex));
    desc.bindFlags = IsDepthFormat(format) ? kBindDepthStencil : kBindRenderTarget;
    Texture2D* resource = CreateTexture2DResource(desc, nullptr);
    if (resource == nullptr)
        return nullptr;
    CRenderTarget* target = WrapTextureAsTarget(width, height, format, sampleIndex, srgb, resource);
    resource->Release();
    return target;
}

CRenderTarget* CGraphicsDevice::WrapTextureAsTarget(int32_t width, int32_t height, int32_t format,
                                                    int32_t sampleIndex, bool srgb, Resource* resource)
{
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    View* view = CreateTargetView(resource, srgb ? formats.srgbTarget : formats.linearTarget, format, 0, 0, 1);
    if (view == nullptr)
        return nullptr;
    CRenderTarget* target = WrapRenderTarget(width, height, format, sampleIndex, srgb, resource, view);
    view->Release();
    return target;
}

}  // namespace qmgl
