#include "qmgl/device/texture/texture.h"

#include <new>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/parameter_records.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {
namespace {

uint64_t Half(uint64_t size) { return size > 1 ? size / 2 : 1; }

uint64_t AlignSize(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void ReleaseObject(host::gpu::Object* object)
{
    if (object != nullptr)
        object->Release();
}

host::gpu::MapType MapTypeOfMode(int32_t mode)
{
    switch (mode) {
    case 0: return host::gpu::MapType::Read;
    case 2: return host::gpu::MapType::ReadWrite;
    default: return host::gpu::MapType::Write;
    }
}

uint32_t CpuAccessOfMode(int32_t mode)
{
    switch (mode) {
    case 0: return host::gpu::kCpuAccessRead;
    case 2: return host::gpu::kCpuAccessRead | host::gpu::kCpuAccessWrite;
    default: return host::gpu::kCpuAccessWrite;
    }
}

}  // namespace

uint64_t TextureRecordMemorySize(const S_TEXTURE& record, uint32_t sampleShift)
{
    const uint64_t bits = GetEngineFormatBits(record.EngineFormat());
    uint64_t width = record.width;
    uint64_t height = record.height;
    uint64_t depth = record.count;
    uint64_t total = 0;
    for (uint32_t mip = 0; mip < record.MipCount(); ++mip) {
        switch (record.Kind()) {
        case kTextureKind2D:
        case kTextureKind2DArray: total += bits * width * height * (depth << sampleShift) / 8; break;
        case kTextureKindCube:
        case kTextureKindCubeArray: total += (depth << sampleShift) * width * width * 6 * bits / 8; break;
        case kTextureKindVolume:
            total += bits * width * height * depth / 8;
            depth = Half(depth);
            break;
        default: return 0;
        }
        width = Half(width);
        height = Half(height);
    }
    return total;
}

void ReleaseTextureViews(S_TEXTURE* record)
{
    ReleaseObject(record->resource);
    ReleaseObject(record->shaderView);
    ReleaseObject(record->srgbView);
    ReleaseObject(record->alternateView);
    ReleaseObject(record->unorderedView);
    record->resource = nullptr;
    record->shaderView = nullptr;
    record->srgbView = nullptr;
    record->alternateView = nullptr;
    record->unorderedView = nullptr;
    record->alternateFormat = kNoAlternateFormat;
}

bool CopyTextureViews(S_TEXTURE* target, const S_TEXTURE& source, bool addReference, bool release)
{
    host::gpu::Object* const copied[] = {source.resource, source.shaderView, source.srgbView, source.alternateView,
                                         source.unorderedView};
    if (addReference) {
        for (host::gpu::Object* object : copied)
            if (object != nullptr)
                object->AddRef();
    }
    if (release) {
        const uint8_t alternate = target->alternateFormat;
        ReleaseTextureViews(target);
        target->alternateFormat = alternate;
    }
    target->resource = source.resource;
    target->shaderView = source.shaderView;
    target->srgbView = source.srgbView;
    target->alternateView = source.alternateView;
    target->unorderedView = source.unorderedView;
    return source.resource != nullptr;
}

const uint8_t* FindTextureAttributeRecord(const S_TEXTURE& record, uint16_t identifier, uint32_t* byteSize)
{
    // The reader marked the last record of each texture, so the walk ends there.
    return FindShaderParameterRecord(record.attributes, identifier, byteSize);
}

// --- CTextureObject ------------------------------------------------------------------

CTextureObject::CTextureObject(CGraphicsDevice* device, const S_TEXTURE& record, bool dynamic)
    : m_device(device), m_record(record), m_dynamic(dynamic)
{
    SetReferenceCount(1);
}

uint64_t CTextureObject::AllocationSize(uint64_t objectSize, const S_LAYOUT& layout)
{
    return AlignSize(objectSize, 16) + uint64_t{layout.mappings} * sizeof(S_TEXTURE_MAPPING) +
           uint64_t{layout.targets} * sizeof(CRenderTarget*) +
           uint64_t{layout.unordered} * sizeof(host::gpu::UnorderedAccessView*);
}

void CTextureObject::AttachArrays(uint64_t objectSize, const S_LAYOUT& layout)
{
    auto* base = reinterpret_cast<uint8_t*>(this) + AlignSize(objectSize, 16);
    m_mappings = reinterpret_cast<S_TEXTURE_MAPPING*>(base);
    m_mappingCount = layout.mappings;
    base += uint64_t{layout.mappings} * sizeof(S_TEXTURE_MAPPING);
    m_targets = reinterpret_cast<CRenderTarget**>(base);
    m_targetCount = layout.targets;
    base += uint64_t{layout.targets} * sizeof(CRenderTarget*);
    m_unordered = reinterpret_cast<host::gpu::UnorderedAccessView**>(base);
    m_unorderedCount = layout.unordered;
}

CTextureObject::~CTextureObject()
{
    for (uint32_t index = 0; index < m_mappingCount; ++index)
        ReleaseObject(m_mappings[index].staging);
    for (uint32_t index = 0; index < m_targetCount; ++index) {
        if (m_targets[index] != nullptr)
            m_targets[index]->ReleaseOwned();
    }
    // The first unordered view lives in the record.
    for (uint32_t mip = 1; mip < m_unorderedCount; ++mip)
        ReleaseObject(m_unordered[mip]);
    ReleaseObject(m_copyTexture);
    ReleaseTextureViews(&m_record);
}

void CTextureObject::Destroy()
{
    CGraphicsDevice* device = m_device;
    if (m_countedSize != 0)
        device->AddVideoMemory(m_countedDynamic ? kVideoMemoryDynamicTextures : kVideoMemoryStaticTextures,
                               -m_countedSize);
    this->~CTextureObject();
    device->GetDeviceAllocator()->Free(this);
}

void CTextureObject::SelectShaderView(uint32_t view)
{
    const uint32_t current = m_record.IsSrgb() ? 1u : 0u;
    if (view > 1 || view == current)
        return;
    host::gpu::ShaderResourceView** slot = view == 1 ? &m_record.srgbView : &m_record.shaderView;
    const bool bothMade = (m_device->GetCreationParams().viewFlags & 1u) != 0;
    if (!bothMade) {
        host::gpu::ShaderResourceView* selected = current == 1 ? m_record.srgbView : m_record.shaderView;
        if (selected == nullptr)
            return;
        host::gpu::ShaderResourceView* made =
            m_device->CreateShaderViewLike(selected, m_record.EngineFormat(), view == 1);
        if (made == nullptr)
            return;
        ReleaseObject(*slot);
        *slot = made;
    }
    m_record.packed = static_cast<uint16_t>((m_record.packed & 0x7FFFu) | (view << 15));
    ReleaseObject(m_record.alternateView);
    m_record.alternateView = nullptr;
    m_record.alternateFormat = kNoAlternateFormat;
}

bool CTextureObject::RestrictViewsToMips(uint32_t firstMip, uint32_t lastMip)
{
    const bool bothMade = (m_device->GetCreationParams().viewFlags & 1u) != 0;
    const bool srgbSelected = m_record.IsSrgb();
    host::gpu::ShaderResourceView* linear = nullptr;
    host::gpu::ShaderResourceView* srgb = nullptr;
    if (m_record.shaderView != nullptr && (bothMade || !srgbSelected)) {
        linear = m_device->CreateShaderViewOfRange(m_record.shaderView, firstMip, lastMip);
        if (linear == nullptr)
            return false;
    }
    if (m_record.srgbView != nullptr && (bothMade || srgbSelected)) {
        srgb = m_device->CreateShaderViewOfRange(m_record.srgbView, firstMip, lastMip);
        if (srgb == nullptr) {
            ReleaseObject(linear);
            return false;
        }
    }
    ReleaseObject(m_record.shaderView);
    ReleaseObject(m_record.srgbView);
    m_record.shaderView = linear;
    m_record.srgbView = srgb;
    return true;
}

uint8_t* CTextureObject::LockSubresource(uint32_t subresource, uint32_t mapping, uint32_t mip, int32_t mode,
                                         uint32_t* rowPitch, uint32_t* depthPitch)
{
    host::gpu::Resource* resource = m_record.resource;
    host::gpu::Context* context = m_device->GetHostContext();
    if (resource == nullptr || context == nullptr || mapping >= m_mappingCount || mode < 0 || mode > 3 ||
        m_mappings[mapping].staging != nullptr || subresource >= resource->GetSubresourceCount())
        return nullptr;
    const host::gpu::ResourceShape& shape = resource->Shape();
    host::gpu::Resource* staging = nullptr;
    int32_t result = 0;
    if (shape.dimension == host::gpu::ResourceDimension::Texture3D) {
        host::gpu::Texture3DDesc desc;
        desc.width = (shape.width >> mip) > 0 ? shape.width >> mip : 1;
        desc.height = (shape.height >> mip) > 0 ? shape.height >> mip : 1;
        desc.depth = (shape.depth >> mip) > 0 ? shape.depth >> mip : 1;
        desc.format = shape.format;
        desc.usage = host::gpu::Usage::Staging;
        desc.cpuAccessFlags = CpuAccessOfMode(mode);
        host::gpu::Texture3D* made = nullptr;
        result = m_device->GetHostDevice()->CreateTexture3D(desc, nullptr, &made);
        staging = made;
    } else {
        host::gpu::Texture2DDesc desc;
        desc.width = (shape.width >> mip) > 0 ? shape.width >> mip : 1;
        desc.height = (shape.height >> mip) > 0 ? shape.height >> mip : 1;
        desc.format = shape.format;
        desc.sampleDesc.count = shape.sampleCount;
        desc.usage = host::gpu::Usage::Staging;
        desc.cpuAccessFlags = CpuAccessOfMode(mode);
        host::gpu::Texture2D* made = nullptr;
        result = m_device->GetHostDevice()->CreateTexture2D(desc, nullptr, &made);
        staging = made;
    }
    if (result < 0 || staging == nullptr) {
        m_device->ReportError(result);
        return nullptr;
    }
    host::gpu::MappedSubresource mapped;
    m_device->EnterCpuAccess();
    // Write-only locks never read the old contents back.
    if (mode != 3)
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, resource, subresource, nullptr);
    result = context->Map(staging, 0, MapTypeOfMode(mode), 0, &mapped);
    m_device->LeaveCpuAccess();
    if (result < 0) {
        m_device->ReportError(result);
        staging->Release();
        return nullptr;
    }
    m_mappings[mapping].staging = staging;
    m_mappings[mapping].mode = mode;
    if (rowPitch != nullptr)
        *rowPitch = mapped.rowPitch;
    if (depthPitch != nullptr)
        *depthPitch = mapped.depthPitch;
    return static_cast<uint8_t*>(mapped.data);
}

