// The three replaceable hooks through which the device creates textures.
// The creators read them at each call; they may be replaced between frames.
#pragma once
#include <cstdint>

#include "host/gpu/resource/resource_desc.h"

namespace host::gpu {
class Device;
class Texture2D;
}  // namespace host::gpu

namespace qmgl {

// The six device formats of one engine format.
struct S_TEXTURE_FORMATS {
    host::gpu::Format resource;
    host::gpu::Format linearView;
    host::gpu::Format srgbView;
    host::gpu::Format linearTarget;
    host::gpu::Format srgbTarget;
    host::gpu::Format unorderedView;  // the linear view format
};

// What the texture-creation hook receives.
struct S_TEXTURE_CREATION_RECORD {
    host::gpu::Device* device;
    host::gpu::Texture2DDesc desc;
    const host::gpu::SubresourceData* initialData;  // one per subresource, or null
};

// Target descriptions belong to the texture creators.
struct S_TARGET_DESC;

// Fills the format record of an engine format; returns 0.
using FormatHook = int32_t (*)(S_TEXTURE_FORMATS* out, int32_t engineFormat, void* user);
// May set the flag byte for a target description; returns 0.
using TargetPolicyHook = int32_t (*)(uint8_t* flag, const S_TARGET_DESC* desc, void* user);
// Creates the texture of a creation record; returns the device's result code.
using TextureCreationHook = int32_t (*)(host::gpu::Texture2D** out, const S_TEXTURE_CREATION_RECORD* record,
                                        void* user);

// The default format hook: the engine format table (texture_format.h).
int32_t DefaultFormatHook(S_TEXTURE_FORMATS* out, int32_t engineFormat, void* user);
// The default target policy: shader-readable copies of 2D depth targets.
int32_t DefaultTargetPolicyHook(uint8_t* flag, const S_TARGET_DESC* desc, void* user);
// The default texture-creation hook: the device's own 2D texture creation.
int32_t DefaultTextureCreationHook(host::gpu::Texture2D** out, const S_TEXTURE_CREATION_RECORD* record, void* user);

struct S_DEVICE_HOOKS {
    FormatHook format = DefaultFormatHook;
    TargetPolicyHook targetPolicy = DefaultTargetPolicyHook;
    TextureCreationHook textureCreation = DefaultTextureCreationHook;
    void* formatUser = nullptr;
    void* targetPolicyUser = nullptr;
    void* textureCreationUser = nullptr;
};

}  // namespace qmgl
