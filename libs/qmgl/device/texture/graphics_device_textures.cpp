// Plain, volume and cube textures; texture sets and record blocks.
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture_create.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {
namespace {

using namespace host::gpu;

uint32_t AtLeastOne(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 1u; }

}  // namespace

bool IsTextureShapeValid(int32_t width, int32_t height, int32_t mips, int32_t slices)
{
    return width >= 1 && height >= 1 && width <= static_cast<int32_t>(kMaxTexture2DSize) &&
           height <= static_cast<int32_t>(kMaxTexture2DSize) && mips >= 1 &&
           mips <= static_cast<int32_t>(kMaxMipLevels) && slices >= 0 &&
           slices <= static_cast<int32_t>(kMaxTextureArraySize);
}

Texture2D* CGraphicsDevice::CreateTexture2DResource(const Texture2DDesc& desc, const SubresourceData* initialData)
{
    if (m_hostDevice == nullptr || m_hooks.textureCreation == nullptr)
        return nullptr;
    S_TEXTURE_CREATION_RECORD record{m_hostDevice, desc, initialData};
    if (record.desc.arraySize == 0)
        record.desc.arraySize = 1;
    Texture2D* texture = nullptr;
    const int32_t result = m_hooks.textureCreation(&texture, &record, m_hooks.textureCreationUser);
    if (result < 0 || texture == nullptr) {
        ReportError(result);
        if (texture != nullptr)
            texture->Release();
        return nullptr;
    }
    return texture;
}

CTexture* CGraphicsDevice::CreateTexture2D(int32_t width, int32_t height, int32_t mips, int32_t format,
                                           int32_t access)
{
    return CreateTexture2DEx(width, height, mips, format, access, false, 0);
}

CTexture* CGraphicsDevice::CreateTexture2DArray(int32_t width, int32_t height, int32_t slices, int32_t mips,
                                                int32_t format, int32_t access)
{
    return CreateTexture2DEx(width, height, mips, format, access, false, slices);
}

CTexture* CGraphicsDevice::CreateTexture2DUnordered(int32_t width, int32_t height, int32_t mips, int32_t format,
                                                    int32_t access)
{
    return CreateTexture2DEx(width, height, mips, format, access, true, 0);
}

CTexture* CGraphicsDevice::CreateTexture2DArrayUnordered(int32_t width, int32_t height, int32_t slices, int32_t mips,
                                                         int32_t format, int32_t access)
{
    return CreateTexture2DEx(width, height, mips, format, access, true, slices);
}

CTexture* CGraphicsDevice::CreateTexture2DEx(int32_t width, int32_t height, int32_t mips, int32_t format,
                                             int32_t access, bool unordered, int32_t slices)
{
    if (!IsEngineFormatSupported(format) || !IsTextureShapeValid(width, height, mips, slices))
        return nullptr;
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    const bool dynamic = access == 1;
    Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.mipLevels = static_cast<uint32_t>(mips);
    desc.arraySize = AtLeastOne(slices);
    desc.format = formats.resource;
    desc.sampleDesc.quality = GetMultisampleQuality(0);
    desc.usage = dynamic ? Usage::Dynamic : Usage::Default;
    desc.cpuAccessFlags = dynamic ? kCpuAccessWrite : 0u;
    desc.bindFlags = kBindShaderResource | (unordered ? kBindUnorderedAccess : 0u);
    S_TEXTURE record = MakeTextureRecord(format, slices != 0 ? kTextureKind2DArray : kTextureKind2D, desc.width,
                                         desc.height, desc.arraySize, desc.mipLevels, false);
    record.resource = CreateTexture2DResource(desc, nullptr);
    if (record.resource == nullptr)
        return nullptr;
    record.shaderView = CreateShaderView(record.resource, formats.linearView, 0, desc.mipLevels, slices != 0);
    if (record.shaderView == nullptr) {
        ReleaseTextureViews(&record);
        return nullptr;
    }
    if ((m_params.viewFlags & 1u) != 0)
        record.srgbView = CreateShaderView(record.resource, formats.srgbView, 0, desc.mipLevels, slices != 0);
    if (unordered) {
        record.unorderedView = CreateUnorderedView(record.resource, formats.unorderedView, 0,
                                                   static_cast<uint32_t>(slices));
        if (record.unorderedView == nullptr) {
            ReleaseTextureViews(&record);
            return nullptr;
        }
    }
    const CTextureObject::S_LAYOUT layout{desc.mipLevels * desc.arraySize, 0, unordered ? desc.mipLevels : 0u};
    auto* texture = MakeTextureObject<CTexture>(m_deviceAllocator, this, &record, dynamic, layout);
    if (texture == nullptr)
        return nullptr;
    if (unordered) {
        texture->SetUnorderedView(0, texture->Record().unorderedView);
        for (uint32_t mip = 1; mip < desc.mipLevels; ++mip) {
            UnorderedAccessView* view = CreateUnorderedView(record.resource, formats.unorderedView, mip,
                                                            static_cast<uint32_t>(slices));
            if (view == nullptr) {
                texture->ReleaseReference();
                return nullptr;
            }
            texture->SetUnorderedView(mip, view);
        }
    }
    const auto size = static_cast<int64_t>(TextureRecordMemorySize(texture->Record()));
    const bool countDynamic = dynamic || unordered;
    texture->SetCounted(size, countDynamic);
    AddVideoMemory(countDynamic ? kVideoMemoryDynamicTextures : kVideoMemoryStaticTextures, size);
    return texture;
}

CVolumeTexture* CGraphicsDevice::CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t mips,
                                                     int32_t format, int32_t access)
{
    return CreateVolumeTextureEx(width, height, depth, mips, format, access, false);
}

