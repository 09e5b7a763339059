// One entry of a context's render-target stack. The stack storage lies
// behind the context in the context's own block, one entry per level of the
// state description's target stack depth.
#pragma once
#include <cstdint>

namespace qmgl {

class CRenderTarget;

constexpr uint32_t kMaxColorTargets = 8;
constexpr uint32_t kMaxViewports = 16;

struct S_TARGET_STACK_ENTRY {
    CRenderTarget* colorTargets[kMaxColorTargets];
    CRenderTarget* depthTarget;
    uint32_t colorTargetCount;
    uint32_t viewportCount;
    int32_t viewports[kMaxViewports][4];  // x, y, width, height
    float depthRanges[kMaxViewports][2];
    int32_t scissors[kMaxViewports][4];
};

}  // namespace qmgl