void CTextureObject::UnlockSubresource(uint32_t subresource, uint32_t mapping)
{
    if (mapping >= m_mappingCount || m_mappings[mapping].staging == nullptr)
        return;
    host::gpu::Context* context = m_device->GetHostContext();
    host::gpu::Resource* staging = m_mappings[mapping].staging;
    m_device->EnterCpuAccess();
    context->Unmap(staging, 0);
    if (m_mappings[mapping].mode != 0)
        context->CopySubresourceRegion(m_record.resource, subresource, 0, 0, 0, staging, 0, nullptr);
    m_device->LeaveCpuAccess();
    staging->Release();
    m_mappings[mapping] = S_TEXTURE_MAPPING{};
}

uint8_t* CCubeTexture::LockFace(uint32_t mip, uint32_t cube, uint32_t face, int32_t mode, uint32_t* rowPitch)
{
    const uint32_t mips = m_record.MipCount();
    if (mip >= mips || face >= 6 || cube >= m_record.count)
        return nullptr;
    const uint32_t slice = cube * 6 + face;
    return LockSubresource(mip + mips * slice, mip + mips * slice, mip, mode, rowPitch, nullptr);
}

void CCubeTexture::UnlockFace(uint32_t mip, uint32_t cube, uint32_t face)
{
    const uint32_t mips = m_record.MipCount();
    if (mip >= mips || face >= 6 || cube >= m_record.count)
        return;
    const uint32_t index = mip + mips * (cube * 6 + face);
    UnlockSubresource(index, index);
}

