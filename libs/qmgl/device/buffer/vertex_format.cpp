#include "qmgl/device/buffer/vertex_format.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_lookup.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

using host::gpu::Format;

constexpr Format kElementFormats[kVertexElementTypeCount] = {
    Format::R32Float,          Format::R32G32Float,        Format::R32G32B32Float,    Format::R32G32B32A32Float,
    Format::R8G8Unorm,         Format::R8G8B8A8Uint,       Format::R16G16Sint,        Format::R16G16B16A16Sint,
    Format::R32G32Sint,        Format::R32G32B32A32Sint,   Format::R16G16Float,       Format::R16G16B16A16Float,
    Format::R10G10B10A2Unorm,  Format::R8G8B8A8Unorm,      Format::B8G8R8A8Unorm,     Format::Unknown,
    Format::Unknown,           Format::Unknown,            Format::Unknown,           Format::Unknown,
    Format::Unknown,           Format::B5G6R5Unorm,        Format::B5G5R5A1Unorm,
};

}  // namespace

Format GetVertexElementFormat(uint32_t type)
{
    return type < kVertexElementTypeCount ? kElementFormats[type] : Format::Unknown;
}

bool ValidateVertexElements(const S_VERTEX_ELEMENT* elements, uint32_t count)
{
    if (count > kMaxVertexElements || (count > 0 && elements == nullptr))
        return false;
    uint32_t seen = 0;  // bit per stream
    for (uint32_t index = 0; index < count; ++index) {
        const S_VERTEX_ELEMENT& element = elements[index];
        if (element.stream < 0 || static_cast<uint32_t>(element.stream) >= kMaxVertexStreams)
            return false;
        if (element.type >= kVertexElementTypeCount || element.semantic >= kSemanticCount)
            return false;
        seen |= 1u << element.stream;
    }
    return static_cast<uint32_t>(__builtin_popcount(seen)) <= kMaxDistinctStreams;
}

uint32_t CVertexFormat::ComputeHash(const S_VERTEX_ELEMENT* elements, uint32_t count)
{
    const auto* bytes = reinterpret_cast<const int8_t*>(elements);
    const uint32_t length = count * sizeof(S_VERTEX_ELEMENT);
    if (length == 0)
        return 0;
    uint32_t hash = static_cast<uint32_t>(static_cast<int32_t>(bytes[0]));
    uint32_t power = 31;
    for (uint32_t index = 0; index < length; ++index) {
        hash += static_cast<uint32_t>(static_cast<int32_t>(bytes[index])) * power;
        power *= 31;
    }
    return hash;
}

uint64_t CVertexFormat::GetSize(uint32_t count)
{
    return sizeof(CVertexFormat) + static_cast<uint64_t>(count) * sizeof(S_VERTEX_ELEMENT);
}

CVertexFormat* CVertexFormat::Make(void* storage, const S_VERTEX_ELEMENT* elements, uint32_t count, uint32_t hash)
{
    if (storage == nullptr || !ValidateVertexElements(elements, count))
        return nullptr;
    auto* format = new (storage) CVertexFormat;
    format->m_hash = hash;
    format->m_elementCount = count;
    if (count > 0)
        std::memcpy(static_cast<void*>(format + 1), elements, count * sizeof(S_VERTEX_ELEMENT));
    for (uint32_t index = 0; index < count; ++index) {
        const auto stream = static_cast<uint8_t>(elements[index].stream);
        bool present = false;
        for (uint32_t known = 0; known < format->m_streamCount; ++known)
            present = present || format->m_streams[known] == stream;
        if (!present)
            format->m_streams[format->m_streamCount++] = stream;
    }
    return format;
}

uint32_t CVertexFormat::CopyElements(S_VERTEX_ELEMENT* out) const
{
    if (out != nullptr && m_elementCount > 0)
        std::memcpy(out, GetElements(), m_elementCount * sizeof(S_VERTEX_ELEMENT));
    return m_elementCount;
}

bool CVertexFormat::Matches(const S_VERTEX_ELEMENT* elements, uint32_t count, uint32_t hash) const
{
    return m_hash == hash && m_elementCount == count &&
           (count == 0 || std::memcmp(GetElements(), elements, count * sizeof(S_VERTEX_ELEMENT)) == 0);
}

void CVertexFormat::Destroy()
{
    CGraphicsDevice* device = CGraphicsDevice::GetProcessDevice();
    if (device != nullptr)
        device->UnlinkVertexFormat(this);
    IMemoryAllocator* owner = allocator;
    this->~CVertexFormat();
    if (owner != nullptr)
        owner->Free(this);
}

}  // namespace qmgl