CVolumeTexture* CGraphicsDevice::CreateVolumeTextureUnordered(int32_t width, int32_t height, int32_t depth,
                                                              int32_t mips, int32_t format, int32_t access)
{
    return CreateVolumeTextureEx(width, height, depth, mips, format, access, true);
}

CVolumeTexture* CGraphicsDevice::CreateVolumeTextureEx(int32_t width, int32_t height, int32_t depth, int32_t mips,
                                                       int32_t format, int32_t access, bool unordered)
{
    const int32_t limit = static_cast<int32_t>(kMaxTexture3DSize);
    if (!IsEngineFormatSupported(format) || width < 1 || height < 1 || depth < 1 || width > limit ||
        height > limit || depth > limit || mips < 1 || mips > static_cast<int32_t>(kMaxMipLevels) ||
        m_hostDevice == nullptr)
        return nullptr;
    Texture3DDesc desc;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.depth = static_cast<uint32_t>(depth);
    desc.mipLevels = static_cast<uint32_t>(mips);
    desc.format = GetEngineFormatRow(format).resource;
    desc.bindFlags = kBindShaderResource | (unordered ? kBindUnorderedAccess : 0u);
    S_TEXTURE record = MakeTextureRecord(format, kTextureKindVolume, desc.width, desc.height, desc.depth,
                                         desc.mipLevels, false);
    Texture3D* resource = nullptr;
    const Result result = m_hostDevice->CreateTexture3D(desc, nullptr, &resource);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    record.resource = resource;
    record.shaderView = CreateVolumeShaderView(resource, format, false, desc.mipLevels);
    if (record.shaderView == nullptr) {
        ReleaseTextureViews(&record);
        return nullptr;
    }
    if ((m_params.viewFlags & 1u) != 0)
        record.srgbView = CreateVolumeShaderView(resource, format, true, desc.mipLevels);
    const CTextureObject::S_LAYOUT layout{desc.mipLevels, 0, unordered ? desc.mipLevels : 0u};
    auto* texture = MakeTextureObject<CVolumeTexture>(m_deviceAllocator, this, &record, access == 1, layout);
    if (texture == nullptr)
        return nullptr;
    for (uint32_t mip = 0; unordered && mip < desc.mipLevels; ++mip) {
        const uint32_t slices = (desc.depth >> mip) > 0 ? desc.depth >> mip : 1;
        UnorderedAccessView* view = CreateVolumeUnorderedView(resource, format, mip, slices);
        if (view == nullptr) {
            texture->ReleaseReference();
            return nullptr;
        }
        if (mip == 0)
            texture->Record().unorderedView = view;
        texture->SetUnorderedView(mip, view);
    }
    const auto size = static_cast<int64_t>(TextureRecordMemorySize(texture->Record()));
    const bool countDynamic = access == 1 || unordered;
    texture->SetCounted(size, countDynamic);
    AddVideoMemory(countDynamic ? kVideoMemoryDynamicTextures : kVideoMemoryStaticTextures, size);
    return texture;
}

CCubeTexture* CGraphicsDevice::CreateCubeTexture(int32_t size, int32_t mips, int32_t format, int32_t access)
{
    return CreateCubeTextureEx(size, 0, mips, format, access);
}