uint8_t* CVolumeTexture::LockMip(uint32_t mip, int32_t mode, const host::gpu::Box* box, uint32_t* rowPitch,
                                 uint32_t* depthPitch)
{
    if (mip >= m_record.MipCount() || m_record.resource == nullptr)
        return nullptr;
    if (box != nullptr) {
        // Only the box's origin places the pointer; it must lie inside the
        // mip, or the pointer would leave the mapping.
        const host::gpu::ResourceShape& shape = m_record.resource->Shape();
        const uint32_t width = (shape.width >> mip) > 0 ? shape.width >> mip : 1;
        const uint32_t height = (shape.height >> mip) > 0 ? shape.height >> mip : 1;
        const uint32_t depth = (shape.depth >> mip) > 0 ? shape.depth >> mip : 1;
        if (box->left >= width || box->top >= height || box->front >= depth)
            return nullptr;
    }
    uint32_t rows = 0;
    uint32_t slices = 0;
    uint8_t* data = LockSubresource(mip, mip, mip, mode, &rows, &slices);
    if (data == nullptr)
        return nullptr;
    if (rowPitch != nullptr)
        *rowPitch = rows;
    if (depthPitch != nullptr)
        *depthPitch = slices;
    if (box != nullptr)
        data += uint64_t{rows} * box->top + uint64_t{slices} * box->front +
                uint64_t{GetEngineFormatBits(m_record.EngineFormat())} * box->left / 8;
    return data;
}

