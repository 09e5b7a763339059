// One entry of a context's render-target stack. The stack storage lies
// behind the context in the context's own block, one entry per level of the
// state description's target stack depth.
#pragma once
#include <cstdint>

#include "qmgl/device/texture/render_target.h"

namespace qmgl {

constexpr uint32_t kMaxColorTargets = 8;
constexpr uint32_t kMaxViewports = 16;

struct S_TARGET_STACK_ENTRY {
    int32_t colorTargetCount;  // 0-8
    int32_t viewportCount;     // viewports and scissors in use, 1-16
    CRenderTarget* depthTarget;
    CRenderTarget* colorTargets[kMaxColorTargets];
    CRenderTarget* referenceTarget;  // the first colour target, else the depth target
    // On the immediate context these point into the reference target, so a
    // target keeps its viewport and scissor between pushes; on a deferred
    // context at the local arrays below.
    S_RECT* scissors;
    S_RECT* viewports;
    S_RECT localScissors[kMaxViewports];
    S_RECT localViewports[kMaxViewports];
};

// The engine's viewport record.
struct S_VIEWPORT {
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    float minDepth;
    float maxDepth;
};

}  // namespace qmgl

// Flag of PopTargets: copy the depth target into its readable copy first.
namespace qmgl { constexpr uint32_t kPopCopyDepth = 0x40000000u; }
