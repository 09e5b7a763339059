#include "qmgl/device/device_hooks.h"

#include "host/gpu/device.h"
#include "host/gpu/result.h"

namespace qmgl {

int32_t DefaultTextureCreationHook(host::gpu::Texture2D** out, const S_TEXTURE_CREATION_RECORD* record, void* /*user*/)
{
    if (out == nullptr || record == nullptr || record->device == nullptr)
        return host::gpu::kErrorInvalidArg;
    return record->device->CreateTexture2D(record->desc, record->initialData, out);
}

}  // namespace qmgl
