// The engine texture format table: for each of the 125 engine formats its
// device formats (resource, linear and sRGB shader views, linear and sRGB
// targets), its bits per texel and its membership of the block-compressed
// and depth sets; and the default format and target-policy hooks over it.
// The table is constant; everything here may be called from any thread.
#pragma once
#include <cstdint>

#include "host/gpu/resource/format.h"

namespace qmgl {

// The description a render-target creator hands to the target-policy hook.
struct S_TARGET_DESC {
    int32_t kind;           // 0, or 3 for an array
    int32_t width;
    int32_t height;
    int32_t sliceCount;     // at least 1
    int32_t mipCount;
    int32_t engineFormat;
    int32_t zero;
    int32_t sampleIndex;
    int32_t srgb;
    uint8_t policy0;
    uint8_t policy1;
    uint8_t unordered;
};

struct S_ENGINE_FORMAT_ROW {
    host::gpu::Format resource;
    host::gpu::Format linearView;
    host::gpu::Format srgbView;
    host::gpu::Format linearTarget;
    host::gpu::Format srgbTarget;
    uint8_t bits;  // per texel; half a block's bytes for block-compressed formats
};

// The row of an engine format; an all-Unknown row outside 0-124 and for
// unsupported formats.
const S_ENGINE_FORMAT_ROW& GetEngineFormatRow(int32_t engineFormat);
bool IsEngineFormatSupported(int32_t engineFormat);
// Sizes of these formats are counted in 4x4 blocks.
bool IsBlockCompressedFormat(int32_t engineFormat);
// These formats get depth-stencil views in place of render-target views.
bool IsDepthFormat(int32_t engineFormat);
uint32_t GetEngineFormatBits(int32_t engineFormat);
// The shader-view format of a depth format's stencil plane, or Unknown.
host::gpu::Format GetStencilViewFormat(int32_t engineFormat);

}  // namespace qmgl
