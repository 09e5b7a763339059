// Reading a texture's images from a stream into allocated blocks.
#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

uint64_t HalfExtent(uint64_t size) { return size > 1 ? size / 2 : 1; }

}  // namespace

bool CGraphicsDevice::ReadTextureSurfaces(CByteArrayInputStream* stream, const S_TEXTURE& header,
                                          host::gpu::SubresourceData* entries, int32_t formatCode,
                                          const S_G1T_TEXTURE_DESC& desc, uint32_t* runningSlice)
{
    const uint32_t slices = (desc.word >> 4) & 0xFFFu;
    const uint32_t first = runningSlice != nullptr ? *runningSlice : 0;
    if (runningSlice != nullptr)
        *runningSlice += slices;
    if (stream == nullptr || entries == nullptr)
        return false;
    IMemoryAllocator* allocator =
        m_params.textureDataAllocator != nullptr ? m_params.textureDataAllocator : m_deviceAllocator;
    uint64_t width = desc.width;
    uint64_t height = desc.height;
    // Dropped levels use the same block rows as the kept ones (whole blocks
    // below 4 texels), so the next level starts where the file has it.
    for (uint32_t level = 0; level < header.droppedLevels; ++level) {
        if (stream->Skip(slices * G1TImageBytes(formatCode, width, height)) !=
            slices * G1TImageBytes(formatCode, width, height))
            return false;
        width = HalfExtent(width);
        height = HalfExtent(height);
    }
    const uint32_t levels = header.MipCount();
    uint64_t made = 0;
    bool complete = true;
    for (uint32_t level = 0; complete && level < levels; ++level) {
        const uint64_t pitch = G1TRowBytes(formatCode, width);
        const uint64_t size = G1TImageBytes(formatCode, width, height);
        for (uint32_t slice = 0; complete && slice < slices; ++slice) {
            void* image = size > 0 ? allocator->Allocate(size, &kDeviceTag) : nullptr;
            if (image == nullptr || stream->Read(image, 0, size) != size) {
                if (image != nullptr)
                    allocator->Free(image);
                complete = false;
                break;
            }
            host::gpu::SubresourceData& entry = entries[level + uint64_t{slice + first} * levels];
            entry.data = image;
            entry.rowPitch = static_cast<uint32_t>(pitch);
            entry.slicePitch = static_cast<uint32_t>(size);
            ++made;
        }
        width = HalfExtent(width);
        height = HalfExtent(height);
    }
    if (complete)
        return true;
    // Give back what this call read, so a failure leaves nothing behind.
    for (uint32_t level = 0; level < levels && made > 0; ++level) {
        for (uint32_t slice = 0; slice < slices && made > 0; ++slice) {
            host::gpu::SubresourceData& entry = entries[level + uint64_t{slice + first} * levels];
            if (entry.data != nullptr) {
                allocator->Free(const_cast<void*>(entry.data));
                entry = host::gpu::SubresourceData{};
                --made;
            }
        }
    }
    return false;
}

}  // namespace qmgl
