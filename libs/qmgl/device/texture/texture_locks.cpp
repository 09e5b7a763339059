// CPU locks of 2D textures and 2D arrays.
#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

uint32_t CTexture::LockSubresource(uint8_t** out, uint32_t slice, uint32_t mip, int32_t mode)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    host::gpu::Resource* resource = m_record.resource;
    host::gpu::Context* context = m_device->GetHostContext();
    const uint32_t mips = m_record.MipCount();
    if (resource == nullptr || context == nullptr || mip >= mips || mode < 0 || mode > 3)
        return 0;
    const uint64_t subresource = mip + uint64_t{mips} * slice;
    if (subresource >= m_mappingCount || subresource >= resource->GetSubresourceCount())
        return 0;
    S_TEXTURE_MAPPING& mapping = m_mappings[subresource];
    // A pending lock of either kind keeps the subresource.
    if (mapping.staging != nullptr || mapping.mode == 3)
        return 0;
    const uint32_t index = static_cast<uint32_t>(subresource);
    if (m_dynamic && mode == 3) {
        host::gpu::MappedSubresource mapped;
        m_device->EnterCpuAccess();
        const int32_t result = context->Map(resource, index, host::gpu::MapType::WriteDiscard, 0, &mapped);
        m_device->LeaveCpuAccess();
        if (result < 0) {
            m_device->ReportError(result);
            return 0;
        }
        mapping.staging = nullptr;
        mapping.mode = 3;
        *out = static_cast<uint8_t*>(mapped.data);
        return mapped.rowPitch;
    }
    uint32_t rowPitch = 0;
    *out = CTextureObject::LockSubresource(index, index, mip, mode, &rowPitch, nullptr);
    return *out != nullptr ? rowPitch : 0;
}

void CTexture::UnlockSurface(uint32_t subresource)
{
    if (subresource >= m_mappingCount || m_record.resource == nullptr)
        return;
    S_TEXTURE_MAPPING& mapping = m_mappings[subresource];
    if (mapping.staging != nullptr) {
        CTextureObject::UnlockSubresource(subresource, subresource);
    } else if (mapping.mode == 3) {
        m_device->EnterCpuAccess();
        m_device->GetHostContext()->Unmap(m_record.resource, subresource);
        m_device->LeaveCpuAccess();
    }
    mapping.mode = 0;
}

void CTexture::UnlockSubresource(uint32_t slice, uint32_t mip)
{
    const uint32_t mips = m_record.MipCount();
    if (mip >= mips)
        return;
    const uint64_t subresource = mip + uint64_t{mips} * slice;
    if (subresource < m_mappingCount)
        UnlockSurface(static_cast<uint32_t>(subresource));
}

bool CTexture::WriteSubresource(uint32_t subresource, const uint8_t* data, uint32_t rowPitch)
{
    host::gpu::Resource* resource = m_record.resource;
    host::gpu::Context* context = m_device->GetHostContext();
    if (data == nullptr || resource == nullptr || context == nullptr || m_dynamic ||
        resource->GetUsage() != host::gpu::Usage::Default || resource->GetSampleCount() > 1 ||
        (resource->Shape().bindFlags & host::gpu::kBindDepthStencil) != 0 || subresource >= m_mappingCount ||
        subresource >= resource->GetSubresourceCount())
        return false;
    const S_TEXTURE_MAPPING& mapping = m_mappings[subresource];
    if (mapping.staging != nullptr || mapping.mode == 3)
        return false;
    m_device->EnterCpuAccess();
    context->UpdateSubresource(resource, subresource, nullptr, data, rowPitch, 0);
    m_device->LeaveCpuAccess();
    return true;
}

}  // namespace qmgl