void CVolumeTexture::UnlockMip(uint32_t mip) { UnlockSubresource(mip, mip); }

// --- record blocks and sets ---------------------------------------------------------------

CTextureRecordBlock::CTextureRecordBlock(CGraphicsDevice* device, uint32_t count, uint64_t attributeBytes)
    : m_device(device), m_count(count), m_attributeBytes(attributeBytes)
{
    m_records = reinterpret_cast<S_TEXTURE*>(reinterpret_cast<uint8_t*>(this) +
                                             AlignSize(sizeof(CTextureRecordBlock), 16));
    for (uint32_t index = 0; index < count; ++index) {
        m_records[index] = S_TEXTURE{};
        m_records[index].alternateFormat = kNoAlternateFormat;
    }
    SetReferenceCount(1);
}

uint64_t CTextureRecordBlock::AllocationSize(uint32_t count, uint64_t attributeBytes)
{
    return AlignSize(sizeof(CTextureRecordBlock), 16) + uint64_t{count} * sizeof(S_TEXTURE) + attributeBytes;
}

CTextureRecordBlock::~CTextureRecordBlock()
{
    for (uint32_t index = 0; index < m_count; ++index)
        ReleaseTextureViews(&m_records[index]);
}

void CTextureRecordBlock::Destroy()
{
    CGraphicsDevice* device = m_device;
    this->~CTextureRecordBlock();
    device->GetDeviceAllocator()->Free(this);
}

CTextureSet::CTextureSet(CGraphicsDevice* device, CTextureRecordBlock* block, uint32_t count)
    : m_device(device), m_block(block), m_count(count)
{
    m_slots = reinterpret_cast<S_TEXTURE**>(reinterpret_cast<uint8_t*>(this) + AlignSize(sizeof(CTextureSet), 16));
    for (uint32_t index = 0; index < count; ++index)
        m_slots[index] = nullptr;
    SetReferenceCount(1);
}

uint64_t CTextureSet::AllocationSize(uint32_t count)
{
    return AlignSize(sizeof(CTextureSet), 16) + uint64_t{count} * sizeof(S_TEXTURE*);
}

void CTextureSet::PointAtRecords()
{
    if (m_block == nullptr)
        return;
    for (uint32_t index = 0; index < m_count && index < m_block->GetCount(); ++index)
        m_slots[index] = &m_block->GetRecords()[index];
}

CTextureSet::~CTextureSet()
{
    if (m_block != nullptr)
        m_block->ReleaseReference();
}

void CTextureSet::Destroy()
{
    CGraphicsDevice* device = m_device;
    if (m_countedSize != 0)
        device->AddVideoMemory(kVideoMemoryStaticTextures, -m_countedSize);
    this->~CTextureSet();
    device->GetDeviceAllocator()->Free(this);
}

}  // namespace qmgl
