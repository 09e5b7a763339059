// Helpers shared by the device's texture creators.
#pragma once
#include <cstdint>

#include "qmgl/device/device_object_alloc.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

class CRenderTarget;
struct S_RENDER_TARGET_PARAM;

// A record with the creators' defaults: clamp-linear sampler (linear mip
// filter with mips), no alternate view.
inline S_TEXTURE MakeTextureRecord(int32_t format, uint32_t kind, uint32_t width, uint32_t height, uint32_t count,
                                   uint32_t mips, bool srgb)
{
    S_TEXTURE record{};
    record.width = static_cast<uint16_t>(width);
    record.height = static_cast<uint16_t>(height);
    record.count = static_cast<uint16_t>(count);
    record.packed = PackTextureDescription(format, kind, mips, srgb);
    record.sampler0 = mips > 1 ? kDefaultSamplerWord0Mips : kDefaultSamplerWord0;
    record.sampler1 = kDefaultSamplerWord1;
    record.alternateFormat = kNoAlternateFormat;
    return record;
}

// A texture object with its arrays behind it; on failure the record's
// interfaces are released and null is returned.
template <class T>
T* MakeTextureObject(IMemoryAllocator* allocator, CGraphicsDevice* device, S_TEXTURE* record, bool dynamic,
                     const CTextureObject::S_LAYOUT& layout)
{
    T* object = MakeDeviceObject<T>(allocator, CTextureObject::AllocationSize(sizeof(T), layout), device, *record,
                                    dynamic);
    if (object == nullptr) {
        ReleaseTextureViews(record);
        return nullptr;
    }
    object->AttachArrays(sizeof(T), layout);
    return object;
}

// A render-target object that lives as long as its texture; null when the
// allocator is out of memory.
CRenderTarget* MakeOwnedRenderTarget(IMemoryAllocator* allocator, const S_RENDER_TARGET_PARAM& param);

// Sizes the device accepts: 1-16,384 texels, 1-15 mips, up to 2,048 slices.
bool IsTextureShapeValid(int32_t width, int32_t height, int32_t mips, int32_t slices);

}  // namespace qmgl