CCubeTexture* CGraphicsDevice::CreateCubeTextureArray(int32_t size, int32_t cubes, int32_t mips, int32_t format,
                                                      int32_t access)
{
    return CreateCubeTextureEx(size, cubes, mips, format, access);
}

CCubeTexture* CGraphicsDevice::CreateCubeTextureEx(int32_t size, int32_t cubes, int32_t mips, int32_t format,
                                                   int32_t access)
{
    const uint32_t cubeCount = AtLeastOne(cubes);
    if (!IsEngineFormatSupported(format) || !IsTextureShapeValid(size, size, mips, 0) ||
        cubeCount * 6 > kMaxTextureArraySize)
        return nullptr;
    S_TEXTURE_FORMATS formats{};
    m_hooks.format(&formats, format, m_hooks.formatUser);
    Texture2DDesc desc;
    desc.width = static_cast<uint32_t>(size);
    desc.height = static_cast<uint32_t>(size);
    desc.mipLevels = static_cast<uint32_t>(mips);
    desc.arraySize = cubeCount * 6;
    desc.format = formats.resource;
    desc.sampleDesc.quality = GetMultisampleQuality(0);
    desc.bindFlags = kBindShaderResource;
    desc.miscFlags = kMiscTextureCube;
    const bool array = cubes > 0;
    S_TEXTURE record = MakeTextureRecord(format, array ? kTextureKindCubeArray : kTextureKindCube, desc.width,
                                         desc.width, cubeCount, desc.mipLevels, false);
    record.resource = CreateTexture2DResource(desc, nullptr);
    if (record.resource == nullptr)
        return nullptr;
    record.shaderView = CreateCubeShaderView(record.resource, format, false, desc.mipLevels, array);
    if (record.shaderView == nullptr) {
        ReleaseTextureViews(&record);
        return nullptr;
    }
    if ((m_params.viewFlags & 1u) != 0)
        record.srgbView = CreateCubeShaderView(record.resource, format, true, desc.mipLevels, array);
    const CTextureObject::S_LAYOUT layout{desc.mipLevels * desc.arraySize, 0, 0};
    auto* texture = MakeTextureObject<CCubeTexture>(m_deviceAllocator, this, &record, access == 1, layout);
    if (texture == nullptr)
        return nullptr;
    const auto bytes = static_cast<int64_t>(TextureRecordMemorySize(texture->Record()));
    texture->SetCounted(bytes, access == 1);
    AddVideoMemory(access == 1 ? kVideoMemoryDynamicTextures : kVideoMemoryStaticTextures, bytes);
    return texture;
}

CTextureSet* CGraphicsDevice::CreateTextureSet(uint32_t count)
{
    return MakeDeviceObject<CTextureSet>(m_deviceAllocator, CTextureSet::AllocationSize(count), this, nullptr, count);
}

CTextureRecordBlock* CGraphicsDevice::CreateTextureRecordBlock(uint32_t count, uint64_t attributeBytes)
{
    return MakeDeviceObject<CTextureRecordBlock>(m_deviceAllocator,
                                                 CTextureRecordBlock::AllocationSize(count, attributeBytes), this,
                                                 count, attributeBytes);
}

CTextureSet* CGraphicsDevice::CreateTextureSetWithRecords(uint32_t setCount, uint32_t recordCount,
                                                          uint64_t attributeBytes)
{
    CTextureRecordBlock* block = nullptr;
    if (recordCount != 0) {
        block = CreateTextureRecordBlock(recordCount, attributeBytes);
        if (block == nullptr)
            return nullptr;
    }
    auto* set = MakeDeviceObject<CTextureSet>(m_deviceAllocator, CTextureSet::AllocationSize(setCount), this, block,
                                              setCount);
    if (set == nullptr) {
        if (block != nullptr)
            block->ReleaseReference();
        return nullptr;
    }
    set->PointAtRecords();
    return set;
}

CTextureSet* CGraphicsDevice::ShareTextureSet(CTextureSet* source)
{
    if (source == nullptr)
        return nullptr;
    CTextureRecordBlock* block = source->GetRecordBlock();
    auto* set = MakeDeviceObject<CTextureSet>(m_deviceAllocator, CTextureSet::AllocationSize(source->GetCount()),
                                              this, block, source->GetCount());
    if (set != nullptr && block != nullptr)
        block->AddReference();
    return set;
}

}  // namespace qmgl
